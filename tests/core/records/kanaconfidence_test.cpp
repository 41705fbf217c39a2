#include "core/records/kanaconfidence.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

KeyEvent key(const char *kana, char32_t expected, char32_t typed, int ms)
{
    return KeyEvent{expected, typed, Kana(kana), ms};
}

// Right keys are timed unless they follow a pause; misses count as keys of
// their kana; katakana is its hiragana; keys with no kana are left out.
TEST(KanaConfidence, ARunsFiguresPerKana)
{
    const std::vector<KeyEvent> keys = {
        key("か", U'k', U'k', 200),  key("か", U'a', U'a', 100), key("カ", U'k', U'l', 50),
        key("カ", U'k', U'k', 3000), key("し", U's', U's', 400), key("", U'a', U'a', 10),
    };
    const std::vector<KanaRunFigures> expected = {
        {"か", 4, 1, 2, 300.0},
        {"し", 1, 0, 1, 400.0},
    };
    EXPECT_EQ(kanaRunFigures(keys), expected);
}

// A run of one kana: keys keys at ms each, misses of them wrong.
std::vector<KanaRunFigures>
run(std::initializer_list<std::tuple<const char *, int, int, double>> kana)
{
    std::vector<KanaRunFigures> out;
    for (const auto &[name, keys, misses, ms] : kana)
        out.push_back({name, keys, misses, keys - misses, ms * (keys - misses)});
    return out;
}

// Each run moves the smoothed figures a tenth of the way.
TEST(KanaConfidence, EachRunWeighsATenth)
{
    const std::vector<std::vector<KanaRunFigures>> runs = {
        run({{"し", 10, 0, 400}}),
        run({{"し", 10, 5, 200}}),
    };
    const std::vector<KanaConfidence> figures = kanaConfidence(runs);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_DOUBLE_EQ(figures[0].msPerKey, 380.0);
    EXPECT_DOUBLE_EQ(figures[0].missRate, 0.05);
    EXPECT_EQ(figures[0].samples, 20);
    EXPECT_DOUBLE_EQ(figures[0].cost(), 380.0 * 1.2);
}

struct ChoiceCase
{
    const char *what;
    std::vector<std::vector<KanaRunFigures>> runs;
    std::vector<std::string> pinned;
    std::vector<std::string> chosen; // empty: the starter set
};

TEST(KanaConfidence, TheLeastSureKanaAreDrilled)
{
    const std::vector<std::string> starterFirst = {"あ", "い", "う", "え", "お"};
    const ChoiceCase cases[] = {
        {"no records", {}, {}, {}},
        {"too few keys to judge",
         {run({{"し", 9, 0, 900}, {"つ", 9, 0, 900}, {"か", 30, 0, 100}})},
         {},
         {}},
        {"slowest first, three even when all are sure",
         {run({{"か", 20, 0, 150}, {"し", 20, 0, 250}, {"た", 20, 0, 200}, {"な", 20, 0, 100}})},
         {},
         {"し", "た", "か"}},
        {"a miss costs four keys' time",
         {run({{"し", 20, 0, 350}, {"つ", 20, 6, 250}, {"か", 20, 0, 300}, {"な", 20, 0, 100}})},
         {},
         {"つ", "し", "か"}},
        {"up to five while they are not sure",
         {run({{"あ", 20, 0, 500},
               {"い", 20, 0, 490},
               {"う", 20, 0, 480},
               {"え", 20, 0, 470},
               {"お", 20, 0, 460},
               {"か", 20, 0, 450},
               {"き", 20, 0, 100}})},
         {},
         {"あ", "い", "う", "え", "お"}},
        {"a fourth only while not sure",
         {run({{"あ", 20, 0, 500},
               {"い", 20, 0, 490},
               {"う", 20, 0, 480},
               {"え", 20, 0, 310},
               {"お", 20, 0, 290}})},
         {},
         {"あ", "い", "う", "え"}},
        {"the last runs speak: slow long ago, fast since",
         [] {
             std::vector<std::vector<KanaRunFigures>> runs = {run(
                 {{"し", 20, 0, 900}, {"か", 20, 0, 200}, {"た", 20, 0, 210}, {"な", 20, 0, 220}})};
             for (int i = 0; i < 30; ++i)
                 runs.push_back(run({{"し", 20, 0, 100}}));
             return runs;
         }(),
         {},
         {"な", "た", "か"}},
        {"pinned kana are added once",
         {run({{"か", 20, 0, 150}, {"し", 20, 0, 250}, {"た", 20, 0, 200}})},
         {"ぬ", "し"},
         {"し", "た", "か", "ぬ"}},
    };
    for (const ChoiceCase &c : cases) {
        SCOPED_TRACE(c.what);
        const DrillKana drill = chooseDrillKana(kanaConfidence(c.runs), c.pinned);
        if (c.chosen.empty()) {
            EXPECT_TRUE(drill.starter);
            ASSERT_GE(drill.kana.size(), starterFirst.size());
            EXPECT_TRUE(std::equal(starterFirst.begin(), starterFirst.end(), drill.kana.begin()));
        } else {
            EXPECT_FALSE(drill.starter);
            EXPECT_EQ(drill.kana, c.chosen);
        }
    }
}

// After drills: each drill's kana, smoothed from drill to drill and
// averaged over that drill's kana; kana of other drills do not count, and a
// drill whose kana were never typed has no point.
TEST(DrillTrend, TheDrilledKanaSmoothedFromDrillToDrill)
{
    const auto figures = [](const char *kana, int keys, int misses, double ms) {
        return KanaRunFigures{kana, keys, misses, keys - misses, ms * (keys - misses)};
    };
    const std::vector<DrillRun> drills = {
        {{"し", "つ"},
         {figures("し", 10, 5, 400), figures("つ", 10, 1, 200), figures("あ", 10, 0, 100)}},
        {{"し", "つ"}, {figures("し", 10, 0, 300), figures("つ", 10, 1, 200)}},
        {{"ぬ"}, {figures("し", 10, 0, 300)}},
    };
    const std::vector<DrillTrendPoint> trend = drillTrend(drills);
    ASSERT_EQ(trend.size(), 2u);
    EXPECT_DOUBLE_EQ(trend[0].msPerKey, 300); // (400 + 200) / 2, あ left out
    EXPECT_DOUBLE_EQ(trend[0].missRate, 0.3); // (0.5 + 0.1) / 2
    // し moves a tenth of the way: 390 ms and a miss rate of 0.45.
    EXPECT_DOUBLE_EQ(trend[1].msPerKey, (390.0 + 200.0) / 2);
    EXPECT_DOUBLE_EQ(trend[1].missRate, (0.45 + 0.1) / 2);
}

} // namespace
} // namespace ks
