#pragma once

#include "records.h"

#include "core/records/runversus.h"

#include <optional>

namespace ks {

// What a result tells of the run just played beside the player's earlier
// runs of its subject, read before the run is kept. None for a run left
// early or without a key, which the records do not set against others.
std::optional<RunReport> reportRun(Records &records, const RunLog &log);

} // namespace ks
