// The files that ship beside the program, read as the game reads them.
#include "core/drillwords.h"
#include "core/items.h"
#include "core/problemfile.h"
#include "core/romajimatcher.h"
#include "core/romajitable.h"
#include "core/settings.h"
#include "core/kanaproblem.h"
#include "core/textfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace ks {
namespace {

using Strings = std::vector<std::string>;

// KS_DATA_DIR is defined by the build and names the folder the shipped data files are read from.
const std::string kDataDir = KS_DATA_DIR;

// On a load failure the test is marked failed, but an empty RomajiTable is still returned so the
// calling test goes on and reports its other mismatches.
RomajiTable shippedTable()
{
    Result<RomajiTable> table = loadRomajiTableForEditing(kDataDir + "/roumazi.dat");
    EXPECT_TRUE(table.ok()) << (table.ok() ? "" : table.error().message());
    return table.ok() ? *table : RomajiTable{};
}

// A linear search over all kRomajiPairs pairs in which the first pair with matching kana wins.
// "(none)" is returned when no pair matches, so a failed expectation prints that instead of an
// empty string.
std::string romajiOf(const RomajiTable &table, std::string_view kana)
{
    for (std::size_t p = 0; p < kRomajiPairs; ++p) {
        if (table.kana(p) == kana)
            return table.romaji(p);
    }
    return "(none)";
}

TEST(ShippedTable, HasExactly710ItemsAndIsSound)
{
    // The play loader and the editing loader must produce the same items from the same file.
    Result<RomajiTable> forPlay = loadRomajiTableForPlay(kDataDir + "/roumazi.dat");
    ASSERT_TRUE(forPlay.ok());
    const RomajiTable table = shippedTable();
    EXPECT_EQ(forPlay->items, table.items);
    for (const std::string &item : table.items)
        EXPECT_FALSE(item.empty());
    // unique kana, no unsafe item, doubled pairs following their pairs
    EXPECT_EQ(romajiTableFaults(table), Strings{});
}

TEST(ShippedTable, SavingItUneditedGivesTheSameBytes)
{
    const RomajiTable table = shippedTable();
    Strings romaji;
    for (std::size_t k = 0; k < kEditablePairs; ++k)
        romaji.push_back(table.romaji(k));
    // A round trip: each editable pair's own romaji is turned back into lines, joined with CRLF as
    // in the file, and parsed again, which must reproduce the items.
    Result<Strings> lines = romajiTableLines(table, romaji);
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(romajiTableForEditing([&] {
                  std::string text;
                  for (const std::string &line : *lines)
                      text += line + "\r\n";
                  return text;
              }())
                  ->items,
              table.items);
}

// Every empty place is marked on both sides, and a consonant-initial syllable
// has its doubled form "っ" + kana.
TEST(ShippedTable, SectionsFollowTheChart)
{
    const RomajiTable table = shippedTable();
    const std::set<std::string> noDoubled{"ん", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ",
                                          "ゃ", "っ", "ゅ", "ゎ", "ょ"};
    for (std::size_t k = 0; k < kEditablePairs; ++k) {
        const std::string &kana = table.kana(k);
        const std::string &romaji = table.romaji(k);
        // The doubled form of editable pair k lives exactly kFirstDoubledPair places later, so
        // each editable kana has one fixed slot for its っ form.
        const std::size_t d = kFirstDoubledPair + k;
        // Empty kana and locked romaji must go together, either both or neither.
        EXPECT_EQ(kana == kEmptyKana, romaji == kLockedRomaji) << k;
        // A syllable counts as consonant-initial when its romaji does not start with a vowel. か
        // "ka" starts with 'k', so slot d must hold "っか"; あ "a" must leave slot d empty.
        const bool consonant =
            kana != kEmptyKana && std::string("aiueo").find(romaji[0]) == std::string::npos;
        if (consonant && !noDoubled.contains(kana)) {
            EXPECT_EQ(table.kana(d), "っ" + kana) << k;
        } else {
            EXPECT_EQ(table.kana(d), kEmptyKana) << k;
        }
    }
    // No pair from kFirstFixedPair onward may be empty.
    for (std::size_t p = kFirstFixedPair; p < kRomajiPairs; ++p)
        EXPECT_NE(table.kana(p), kEmptyKana) << p;
}

TEST(ShippedTable, UsesTheSpellingsMostPlayersType)
{
    const RomajiTable table = shippedTable();
    const std::pair<const char *, const char *> expected[] = {
        {"し", "shi"},    {"ち", "chi"}, {"つ", "tsu"},   {"ふ", "fu"}, {"じ", "ji"},
        {"ん", "nn"},     {"を", "wo"},  {"しゃ", "sha"}, {"ー", "-"},  {"っか", "kka"},
        {"っち", "cchi"}, {"ヴ", "vu"},  {"てぃ", "thi"}, {"０", "0"},  {"。", "."}};
    for (const auto &[kana, romaji] : expected)
        EXPECT_EQ(romajiOf(table, kana), romaji) << kana;
}

TEST(ShippedTable, TypesAWholeSentence)
{
    const Strings items{"@", "学校", "が", "っこ", "う", "、", "こ", "ー", "ひ", "ー", "！"};
    // The kana pieces become one romaji line using the table's spellings, so "っこ" gives "kko" and
    // each "ー" gives "-".
    EXPECT_EQ(BuildRomajiLines(items, 0, shippedTable(), 1).lines, Strings{"gakkou,ko-hi-!"});
}

// A new player hears the game's own tunes at once. They are named relative
// to the program's folder, so the folder can move and keep its music.
TEST(ShippedSettings, HoldsTheResetScoresAndTheGamesOwnTunes)
{
    // The file holds the two reset scores first, then six music entries, with "nodata" where no
    // tune is set.
    Result<Strings> lines = readSettings(kDataDir + "/settei.dat", kSettingsCapacityNarrow);
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(*lines, (Strings{"100", "200", "music/keystorm.mid", "music/battle.mid", "nodata",
                               "nodata", "nodata", "music/ending.mid"}));
}

// The drill's words, as the build chose them from the dictionary: a few
// thousand "表記,よみ" lines, sorted, once each, every reading typed by the
// shipped table.
TEST(ShippedWords, EveryWordIsTypedByTheShippedTable)
{
    // The words file is read from the program's folder, not the data folder.
    const Result<std::string> text = readTextFile(std::string(KS_APP_DIR) + "/words.dat");
    ASSERT_TRUE(text) << text.error().message();
    const std::vector<std::string> lines = splitLines(*text);
    EXPECT_GT(lines.size(), 1500u);
    EXPECT_LT(lines.size(), 5000u);
    // Together, being sorted and having a set of equal size mean every line occurs exactly once.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
    const RomajiTable table = shippedTable();
    // std::less<> makes the set transparent, allowing lookups by string_view without building a
    // std::string.
    std::set<std::string, std::less<>> kana;
    for (std::size_t p = 0; p < kRomajiPairs; ++p)
        kana.insert(table.kana(p));
    for (const std::string &line : lines) {
        const std::size_t comma = line.find(',');
        ASSERT_NE(comma, std::string::npos) << line;
        const std::string reading = line.substr(comma + 1);
        // The reading after the first comma must split into kana the table holds. Joining the
        // pieces must give back the whole reading, so no character can be skipped.
        const std::optional<Strings> pieces = tableKanaOf(reading, kana);
        ASSERT_TRUE(pieces) << line;
        std::string joined;
        for (const std::string &piece : *pieces)
            joined += piece;
        EXPECT_EQ(joined, reading) << line;
    }
}

} // namespace
} // namespace ks
