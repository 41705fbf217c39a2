// ks-wordlist: the 苦手克服 drill's words, made by the build from the source
// of the MeCab IPADIC dictionary (EUC-JP CSV, as Debian's mecab-ipadic ships
// it), so the game never parses a dictionary.
//
//   ks-wordlist ROUMAZI.DAT OUT CSV...
//
// OUT gets one line per word, "表記,よみ" with the reading in hiragana, in
// code page 932 with CR LF like the game's other files: the common words of
// isDrillWord whose reading the romaji table types and whose surface the
// code page holds, sorted and once each.
#include "core/drillwords.h"
#include "core/romajitable.h"
#include "core/textfile.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>

namespace {

// The dictionary's bytes as UTF-8; a byte sequence EUC-JP does not know ends
// the line it is on, which is then passed by.
std::string fromEucJp(const std::string &bytes)
{
    iconv_t cd = ::iconv_open("UTF-8", "EUC-JP");
    // (iconv_t)-1 is how iconv_open says it failed.
    if (cd == reinterpret_cast<iconv_t>(-1)) // NOLINT(performance-no-int-to-ptr)
        return {};
    std::string out(bytes.size() * 2 + 16, '\0');
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    char *to = out.data();
    std::size_t toLeft = out.size();
    while (inLeft > 0) {
        if (::iconv(cd, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // Skip to the next line.
        while (inLeft > 0 && *in != '\n') {
            ++in;
            --inLeft;
        }
    }
    ::iconv_close(cd);
    out.resize(out.size() - toLeft);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fputs("usage: ks-wordlist ROUMAZI.DAT OUT CSV...\n", stderr);
        return 2;
    }
    const ks::Result<ks::RomajiTable> table = ks::loadRomajiTableForPlay(argv[1]);
    if (!table) {
        std::fprintf(stderr, "ks-wordlist: %s: %s\n", argv[1], table.error().message().c_str());
        return 1;
    }
    std::set<std::string, std::less<>> kana;
    for (std::size_t pair = 0; pair < ks::kRomajiPairs; ++pair) {
        if (!table->kana(pair).empty())
            kana.insert(table->kana(pair));
    }

    std::set<std::pair<std::string, std::string>> words;
    for (int i = 3; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "ks-wordlist: cannot read %s\n", argv[i]);
            return 1;
        }
        const std::string text = fromEucJp(
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        for (const std::string &line : ks::splitLines(text)) {
            const std::optional<ks::DictionaryEntry> entry = ks::parseDictionaryLine(line);
            if (!entry || !ks::isDrillWord(*entry))
                continue;
            const std::optional<std::vector<std::string>> pieces =
                ks::tableKanaOf(entry->reading, kana);
            if (!pieces)
                continue;
            std::string reading;
            for (const std::string &piece : *pieces)
                reading += piece;
            const std::string out = entry->surface + "," + reading;
            if (!ks::firstCp932Loss(out))
                words.emplace(entry->surface, reading);
        }
    }
    std::vector<std::string> lines;
    lines.reserve(words.size());
    for (const auto &[surface, reading] : words)
        lines.push_back(surface + "," + reading);
    if (const ks::Result<void> written = ks::writeTextLines(argv[2], lines); !written) {
        std::fprintf(stderr, "ks-wordlist: %s: %s\n", argv[2], written.error().message().c_str());
        return 1;
    }
    return 0;
}
