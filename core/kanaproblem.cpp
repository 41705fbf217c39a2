/*
 * Turns a file's items into typing problems. romajiByKana indexes the romaji table by kana once.
 * BuildKanaProblems groups the items after each "@" into units through that index. tableLine and
 * BuildRomajiLines join each problem's table romaji into one line, and kanaCharacters counts the
 * kana characters a stretch of units spans.
 */
#include "kanaproblem.h"

#include "utf8.h"

namespace ks {

// Looking an item up here gives exactly what scanning the 355 pairs for each
// item would give.
std::unordered_map<std::string_view, std::string> romajiByKana(const RomajiTable &table)
{
    std::unordered_map<std::string_view, std::string> index;
    index.reserve(kRomajiPairs);
    for (std::size_t pair = 0; pair < kRomajiPairs; ++pair) {
        const std::string &kana = table.kana(pair);
        if (kana.empty() || kana == kEmptyKana)
            continue;
        // A kana in several pairs gets their romaji appended in table order: ("ん","n") then
        // ("ん","nn") give "nnn". A pair with empty romaji still makes an entry, which is why
        // lookups also check for an empty value.
        index[kana] += table.romaji(pair);
    }
    return index;
}

KanaProblems BuildKanaProblems(const std::vector<std::string> &items, std::size_t firstItem,
                               const RomajiTable &table, std::size_t capacity)
{
    const auto index = romajiByKana(table);
    KanaProblems result;
    for (std::size_t i = firstItem; i < items.size(); ++i) {
        const std::string &item = items[i];
        if (item == kProblemStart) {
            // The check comes before the new problem is added. With capacity 2, the third "@" sets
            // overflow and ends the scan, dropping every item after it; capacity 0 overflows on
            // the first "@".
            if (result.problems.size() == capacity) {
                result.overflow = true;
                break;
            }
            result.problems.emplace_back();
            continue;
        }
        if (result.problems.empty())
            continue;
        // 、 is tested before the index, so it is typed "," whatever the table gives it.
        if (item == kCommaKana) {
            result.problems.back().push_back({item, ","});
        } else if (const auto found = index.find(item);
                   found != index.end() && !found->second.empty()) {
            result.problems.back().push_back({item, found->second});
        }
    }
    return result;
}

std::string tableLine(const KanaProblem &problem)
{
    std::string line;
    for (const KanaUnit &unit : problem)
        line += unit.tableRomaji;
    return line;
}

RomajiLines BuildRomajiLines(const std::vector<std::string> &items, std::size_t firstItem,
                             const RomajiTable &table, std::size_t lineCapacity)
{
    const KanaProblems problems = BuildKanaProblems(items, firstItem, table, lineCapacity);
    RomajiLines result;
    result.overflow = problems.overflow;
    result.lines.reserve(problems.problemCount());
    for (const KanaProblem &problem : problems.problems)
        result.lines.push_back(tableLine(problem));
    return result;
}

std::size_t kanaCharacters(const KanaProblem &problem, std::size_t from, std::size_t to)
{
    std::size_t count = 0;
    for (std::size_t unit = from; unit < to && unit < problem.size(); ++unit)
        count += utf8Length(problem[unit].kana);
    return count;
}

} // namespace ks
