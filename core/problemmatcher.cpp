/*
 * LineMatcher judges a fixed romaji line and keeps the end offset of each unit's romaji, so
 * progress in bytes maps to the current syllable. ProblemMatcher holds either that or a
 * SpellingMatcher, chosen by the spelling mode, and forwards each call through std::visit. Only
 * the SpellingMatcher side reports spellings used.
 */
#include "problemmatcher.h"

#include <algorithm>

namespace ks {

// A bare line is one unit ending at its size, so syllableRest is the whole rest of the line.
LineMatcher::LineMatcher(std::string line) : m_line(std::move(line)), m_unitEnds{m_line.size()} {}

LineMatcher::LineMatcher(const KanaProblem &problem)
{
    for (const KanaUnit &unit : problem) {
        // Ends are cumulative: units "si" and "kka" give the line "sikka" and ends {2, 5}.
        m_line += unit.tableRomaji;
        m_unitEnds.push_back(m_line.size());
    }
}

KeyOutcome LineMatcher::judge(char32_t typed)
{
    const KeyMatch match = MatchRomajiKey(guide(), typed);
    // A wrong key leaves progress as it was. Otherwise the typed bytes are whatever MatchRomajiKey
    // did not leave remaining.
    if (match.outcome != KeyOutcome::KeyWrong)
        m_typedBytes = m_line.size() - match.remaining.size();
    return match.outcome;
}

std::size_t LineMatcher::unitIndex() const
{
    // The first unit whose romaji is not all typed yet.
    return static_cast<std::size_t>(
        std::upper_bound(m_unitEnds.begin(), m_unitEnds.end(), m_typedBytes) - m_unitEnds.begin());
}

std::string_view LineMatcher::syllableRest() const
{
    const std::size_t unit = unitIndex();
    if (unit >= m_unitEnds.size())
        return {};
    // With ends {2, 5} and 3 bytes typed, the unit is 1 and the rest is "ka". Once all 5 are
    // typed, the index is 2 and the rest is empty.
    return std::string_view(m_line).substr(m_typedBytes, m_unitEnds[unit] - m_typedBytes);
}

std::size_t LineMatcher::syllableStart() const
{
    const std::size_t unit = unitIndex();
    if (unit == 0)
        return 0;
    // Gives the end of the previous unit: 3 bytes typed gives 2. After the last unit, min keeps
    // the index in range and gives 5.
    return m_unitEnds[std::min(unit, m_unitEnds.size()) - 1];
}

ProblemMatcher::ProblemMatcher() : m_matcher(SpellingMatcher()) {}

ProblemMatcher::ProblemMatcher(SpellingMode mode, const KanaProblem &problem,
                               const OwnSpellings *own)
    : m_matcher(mode == SpellingMode::Any
                    ? std::variant<LineMatcher, SpellingMatcher>(SpellingMatcher(problem, own))
                    : std::variant<LineMatcher, SpellingMatcher>(LineMatcher(problem)))
{}

ProblemMatcher::ProblemMatcher(std::string line) : m_matcher(LineMatcher(std::move(line))) {}

KeyOutcome ProblemMatcher::judge(char32_t typed)
{
    return std::visit([typed](auto &matcher) { return matcher.judge(typed); }, m_matcher);
}

std::string_view ProblemMatcher::guide() const
{
    return std::visit([](const auto &matcher) { return matcher.guide(); }, m_matcher);
}

std::string_view ProblemMatcher::syllableRest() const
{
    return std::visit([](const auto &matcher) { return matcher.syllableRest(); }, m_matcher);
}

std::size_t ProblemMatcher::syllableStart() const
{
    return std::visit([](const auto &matcher) { return matcher.syllableStart(); }, m_matcher);
}

std::vector<UsedSpelling> ProblemMatcher::spellingsUsed() const
{
    if (const auto *spelling = std::get_if<SpellingMatcher>(&m_matcher))
        return spelling->spellingsUsed();
    return {};
}

std::string_view ProblemMatcher::typed() const
{
    return std::visit([](const auto &matcher) { return matcher.typed(); }, m_matcher);
}

std::size_t ProblemMatcher::unitIndex() const
{
    return std::visit([](const auto &matcher) { return matcher.unitIndex(); }, m_matcher);
}

bool ProblemMatcher::isCompleted() const
{
    return std::visit([](const auto &matcher) { return matcher.isCompleted(); }, m_matcher);
}

} // namespace ks
