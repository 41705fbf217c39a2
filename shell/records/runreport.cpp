#include "runreport.h"

#include <limits>

namespace ks {

std::optional<RunReport> reportRun(Records &records, const RunLog &log)
{
    if (log.end() == RunEnd::Abandoned || log.keyCount() == 0)
        return std::nullopt;
    // The progress charts' reading of the subject, every complete run kept;
    // records that cannot be read leave the run beside nothing, not untold.
    constexpr std::size_t kEveryRun = std::numeric_limits<std::size_t>::max();
    const ProgressWindow progress =
        records.progress({log.mode(), log.subject()}, kEveryRun).value_or(ProgressWindow(0));
    std::vector<RunPace> earlier;
    for (const ProgressPoint &point : progress.points())
        earlier.push_back({point.keysPerMinute, point.charactersPerMinute, point.hitRate});
    return RunReport{runVersus(paceOf(log), earlier), weakestOfRun(log.keys())};
}

} // namespace ks
