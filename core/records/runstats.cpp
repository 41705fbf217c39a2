/*
 * Reduces judged keys and run summaries to the figures the records show: rates, times per key, the
 * commonest wrong keys, the most missed kana, labels for subjects, and a bounded window of
 * progress with the best runs. The free functions keep no state. ProgressWindow accumulates one
 * complete run at a time, in the order it is given them. Ties are broken by std::map order kept
 * through stable sorts, so the same input always gives the same output.
 */
#include "runstats.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

namespace ks {

double hitRateOf(int keys, int misses)
{
    if (keys <= 0)
        return 0.0;
    // A percentage: 50 keys with 5 misses give 90, and no keys give 0 rather than dividing by
    // zero.
    return 100.0 * static_cast<double>(keys - misses) / keys;
}

double keysPerMinuteOf(int hits, std::int64_t durationMs)
{
    if (durationMs <= 0 || hits <= 0)
        return 0.0;
    // For example, 120 hits in 30000 ms give 240 a minute.
    return static_cast<double>(hits) * 60000.0 / static_cast<double>(durationMs);
}

namespace {

// Taken by value because nth_element reorders it.
double medianOf(std::vector<std::int32_t> values)
{
    if (values.empty())
        return 0.0;
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle),
                     values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1)
        return upper;
    // After nth_element every value before middle is no greater than upper, so the lower middle is
    // the largest of them: {4, 1, 3, 2} gives upper 3, lower 2 and a median of 2.5.
    const double lower =
        *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
    return (lower + upper) / 2.0;
}

} // namespace

std::vector<KeyFigures> keyFigures(std::span<const KeyEvent> keys)
{
    struct Tally
    {
        int asked = 0;
        int misses = 0;
        std::vector<std::int32_t> intervals;
    };
    std::map<char32_t, Tally> tallies;
    for (const KeyEvent &key : keys) {
        // Tallied by the character expected, not the one typed, so a miss counts against the key
        // the game asked for.
        Tally &tally = tallies[key.expected];
        ++tally.asked;
        // Hits longer than kPauseMs count as asked but are not timed; unlike in kanaRunFigures, a
        // zero interval is timed here.
        if (!key.isHit())
            ++tally.misses;
        else if (key.intervalMs <= kPauseMs)
            tally.intervals.push_back(key.intervalMs);
    }
    std::vector<KeyFigures> figures;
    figures.reserve(tallies.size());
    for (auto &[code, tally] : tallies) {
        KeyFigures f;
        f.key = code;
        f.asked = tally.asked;
        f.misses = tally.misses;
        f.timed = static_cast<int>(tally.intervals.size());
        // A key with no timed hit keeps its mean and median at their defaults.
        if (f.timed > 0) {
            f.meanMs =
                std::accumulate(tally.intervals.begin(), tally.intervals.end(), 0.0) / f.timed;
            f.medianMs = medianOf(std::move(tally.intervals));
        }
        figures.push_back(f);
    }
    return figures;
}

std::vector<Confusion> confusions(std::span<const KeyEvent> keys, std::size_t limit)
{
    std::map<std::pair<char32_t, char32_t>, int> counts;
    for (const KeyEvent &key : keys) {
        // Each miss counts under its (expected, typed) pair, and hits are not counted.
        if (!key.isHit())
            ++counts[{key.expected, key.typed}];
    }
    std::vector<Confusion> out;
    out.reserve(counts.size());
    for (const auto &[pair, count] : counts)
        out.push_back({pair.first, pair.second, count});
    // The map's order breaks the ties: a stable sort keeps it.
    std::stable_sort(out.begin(), out.end(),
                     [](const Confusion &a, const Confusion &b) { return a.count > b.count; });
    // A limit of 0 leaves an empty list.
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

std::vector<KanaFigures> mostMissedKana(std::span<const KeyEvent> keys, std::size_t limit)
{
    std::map<std::string, KanaFigures, std::less<>> byKana;
    for (const KeyEvent &key : keys) {
        if (key.kana.empty())
            continue;
        // The transparent comparator allows lookup by string_view, so a string is built only the
        // first time a kana is seen; kana are kept as logged, not turned into hiragana.
        auto found = byKana.find(key.kana.view());
        if (found == byKana.end())
            found = byKana
                        .emplace(std::string(key.kana.view()),
                                 KanaFigures{std::string(key.kana.view())})
                        .first;
        ++found->second.keys;
        if (!key.isHit())
            ++found->second.misses;
    }
    std::vector<KanaFigures> out;
    for (auto &[kana, figures] : byKana) {
        // Kana never missed are left out.
        if (figures.misses > 0)
            out.push_back(std::move(figures));
    }
    // Most misses first, then most keys; ties keep the kana's byte order.
    std::stable_sort(out.begin(), out.end(), [](const KanaFigures &a, const KanaFigures &b) {
        return std::tie(b.misses, b.keys) < std::tie(a.misses, a.keys);
    });
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

std::vector<std::string> subjectLabels(std::span<const SubjectSummary> subjects)
{
    std::vector<std::string> labels;
    labels.reserve(subjects.size());
    std::map<std::pair<RunMode, std::string>, int> uses;
    for (const SubjectSummary &s : subjects) {
        // A subject's label is its latest title, or its own name when it has none.
        labels.push_back(s.latestTitle.empty() ? s.subject.subject : s.latestTitle);
        ++uses[{s.subject.mode, labels.back()}];
    }
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        const Subject &subject = subjects[i].subject;
        // Only a title that two subjects of one mode share gets the file name in full-width
        // brackets: practice files a.ksd and b.ksd, both titled 基本, become 基本（a.ksd） and
        // 基本（b.ksd）. A label that is the name itself never gets one.
        if (labels[i] != subject.subject && uses[{subject.mode, labels[i]}] > 1)
            labels[i] += "（" + subject.subject + "）";
    }
    return labels;
}

void ProgressWindow::add(const RunSummary &run)
{
    // An incomplete run leaves the window and the best points as they were.
    if (!run.isComplete())
        return;
    // The index counts complete runs from 1.
    const ProgressPoint point{run.id, m_total + 1, run.keysPerMinute(), run.hitRate(),
                              run.charactersPerMinute()};
    // Runs come oldest first, so only a strictly better one displaces the
    // best: the earlier of equals stays.
    if (m_total == 0 || std::pair(point.keysPerMinute, point.hitRate) >
                            std::pair(m_fastest.keysPerMinute, m_fastest.hitRate))
        m_fastest = point;
    // The most accurate run compares hit rate first and speed second, the reverse of the fastest.
    if (m_total == 0 || std::pair(point.hitRate, point.keysPerMinute) >
                            std::pair(m_accurate.hitRate, m_accurate.keysPerMinute))
        m_accurate = point;
    ++m_total;
    m_points.push_back(point);
    // The window keeps the last m_size points; the fastest and most accurate points stay even
    // after their points leave it.
    if (m_points.size() > m_size)
        m_points.pop_front();
}

} // namespace ks
