#include "runreport.h"

namespace ks {

std::optional<RunReport> reportRun(Records &records, const RunLog &log)
{
    if (log.end() == RunEnd::Abandoned || log.keyCount() == 0)
        return std::nullopt;
    // Records that cannot be read leave the run beside nothing, not untold.
    const std::vector<RunPace> earlier =
        records.subjectPaces({log.mode(), log.subject()}).value_or(std::vector<RunPace>());
    return RunReport{runVersus(paceOf(log), earlier), weakestOfRun(log.keys())};
}

} // namespace ks
