/*
 * Decodes lines of the IPADIC source into DictionaryEntry values and decides with isDrillWord and
 * drillCostLimit which of them are drill words. tableKanaOf splits a reading into the table's
 * kana. The character checks work on code points decoded by charactersOf, so lengths count
 * characters, not bytes.
 */
#include "drillwords.h"

#include "imeromaji.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace ks {

namespace {

constexpr std::size_t kFields = 13;

bool isKatakana(char32_t c)
{
    // Only ァ to ヶ count. The long-vowel mark ー lies outside that range, so a reading holding it
    // fails isDrillWord.
    return c >= U'\u30a1' && c <= U'\u30f6';
}

bool isHiragana(char32_t c)
{
    return c >= U'\u3041' && c <= U'\u3096';
}

bool isKanji(char32_t c)
{
    return (c >= U'\u4e00' && c <= U'\u9fff') || c == U'々';
}

std::vector<char32_t> charactersOf(std::string_view text)
{
    std::vector<char32_t> out;
    while (!text.empty()) {
        const Utf8Char c = firstUtf8Char(text);
        out.push_back(c.code);
        text.remove_prefix(c.bytes);
    }
    return out;
}

} // namespace

std::optional<DictionaryEntry> parseDictionaryLine(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    std::array<std::string_view, kFields> fields;
    std::size_t count = 0;
    // At most 13 fields are cut, and text after a thirteenth comma is dropped. Twelve fields are
    // enough, since the reading is the twelfth.
    while (count < kFields) {
        const std::size_t comma = line.find(',');
        fields[count++] = line.substr(0, comma);
        if (comma == std::string_view::npos)
            break;
        line.remove_prefix(comma + 1);
    }
    if (count < kFields - 1)
        return std::nullopt;
    DictionaryEntry entry;
    const std::string_view cost = fields[3];
    // A cost that from_chars cannot read, or one out of int's range, gives none.
    if (std::from_chars(cost.data(), cost.data() + cost.size(), entry.cost).ec != std::errc{})
        return std::nullopt;
    entry.surface = fields[0];
    entry.partOfSpeech = fields[4];
    entry.subdivision = fields[5];
    entry.form = fields[9];
    entry.reading = fields[11];
    return entry;
}

int drillCostLimit(std::string_view partOfSpeech)
{
    if (partOfSpeech == "名詞" || partOfSpeech == "副詞")
        return 4000;
    if (partOfSpeech == "動詞")
        return 7000;
    if (partOfSpeech == "形容詞")
        return 4000;
    return -1;
}

bool isDrillWord(const DictionaryEntry &entry)
{
    const int limit = drillCostLimit(entry.partOfSpeech);
    // A noun costing 4500 is rejected, while a verb of the same cost passes its 7000 limit.
    if (limit < 0 || entry.cost > limit)
        return false;
    for (const char *excluded : {"固有名詞", "数", "代名詞", "非自立", "接尾", "特殊"}) {
        if (entry.subdivision == excluded)
            return false;
    }
    if (entry.form != "*" && entry.form != "基本形")
        return false;
    const std::vector<char32_t> reading = charactersOf(entry.reading);
    if (reading.size() < 2 || reading.size() > 8 ||
        !std::all_of(reading.begin(), reading.end(), isKatakana))
        return false;
    const std::vector<char32_t> surface = charactersOf(entry.surface);
    const auto writable = [](char32_t c) { return isKanji(c) || isHiragana(c) || isKatakana(c); };
    const auto notKatakana = [](char32_t c) { return isKanji(c) || isHiragana(c); };
    // A surface of katakana alone fails the any_of, so such a word is never a drill word.
    return !surface.empty() && std::all_of(surface.begin(), surface.end(), writable) &&
           std::any_of(surface.begin(), surface.end(), notKatakana);
}

std::optional<std::vector<std::string>> tableKanaOf(std::string_view reading,
                                                    const std::set<std::string, std::less<>> &kana)
{
    const std::vector<char32_t> characters = charactersOf(hiraganaText(reading));
    std::vector<std::string> out;
    for (std::size_t at = 0; at < characters.size();) {
        std::size_t taken = 0;
        // Pieces of three, two, then one character are tried at each place. With きゃ but no きゃく in
        // the table, きゃく fails and きゃ matches, then く is taken.
        for (std::size_t length = std::min<std::size_t>(3, characters.size() - at); length > 0;
             --length) {
            std::string piece;
            for (std::size_t i = 0; i < length; ++i)
                appendUtf8(piece, characters[at + i]);
            if (kana.contains(piece)) {
                out.push_back(std::move(piece));
                taken = length;
                break;
            }
        }
        // A character that no piece starting there matches makes the whole reading fail.
        if (taken == 0)
            return std::nullopt;
        at += taken;
    }
    return out;
}

} // namespace ks
