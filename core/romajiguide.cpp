#include "romajiguide.h"

namespace ks {

void RomajiGuideState::needed(const ProblemMatcher &matcher)
{
    if (m_mode != RomajiGuide::AfterMiss || matcher.isCompleted())
        return;
    m_showing = true;
    m_syllableStart = matcher.syllableStart();
}

void RomajiGuideState::advanced(const ProblemMatcher &matcher)
{
    // Another spelling of the same kana keeps the syllable: only a syllable
    // that starts anew ends the one shown.
    if (m_showing && (matcher.isCompleted() || matcher.syllableStart() != m_syllableStart))
        m_showing = false;
}

std::string_view RomajiGuideState::shown(const ProblemMatcher &matcher) const
{
    switch (m_mode) {
    case RomajiGuide::Always:
        return matcher.guide();
    case RomajiGuide::AfterMiss:
        return m_showing ? matcher.syllableRest() : std::string_view();
    case RomajiGuide::Hidden:
        break;
    }
    return {};
}

} // namespace ks
