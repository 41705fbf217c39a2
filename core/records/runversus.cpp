/*
 * Sets a finished run's figures against the earlier runs of its subject and picks the run's
 * weakest keys or kana. runVersus feeds each figure to versus through a getter that yields none
 * where a run lacks it. weakestOfRun turns per-kana or per-key figures into Weakness entries,
 * which weakest filters, ranks and trims.
 */
#include "runversus.h"

#include "kanaconfidence.h"
#include "runstats.h"

#include "core/utf8.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace ks {

namespace {

FigureVersus versus(double now, std::span<const RunPace> earlier,
                    const std::function<std::optional<double>(const RunPace &)> &figure)
{
    FigureVersus out{now, std::nullopt, std::nullopt};
    for (const RunPace &run : earlier) {
        // value_or seeds the maximum with the first value found. Runs without the figure are
        // passed over, so best stays empty when no earlier run has it.
        if (const std::optional<double> value = figure(run))
            out.best = std::max(out.best.value_or(*value), *value);
    }
    double sum = 0;
    std::size_t counted = 0;
    // Walks newest first. Runs without the figure do not count toward the ten: with 15 runs whose
    // newest 3 lack it, the mean covers the 10 runs before those.
    for (auto run = earlier.rbegin(); run != earlier.rend() && counted < kVersusLatest; ++run) {
        if (const std::optional<double> value = figure(*run)) {
            sum += *value;
            ++counted;
        }
    }
    if (counted > 0)
        out.average = sum / static_cast<double>(counted);
    return out;
}

struct Weakness
{
    std::string name;
    int misses = 0;
    double meanMs = 0;
};

std::vector<std::string> weakest(std::vector<Weakness> all, std::size_t limit)
{
    // An entry with no miss and no timed press says nothing about weakness, so it is dropped.
    std::erase_if(all, [](const Weakness &w) { return w.misses == 0 && w.meanMs <= 0; });
    // Most misses first, then slowest. The sort is stable, so full ties keep input order: (2
    // misses, 300 ms), (2, 450), (0, 500) rank as 450, 300, 500.
    std::stable_sort(all.begin(), all.end(), [](const Weakness &a, const Weakness &b) {
        return std::tie(b.misses, b.meanMs) < std::tie(a.misses, a.meanMs);
    });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < all.size() && i < limit; ++i)
        names.push_back(std::move(all[i].name));
    return names;
}

} // namespace

RunVersus runVersus(const RunPace &now, std::span<const RunPace> earlier)
{
    RunVersus out;
    out.keysPerMinute = versus(now.keysPerMinute, earlier,
                               [](const RunPace &r) { return std::optional(r.keysPerMinute); });
    out.hitRate =
        versus(now.hitRate, earlier, [](const RunPace &r) { return std::optional(r.hitRate); });
    if (now.charsPerMinute)
        out.charsPerMinute =
            versus(*now.charsPerMinute, earlier, [](const RunPace &r) { return r.charsPerMinute; });
    return out;
}

RunPace paceOf(const RunLog &log)
{
    const int hits = log.keyCount() - log.missCount();
    return {keysPerMinuteOf(hits, log.durationMs()),
            keysPerMinuteOf(log.characterCount(), log.durationMs()),
            hitRateOf(log.keyCount(), log.missCount())};
}

std::vector<std::string> weakestOfRun(std::span<const KeyEvent> keys, std::size_t limit)
{
    std::vector<Weakness> all;
    const bool inKana =
        std::any_of(keys.begin(), keys.end(), [](const KeyEvent &k) { return !k.kana.empty(); });
    if (inKana) {
        // A kana never timed gets a mean of 0, so weakest drops it unless it was missed.
        for (const KanaRunFigures &f : kanaRunFigures(keys))
            all.push_back({f.kana, f.misses, f.timed > 0 ? f.totalMs / f.timed : 0.0});
    } else {
        for (const KeyFigures &f : keyFigures(keys))
            all.push_back({utf8Of(f.key), f.misses, f.meanMs});
    }
    return weakest(std::move(all), limit);
}

} // namespace ks
