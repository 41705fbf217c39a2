/*
 * Tests which romaji hint RomajiGuideState shows while a player types the two-syllable problem
 * か・しゃ. Each case sends its keys to a ProblemMatcher. A key the matcher judges wrong, or a pause,
 * calls needed; any other key calls advanced. The label is checked after every step, and
 * newProblem resets the guide before the first key. A separate test checks that only the
 * after-miss mode waits for a pause, and that asking for help ends that wait until the next
 * problem.
 */
#include "core/romajiguide.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

// The problem is built once, as a function-local static, and shared by every case.
const KanaProblem &kasha()
{
    static const KanaProblem problem{{"か", "ka"}, {"しゃ", "sha"}};
    return problem;
}

// One step of a run: a key ('!' a pause) and what the label shows after it.
struct Step
{
    // A '!' never reaches the matcher, so it stands only for a pause and consumes no input.
    char key;
    const char *shown;
};

struct GuideCase
{
    RomajiGuide mode;
    SpellingMode spelling;
    std::vector<Step> steps;
};

class RomajiGuideModes : public ::testing::TestWithParam<GuideCase>
{
};

// Wrong keys are 'x'; after-miss shows the syllable under way until it is
// typed, by whatever spelling; hidden never shows anything.
TEST_P(RomajiGuideModes, ShowWhatTheModeSays)
{
    const GuideCase &c = GetParam();
    ProblemMatcher matcher(c.spelling, kasha());
    RomajiGuideState guide(c.mode);
    guide.newProblem();
    for (const Step &step : c.steps) {
        if (step.key == '!') {
            // A pause is reported to the guide the same way as a miss, without judging any key.
            guide.needed(matcher);
        } else if (matcher.judge(static_cast<char32_t>(step.key)) == KeyOutcome::KeyWrong) {
            guide.needed(matcher);
        } else {
            guide.advanced(matcher);
        }
        EXPECT_EQ(guide.shown(matcher), step.shown) << "after " << step.key;
    }
}

// In the second case, the miss after 'k' shows "a", the rest of か. Typing 'a' finishes か and
// clears the hint. 's' shows nothing until the pause, which brings "ha", the rest of しゃ.
INSTANTIATE_TEST_SUITE_P(
    Cases, RomajiGuideModes,
    ::testing::Values(
        GuideCase{RomajiGuide::Always,
                  SpellingMode::Table,
                  {{'k', "asha"}, {'x', "asha"}, {'a', "sha"}, {'s', "ha"}}},
        GuideCase{RomajiGuide::AfterMiss,
                  SpellingMode::Table,
                  {{'k', ""}, {'x', "a"}, {'a', ""}, {'s', ""}, {'!', "ha"}, {'h', "a"}}},
        GuideCase{
            RomajiGuide::AfterMiss,
            SpellingMode::Any,
            {{'x', "ka"}, {'k', "a"}, {'a', ""}, {'!', "sha"}, {'s', "ha"}, {'y', "a"}, {'a', ""}}},
        GuideCase{RomajiGuide::AfterMiss,
                  SpellingMode::Any,
                  {{'k', ""}, {'a', ""}, {'s', ""}, {'x', "ha"}, {'i', ""}, {'x', ""}}},
        GuideCase{
            RomajiGuide::Hidden, SpellingMode::Any, {{'x', ""}, {'!', ""}, {'k', ""}, {'a', ""}}}));

TEST(RomajiGuideModes, OnlyAGuideThatWaitsTimesAPause)
{
    ProblemMatcher matcher(SpellingMode::Table, kasha());
    EXPECT_FALSE(RomajiGuideState(RomajiGuide::Always).waitsForPause());
    EXPECT_FALSE(RomajiGuideState(RomajiGuide::Hidden).waitsForPause());
    RomajiGuideState guide(RomajiGuide::AfterMiss);
    EXPECT_TRUE(guide.waitsForPause());
    // A single needed call ends the wait, and newProblem restores it.
    guide.needed(matcher);
    EXPECT_FALSE(guide.waitsForPause());
    guide.newProblem();
    EXPECT_TRUE(guide.waitsForPause());
}

} // namespace
} // namespace ks
