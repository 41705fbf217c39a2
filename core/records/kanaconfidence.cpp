/*
 * Turns logged keys into figures for each kana and picks the kana a drill works on. kanaRunFigures
 * reduces one run's keys to counts per kana. kanaConfidence folds a list of those, oldest first,
 * into a smoothed time and miss rate per kana. chooseDrillKana ranks them by cost(), and
 * drillTrend replays kanaConfidence over a growing list of drills to chart them. Each list comes
 * out in the kana's byte order through a std::map keyed by std::string.
 */
#include "kanaconfidence.h"

#include "runstats.h"

#include "core/imeromaji.h"

#include <algorithm>
#include <map>

namespace ks {

std::vector<KanaRunFigures> kanaRunFigures(std::span<const KeyEvent> keys)
{
    std::map<std::string, KanaRunFigures, std::less<>> byKana;
    for (const KeyEvent &key : keys) {
        if (key.kana.empty())
            continue;
        // Keyed by hiraganaText's form of the kana, since the figures are kept as hiragana.
        std::string kana = hiraganaText(key.kana.view());
        KanaRunFigures &f = byKana[kana];
        f.kana = std::move(kana);
        ++f.keys;
        if (!key.isHit()) {
            ++f.misses;
        } else if (key.intervalMs > 0 && key.intervalMs <= kPauseMs) {
            ++f.timed;
            f.totalMs += key.intervalMs;
        }
    }
    std::vector<KanaRunFigures> out;
    out.reserve(byKana.size());
    for (auto &[kana, figures] : byKana)
        out.push_back(std::move(figures));
    return out;
}

double KanaConfidence::cost() const
{
    // For example, 250 ms a key at a miss rate of 0.1 costs 250 × (1 + 4 × 0.1) = 350, which is
    // above kConfidentMs.
    return msPerKey * (1.0 + kMissCost * missRate);
}

std::vector<KanaConfidence> kanaConfidence(std::span<const std::vector<KanaRunFigures>> runs)
{
    struct Smoothed
    {
        KanaConfidence figures;
        bool timed = false; // a time has been seen
        bool seen = false;
    };
    std::map<std::string, Smoothed, std::less<>> byKana;
    const auto smooth = [](double before, double now) {
        return before + kSmoothing * (now - before);
    };
    for (const std::vector<KanaRunFigures> &run : runs) {
        for (const KanaRunFigures &f : run) {
            // A kana with no keys in a run would divide by zero below.
            if (f.keys == 0)
                continue;
            Smoothed &s = byKana[f.kana];
            s.figures.kana = f.kana;
            s.figures.samples += f.keys;
            const double missRate = static_cast<double>(f.misses) / f.keys;
            // The first run sets the figure outright; later runs move it a tenth of the way, so
            // 0.2 followed by a clean run gives 0.2 + 0.1 × (0 − 0.2) = 0.18.
            s.figures.missRate = s.seen ? smooth(s.figures.missRate, missRate) : missRate;
            s.seen = true;
            // Time is smoothed only from runs with timed keys, so a run of nothing but misses
            // leaves msPerKey as it was instead of pulling it toward zero.
            if (f.timed > 0) {
                const double ms = f.totalMs / f.timed;
                s.figures.msPerKey = s.timed ? smooth(s.figures.msPerKey, ms) : ms;
                s.timed = true;
            }
        }
    }
    std::vector<KanaConfidence> out;
    out.reserve(byKana.size());
    for (auto &[kana, s] : byKana)
        out.push_back(std::move(s.figures));
    return out;
}

std::vector<DrillTrendPoint> drillTrend(std::span<const DrillRun> drills)
{
    std::vector<std::vector<KanaRunFigures>> runs;
    std::vector<DrillTrendPoint> trend;
    for (const DrillRun &drill : drills) {
        runs.push_back(drill.figures);
        // Each point smooths over every drill up to and including this one, recomputed from the
        // first.
        const std::vector<KanaConfidence> smoothed = kanaConfidence(runs);
        DrillTrendPoint point;
        int counted = 0;
        for (const KanaConfidence &f : smoothed) {
            // Only the kana this drill worked on count; one it worked on but never typed is absent
            // from smoothed and adds nothing.
            if (std::find(drill.kana.begin(), drill.kana.end(), f.kana) == drill.kana.end())
                continue;
            point.msPerKey += f.msPerKey;
            point.missRate += f.missRate;
            ++counted;
        }
        if (counted == 0)
            continue;
        point.msPerKey /= counted;
        point.missRate /= counted;
        trend.push_back(point);
    }
    return trend;
}

DrillKana chooseDrillKana(std::span<const KanaConfidence> figures,
                          std::span<const std::string> pinned)
{
    std::vector<const KanaConfidence *> judged;
    for (const KanaConfidence &f : figures) {
        if (f.samples >= kMinSamples)
            judged.push_back(&f);
    }
    DrillKana drill;
    // With fewer than kFewestDrilled kana having kMinSamples keys, the fixed starter set of twenty
    // kana is used.
    if (judged.size() < kFewestDrilled) {
        drill.starter = true;
        for (const char *kana : {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ",
                                 "さ", "し", "す", "せ", "そ", "は", "ひ", "ふ", "へ", "ほ"})
            drill.kana.emplace_back(kana);
    } else {
        // The least sure first; ties in the kana's order, so a drill is the
        // same for the same records.
        std::stable_sort(
            judged.begin(), judged.end(),
            [](const KanaConfidence *a, const KanaConfidence *b) { return a->cost() > b->cost(); });
        for (const KanaConfidence *f : judged) {
            // The first three are taken however sure; after that, a cost at or below kConfidentMs
            // ends the list, and five is the most. Costs 500, 420, 280, 260 give the first three:
            // 280 is taken as the third, and 260 stops the loop.
            if (drill.kana.size() == kMostDrilled ||
                (drill.kana.size() >= kFewestDrilled && f->cost() <= kConfidentMs))
                break;
            drill.kana.push_back(f->kana);
        }
    }
    // Pinned kana follow the chosen ones, even past kMostDrilled; one already chosen, or pinned
    // twice, appears once.
    for (const std::string &kana : pinned) {
        if (std::find(drill.kana.begin(), drill.kana.end(), kana) == drill.kana.end())
            drill.kana.push_back(kana);
    }
    return drill;
}

} // namespace ks
