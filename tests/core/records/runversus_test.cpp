#include "core/records/runversus.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

// Best of every earlier run; the mean of the latest ten; nothing before the
// first run, and no kana per minute from runs kept before it was counted.
TEST(RunVersus, BestOfAllAndMeanOfTheLatestTen)
{
    std::vector<RunPace> earlier;
    for (int i = 1; i <= 12; ++i)
        earlier.push_back(
            {100.0 * i, i > 6 ? std::optional(10.0 * i) : std::nullopt, 90.0 + i % 3});
    const RunVersus v = runVersus({250, 40.0, 95}, earlier);
    EXPECT_DOUBLE_EQ(v.keysPerMinute.now, 250);
    EXPECT_EQ(v.keysPerMinute.best, 1200);
    EXPECT_EQ(v.keysPerMinute.average, 750); // runs 3 to 12
    ASSERT_TRUE(v.charsPerMinute);
    EXPECT_EQ(v.charsPerMinute->best, 120);
    EXPECT_EQ(v.charsPerMinute->average, 95); // the six that have it: 70 … 120
    EXPECT_EQ(v.hitRate.best, 92);

    const RunVersus first = runVersus({250, std::nullopt, 95}, {});
    EXPECT_FALSE(first.keysPerMinute.best);
    EXPECT_FALSE(first.keysPerMinute.average);
    EXPECT_FALSE(first.charsPerMinute);
}

KeyEvent key(char32_t expected, char32_t typed, const char *kana, int ms)
{
    return {expected, typed, Kana(kana), ms};
}

// The most missed first, then the slowest; kana when the run was typed in
// kana, letters in the speed test.
TEST(RunVersus, TheWeakestOfARun)
{
    const std::vector<KeyEvent> kana = {
        key('s', 's', "し", 400),  key('i', 'i', "し", 300), key('t', 'r', "つ", 900),
        key('t', 't', "つ", 500),  key('u', 'u', "つ", 200), key('a', 'a', "あ", 150),
        key('k', 'k', "か", 700),  key('a', 'a', "か", 600), key('n', 'm', "ん", 300),
        key('n', 'n', "ん", 3000), // a pause: not counted as slow
    };
    EXPECT_EQ(weakestOfRun(kana), (std::vector<std::string>{"つ", "ん", "か"}));
    EXPECT_EQ(weakestOfRun(kana, 1), std::vector<std::string>{"つ"});

    const std::vector<KeyEvent> letters = {key('f', 'f', "", 300), key('j', 'k', "", 500),
                                           key('j', 'j', "", 400), key('q', 'q', "", 900)};
    EXPECT_EQ(weakestOfRun(letters), (std::vector<std::string>{"j", "q", "f"}));
    EXPECT_TRUE(weakestOfRun({}).empty());
}

} // namespace
} // namespace ks
