#include "core/drillproblems.h"

#include "core/problemfile.h"
#include "core/romajitable.h"
#include "core/textfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace ks {
namespace {

const std::set<std::string, std::less<>> kKana = {"あ", "い", "か", "き", "し", "しゃ",
                                                  "ん", "つ", "て", "た", "な", "ま"};

bool holds(const DrillWord &word, const std::string &kana)
{
    return std::find(word.kana.begin(), word.kana.end(), kana) != word.kana.end();
}

TEST(DrillProblems, TheWordListIsReadAsTheTablesKana)
{
    const std::string text =
        "写真,しゃしん\r\n赤,あか\r\n,あい\r\n字,じ\r\nただの行\r\n勝つ,カツ\r\n";
    const std::vector<DrillWord> expected = {
        {"写真", {"しゃ", "し", "ん"}}, {"赤", {"あ", "か"}}, {"勝つ", {"か", "つ"}}};
    EXPECT_EQ(readDrillWords(text, kKana), expected);
}

std::vector<DrillWord> words()
{
    return readDrillWords("赤,あか\r\n秋,あき\r\n朝,あさ\r\n足,あし\r\n家,いえ\r\n石,いし\r\n"
                          "椅子,いす\r\n紙,かみ\r\n岸,きし\r\n月,つき\r\n手,て\r\n旅,たび\r\n"
                          "机,つくえ\r\n夏,なつ\r\n松,まつ\r\n",
                          [] {
                              std::set<std::string, std::less<>> kana = kKana;
                              for (const char *k : {"さ", "え", "す", "み", "び", "く"})
                                  kana.insert(k);
                              return kana;
                          }());
}

// The drilled kana take turns, each word holds the kana of its turn, no word
// comes twice while others are left, and a kana no word holds is passed by.
TEST(DrillProblems, EachDrilledKanaTakesItsTurn)
{
    const DrillKana drill{{"し", "つ", "ぬ"}, false};
    const std::vector<DrillWord> problems = buildDrill(words(), drill, 7, 8);
    ASSERT_EQ(problems.size(), 8u);
    for (std::size_t i = 0; i < problems.size(); ++i)
        EXPECT_TRUE(holds(problems[i], i % 2 == 0 ? "し" : "つ")) << i << problems[i].surface;
    // し is in 足, 石, 岸 and つ in 月, 机, 夏, 松: the first six are all different.
    std::set<std::string> firstSix;
    for (std::size_t i = 0; i < 6; ++i)
        firstSix.insert(problems[i].surface);
    EXPECT_EQ(firstSix.size(), 6u);
}

TEST(DrillProblems, TheSameSeedGivesTheSameDrill)
{
    const DrillKana drill{{"あ", "し"}, false};
    const std::vector<DrillWord> first = buildDrill(words(), drill, 42, 6);
    EXPECT_EQ(buildDrill(words(), drill, 42, 6), first);
    bool differs = false;
    for (std::uint32_t seed = 0; seed < 8 && !differs; ++seed)
        differs = buildDrill(words(), drill, seed, 6) != first;
    EXPECT_TRUE(differs) << "the seed changes nothing";
    EXPECT_TRUE(buildDrill(words(), DrillKana{}, 42, 6).empty());
    EXPECT_TRUE(buildDrill({}, drill, 42, 6).empty());
    EXPECT_TRUE(buildDrill(words(), DrillKana{{"ぬ"}, false}, 42, 6).empty());
}

// On the shipped words: twenty problems, each holding the weak kana of its
// turn, from a list the shipped table types.
TEST(DrillProblems, TheShippedWordsMakeADrillOfTheWeakestKana)
{
    const Result<RomajiTable> table =
        loadRomajiTableForPlay(std::string(KS_DATA_DIR) + "/roumazi.dat");
    ASSERT_TRUE(table);
    std::set<std::string, std::less<>> kana;
    for (std::size_t p = 0; p < kRomajiPairs; ++p)
        kana.insert(table->kana(p));
    const Result<std::string> text = readTextFile(std::string(KS_APP_DIR) + "/words.dat");
    ASSERT_TRUE(text);
    const std::vector<DrillWord> shipped = readDrillWords(*text, kana);
    const DrillKana drill{{"つ", "ふ", "しゃ", "ぢ"}, false};
    const std::vector<DrillWord> problems = buildDrill(shipped, drill, 2026, 20);
    ASSERT_EQ(problems.size(), 20u);
    std::map<std::string, int> turns;
    for (const DrillWord &word : problems) {
        for (const std::string &k : drill.kana)
            turns[k] += holds(word, k) ? 1 : 0;
    }
    // Four kana in turn, five words each (a word may hold two of them).
    for (const std::string &k : drill.kana)
        EXPECT_GE(turns[k], 5) << k;
    EXPECT_EQ(buildDrill(shipped, drill, 2026, 20), problems);
}

// A drill plays by the practice rules: its items pass the practice check,
// every word is a problem shown as written, and its time limit gives each
// kana its share, rounded up to ten seconds.
TEST(DrillProblems, ADrillIsAPracticeFile)
{
    const Result<RomajiTable> table =
        loadRomajiTableForPlay(std::string(KS_DATA_DIR) + "/roumazi.dat");
    ASSERT_TRUE(table);
    const std::vector<DrillWord> problems = {{"足", {"あ", "し"}}, {"写真", {"しゃ", "し", "ん"}}};
    const std::vector<std::string> items = drillPracticeItems(problems, {{"し", "しゃ"}, false});
    const Result<PracticeProblems> played = preparePracticeProblems(items, *table);
    ASSERT_TRUE(played) << played.error().message();
    EXPECT_EQ(played->problemsToPlay, 2);
    EXPECT_EQ(played->timeLimit, 10); // 5 kana × 1.2 s
    EXPECT_EQ(played->displayTexts, (std::vector<std::string>{"足", "写真", "end"}));
    EXPECT_EQ(played->romajiLines.front(), "ashi");
    const PracticeHeader header = practiceHeader(items);
    EXPECT_EQ(header.title, kDrillTitle);
    EXPECT_EQ(header.author, "ねらい：し・しゃ");
    EXPECT_EQ(header.assetFolder, kStandardAssetFolder);

    const struct
    {
        std::size_t words;
        int seconds;
    } limits[] = {{0, 10}, {8, 20}, {9, 30}, {20, 50}}; // two kana a word
    for (const auto &c : limits) {
        const std::vector<DrillWord> many(c.words, DrillWord{"赤", {"あ", "か"}});
        EXPECT_EQ(practiceHeader(drillPracticeItems(many, {{"か"}, false})).timeLimit,
                  std::to_string(c.seconds))
            << c.words;
    }
    EXPECT_EQ(drillAim({{"あ"}, true}), "ねらい：あ行・か行・さ行・は行");
}

// A drill's run names its kana in its title, and they are read back; the
// starter's rows spelled out; another title names none.
TEST(DrillProblems, TheRunTitleNamesTheKana)
{
    const DrillKana drill{{"し", "つ", "きゃ"}, false};
    EXPECT_EQ(drillRunTitle(drill), "苦手克服ドリル　し・つ・きゃ");
    EXPECT_EQ(drillKanaOfTitle(drillRunTitle(drill)), drill.kana);
    const DrillKana starter = chooseDrillKana({}, {});
    EXPECT_EQ(drillKanaOfTitle(drillRunTitle(starter)), starter.kana);
    // Pinned kana beside the starter's rows are named after them.
    const std::vector<std::string> pinned = {"つ", "あ"};
    const DrillKana starterAndPinned = chooseDrillKana({}, pinned);
    EXPECT_EQ(drillAim(starterAndPinned), "ねらい：あ行・か行・さ行・は行・つ");
    EXPECT_EQ(drillKanaOfTitle(drillRunTitle(starterAndPinned)), starterAndPinned.kana);
    EXPECT_TRUE(drillKanaOfTitle("苦手克服ドリル").empty());
    EXPECT_TRUE(drillKanaOfTitle("五十音のれんしゅう").empty());
}

} // namespace
} // namespace ks
