#pragma once

#include "runlog.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ks {

// A run's figures as a result sets them against the player's own records.
struct RunPace
{
    double keysPerMinute = 0;
    std::optional<double> charsPerMinute; // none for runs kept before it was counted
    double hitRate = 0;
};

// One figure of this run beside the same figure of the earlier runs of its
// course, file or mission: their best, and the mean of the latest
// kVersusLatest. Neither when there was no earlier run to have it.
struct FigureVersus
{
    double now = 0;
    std::optional<double> best;
    std::optional<double> average;
};

inline constexpr std::size_t kVersusLatest = 10;

struct RunVersus
{
    FigureVersus keysPerMinute;
    std::optional<FigureVersus> charsPerMinute; // none when this run has no count
    FigureVersus hitRate;
};

// earlier: the complete runs before this one, oldest first.
RunVersus runVersus(const RunPace &now, std::span<const RunPace> earlier);

// A run's own figures, as the records will keep them.
RunPace paceOf(const RunLog &log);

// A run's weakest keys or kana, at most limit: the kana where the keys were
// typed for kana, else the keys; the most missed first, then the slowest
// (by the mean time of a right press, pauses left out). A run without a
// miss or a timed key has none.
std::vector<std::string> weakestOfRun(std::span<const KeyEvent> keys, std::size_t limit = 3);

// What a result tells of a run beside the records.
struct RunReport
{
    RunVersus versus;
    std::vector<std::string> weakest;
};

} // namespace ks
