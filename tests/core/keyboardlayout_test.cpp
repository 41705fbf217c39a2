/*
 * Tests the JIS and US layouts: which key, finger and Shift type each character, that the fingers
 * keep to consistent columns, and that the next stroke follows a ProblemMatcher's guide. strokeFor
 * maps one character to a KeyStroke whose key indexes keyboardKeys(kind). nextStroke reads the
 * guide text the matcher leaves after the keys judged so far. The matcher must be fed the typed
 * keys before its guide is asked for, because the stroke depends on the spelling those keys have
 * settled on.
 */
#include "core/keyboardlayout.h"

#include "core/problemmatcher.h"

#include <gtest/gtest.h>

#include <set>

namespace ks {
namespace {

// These short finger names let each row of the case table fit on one line.
constexpr auto LL = Finger::LeftLittle;
constexpr auto LR = Finger::LeftRing;
constexpr auto LM = Finger::LeftMiddle;
constexpr auto LI = Finger::LeftIndex;
constexpr auto TH = Finger::Thumb;
constexpr auto RI = Finger::RightIndex;
constexpr auto RM = Finger::RightMiddle;
constexpr auto RR = Finger::RightRing;
constexpr auto RL = Finger::RightLittle;

struct StrokeCase
{
    KeyboardKind kind;
    char32_t typed;
    char32_t keyPlain; // the key's own character
    Finger finger;
    bool shift;
    // This is compared only when shift is true; the TH in unshifted rows is filler.
    Finger shiftFinger;
};

// The touch-typing columns, and Shift held by the other hand's little finger.
TEST(KeyboardStrokes, EachCharacterHasItsKeyFingerAndShift)
{
    // Shifted rows check the key's own character. On JIS, ` is Shift with the @ key, and on US, @
    // is Shift with 2. The shift finger is the little finger of the hand opposite the key: A, on
    // the left, gets RL, and J, on the right, gets LL.
    const StrokeCase cases[] = {
        {KeyboardKind::Jis, U'a', U'a', LL, false, TH},
        {KeyboardKind::Jis, U'f', U'f', LI, false, TH},
        {KeyboardKind::Jis, U'g', U'g', LI, false, TH},
        {KeyboardKind::Jis, U'h', U'h', RI, false, TH},
        {KeyboardKind::Jis, U'k', U'k', RM, false, TH},
        {KeyboardKind::Jis, U'o', U'o', RR, false, TH},
        {KeyboardKind::Jis, U'p', U'p', RL, false, TH},
        {KeyboardKind::Jis, U'-', U'-', RL, false, TH},
        {KeyboardKind::Jis, U',', U',', RM, false, TH},
        {KeyboardKind::Jis, U'.', U'.', RR, false, TH},
        {KeyboardKind::Jis, U' ', U' ', TH, false, TH},
        {KeyboardKind::Jis, U'5', U'5', LI, false, TH},
        {KeyboardKind::Jis, U'6', U'6', RI, false, TH},
        {KeyboardKind::Jis, U'A', U'a', LL, true, RL},
        {KeyboardKind::Jis, U'J', U'j', RI, true, LL},
        {KeyboardKind::Jis, U'!', U'1', LL, true, RL},
        {KeyboardKind::Jis, U'?', U'/', RL, true, LL},
        {KeyboardKind::Jis, U'@', U'@', RL, false, TH},
        {KeyboardKind::Jis, U'`', U'@', RL, true, LL},
        {KeyboardKind::Jis, U'\'', U'7', RI, true, LL},
        {KeyboardKind::Jis, U':', U':', RL, false, TH},
        {KeyboardKind::Us, U'a', U'a', LL, false, TH},
        {KeyboardKind::Us, U'`', U'`', LL, false, TH},
        {KeyboardKind::Us, U'1', U'1', LL, false, TH},
        {KeyboardKind::Us, U'6', U'6', RI, false, TH},
        {KeyboardKind::Us, U'@', U'2', LR, true, RL},
        {KeyboardKind::Us, U':', U';', RL, true, LL},
        {KeyboardKind::Us, U'\'', U'\'', RL, false, TH},
        {KeyboardKind::Us, U'"', U'\'', RL, true, LL},
        {KeyboardKind::Us, U'Y', U'y', RI, true, LL},
        {KeyboardKind::Us, U'T', U't', LI, true, RL},
    };
    for (const StrokeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.kind == KeyboardKind::Jis ? "JIS " : "US ")
                                        << static_cast<char>(c.typed));
        const std::optional<KeyStroke> stroke = strokeFor(c.kind, c.typed);
        ASSERT_TRUE(stroke);
        // stroke->key indexes the layout's key list, so the key is identified by its unshifted
        // character.
        EXPECT_EQ(keyboardKeys(c.kind)[stroke->key].plain, c.keyPlain);
        EXPECT_EQ(stroke->finger, c.finger);
        EXPECT_EQ(stroke->shift, c.shift);
        if (c.shift) {
            EXPECT_EQ(stroke->shiftFinger, c.shiftFinger);
        }
    }
}

TEST(KeyboardStrokes, CharactersNoKeyTypesHaveNone)
{
    for (const KeyboardKind kind : {KeyboardKind::Jis, KeyboardKind::Us}) {
        EXPECT_FALSE(strokeFor(kind, U'あ'));
        EXPECT_FALSE(strokeFor(kind, U'\t'));
        // An empty guide gives no next stroke.
        EXPECT_FALSE(nextStroke(kind, ""));
    }
    // Only the US layout is asked about ¥.
    EXPECT_FALSE(strokeFor(KeyboardKind::Us, U'¥'));
}

// Every finger has keys, in each row the left hand's keys lie left of the
// right hand's, and F and J are the index fingers' home keys.
TEST(KeyboardStrokes, FingersKeepToTheirColumns)
{
    for (const KeyboardKind kind : {KeyboardKind::Jis, KeyboardKind::Us}) {
        std::set<Finger> used;
        for (const KeyCap &left : keyboardKeys(kind)) {
            used.insert(left.finger);
            for (const KeyCap &right : keyboardKeys(kind)) {
                // Every pair of keys is compared, so each left-hand key in a row must lie left of
                // every right-hand key in that row.
                if (left.place.y == right.place.y && isLeftHand(left.finger) &&
                    isRightHand(right.finger)) {
                    EXPECT_LT(left.place.x, right.place.x)
                        << char(left.plain) << " " << char(right.plain);
                }
            }
        }
        // Every finger must own a key, the thumb included, which the space bar gives it here.
        EXPECT_EQ(used.size(), static_cast<std::size_t>(kFingerCount));
        EXPECT_EQ(strokeFor(kind, U'f')->finger, LI);
        EXPECT_EQ(strokeFor(kind, U'j')->finger, RI);
    }
}

struct NextKeyCase
{
    SpellingMode mode;
    const char *typed; // keys typed before
    char32_t next;     // the character the next stroke types
};

// The next key is the guide's next character, whichever way the matcher
// judges; with any spelling it follows the spelling the keys have chosen.
TEST(KeyboardStrokes, NextStrokeFollowsTheMatchersGuide)
{
    const KanaProblem problem{{"し", "shi"}, {"ゃ", "xya"}, {"ち", "chi"}, {"！", "!"}};
    // In Table mode the guide keeps the table romaji, so after shix the next key is the y of xya.
    // In Any mode the typed keys pick the spelling. After sy, し and ゃ are spelled sya, so a comes
    // next. After shat, しゃ is spelled sha and ち has begun as ti, so i follows.
    const NextKeyCase cases[] = {
        {SpellingMode::Table, "", U's'},     {SpellingMode::Table, "s", U'h'},
        {SpellingMode::Table, "shix", U'y'}, {SpellingMode::Table, "shixyachi", U'!'},
        {SpellingMode::Any, "", U's'},       {SpellingMode::Any, "sy", U'a'},
        {SpellingMode::Any, "shat", U'i'},   {SpellingMode::Any, "syati", U'!'},
    };
    for (const KeyboardKind kind : {KeyboardKind::Jis, KeyboardKind::Us}) {
        for (const NextKeyCase &c : cases) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << c.typed);
            ProblemMatcher matcher(c.mode, problem);
            for (const char *k = c.typed; *k; ++k)
                ASSERT_NE(matcher.judge(static_cast<char32_t>(*k)), KeyOutcome::KeyWrong);
            const std::optional<KeyStroke> stroke = nextStroke(kind, matcher.guide());
            ASSERT_TRUE(stroke);
            EXPECT_EQ(*stroke, *strokeFor(kind, c.next));
            // Of the expected characters only ! needs Shift, on both layouts.
            EXPECT_EQ(stroke->shift, c.next == U'!');
        }
    }
}

} // namespace
} // namespace ks
