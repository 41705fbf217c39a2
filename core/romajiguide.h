#pragma once

#include "playersettings.h"
#include "problemmatcher.h"

#include <cstddef>
#include <string_view>

namespace ks {

// What the romaji label shows under the player's choice of guide. Always:
// the whole rest of the problem, as the game always did. After a miss or a
// pause: nothing, until the player misses or stops for kGuidePause, then the
// rest of the syllable under way, until that syllable is typed. Hidden:
// nothing. Judging never looks here.
class RomajiGuideState
{
public:
    explicit RomajiGuideState(RomajiGuide mode = RomajiGuide::Always) : m_mode(mode) {}

    // A new problem is up: nothing shown until the player needs it.
    void newProblem() { m_showing = false; }
    // A wrong key, or kGuidePause without a key: the syllable under way is shown.
    void needed(const ProblemMatcher &matcher);
    // A right key: the syllable shown is hidden again once it is typed.
    void advanced(const ProblemMatcher &matcher);

    std::string_view shown(const ProblemMatcher &matcher) const;
    // Whether a pause should be timed: only a guide that waits for one.
    bool waitsForPause() const { return m_mode == RomajiGuide::AfterMiss && !m_showing; }

private:
    RomajiGuide m_mode;
    bool m_showing = false;
    std::size_t m_syllableStart = 0; // where the shown syllable's keys begin
};

// How long a player may stop before the guide comes, in milliseconds.
inline constexpr int kGuidePauseMs = 1500;

} // namespace ks
