#include "core/ownspelling.h"

#include "core/problemmatcher.h"
#include "core/textfile.h"
#include "typekeys.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ks {
namespace {

using test::typeKeys;

const KanaProblem &problem()
{
    // しゃしん、つっち
    static const KanaProblem p{{"しゃ", "sha"}, {"し", "shi"},  {"ん", "nn"}, {"、", ","},
                               {"つ", "tsu"},   {"っ", "xtsu"}, {"ち", "chi"}};
    return p;
}

struct UsedCase
{
    const char *keys;
    std::vector<UsedSpelling> used;
};

// Each kana gets the keys that typed it; a doubled consonant is an empty
// spelling of っ; what is no kana ("、") is left out.
TEST(OwnSpelling, AFinishedProblemTellsHowEachKanaWasTyped)
{
    const UsedCase cases[] = {
        {"shashinn,tsuxtsuchi",
         {{"しゃ", "sha"},
          {"し", "shi"},
          {"ん", "nn"},
          {"つ", "tsu"},
          {"っ", "xtsu"},
          {"ち", "chi"}}},
        {"syasin'hwbtutti", {}}, // not typeable: stays unfinished below
        {"sixyasixn,tultuti",
         {{"し", "si"},
          {"ゃ", "xya"},
          {"し", "si"},
          {"ん", "xn"},
          {"つ", "tu"},
          {"っ", "ltu"},
          {"ち", "ti"}}},
        {"syasin,tutti",
         {{"しゃ", "sya"}, {"し", "si"}, {"ん", "n"}, {"つ", "tu"}, {"っ", ""}, {"ち", "ti"}}},
    };
    for (const UsedCase &c : cases) {
        SCOPED_TRACE(c.keys);
        ProblemMatcher matcher(SpellingMode::Any, problem());
        if (c.used.empty()) {
            EXPECT_NE(typeKeys(matcher, c.keys), "ok");
            EXPECT_TRUE(matcher.spellingsUsed().empty());
            continue;
        }
        ASSERT_EQ(typeKeys(matcher, c.keys), "ok");
        EXPECT_EQ(matcher.spellingsUsed(), c.used);
    }
}

// The guide shows the player's spelling where the judging takes it, the
// table's elsewhere; the keys judged right stay the same.
TEST(OwnSpelling, TheGuidePrefersThePlayersSpelling)
{
    const OwnSpellings own{
        {"ん", "n'"}, {"っ", "ltu"}, {"ち", "ti"}, {"つ", "tsu"}, {"しゃ", "sixya"}};
    ProblemMatcher matcher(SpellingMode::Any, problem(), &own);
    // "sixya" is no spelling the input method takes for しゃ as one: passed by.
    EXPECT_EQ(matcher.guide(), "shashin',tsultuti");
    EXPECT_EQ(typeKeys(matcher, "shashinn,tsuxtsuchi"), "ok");

    ProblemMatcher table(SpellingMode::Table, problem(), &own);
    EXPECT_EQ(table.guide(), "shashinn,tsuxtsuchi");

    // The longest kana with a spelling of the player's wins: しゃ over し.
    const OwnSpellings more{{"し", "si"}, {"しゃ", "sya"}};
    EXPECT_EQ(ProblemMatcher(SpellingMode::Any, problem(), &more).guide(), "syasinn,tsuxtsuchi");
}

TEST(OwnSpelling, LearningKeepsTheLastSpellingOfEachKana)
{
    OwnSpellings own;
    EXPECT_TRUE(learnSpellings(own, {{"し", "si"}, {"っ", "xtu"}}));
    EXPECT_FALSE(learnSpellings(own, {{"し", "si"}}));
    EXPECT_TRUE(learnSpellings(own, {{"し", "shi"}, {"っ", ""}}));
    EXPECT_EQ(own, (OwnSpellings{{"し", "shi"}, {"っ", ""}}));
    // Not kana, or keys no romaji are made of: never kept.
    EXPECT_FALSE(learnSpellings(own, {{"漢", "kan"}, {"A", "a"}, {"か", "k a"}, {"", "a"}}));
}

TEST(OwnSpelling, KeptInTheChoicesFileBesideEverythingElse)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("ks-own-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "keystorm.ini").string();
    const Result<std::string> before =
        encodeCp932("[typing]\r\nspelling=any ; mine\r\n[own-spelling]\r\n"
                    "か=ca\r\nし=si\r\n漢=kan\r\nつ=t u\r\n");
    ASSERT_TRUE(before);
    ASSERT_TRUE(writeFileAtomic(path, *before));

    const Result<OwnSpellings> read = readOwnSpellings(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (OwnSpellings{{"か", "ca"}, {"し", "si"}}));

    OwnSpellings changed = *read;
    learnSpellings(changed, {{"し", "shi"}, {"ん", "n'"}});
    ASSERT_TRUE(writeOwnSpellings(path, changed));
    const Result<std::string> after = readRegularFile(path, 4096);
    ASSERT_TRUE(after);
    ASSERT_TRUE(decodeCp932(*after));
    EXPECT_EQ(*decodeCp932(*after), "[typing]\r\nspelling=any ; mine\r\n[own-spelling]\r\n"
                                    "か=ca\r\nし=shi\r\n漢=kan\r\nつ=t u\r\nん=n'\r\n");
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace ks
