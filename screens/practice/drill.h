#pragma once

#include "core/appdir.h"
#include "core/drillproblems.h"
#include "core/result.h"
#include "core/romajitable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ks {

class Records;

// The drill's words, shipped beside the program.
inline constexpr std::string_view kDrillWordsFile = "words.dat";
// How far back the records are read for the kana a drill works on.
inline constexpr int kDrillRunsRead = 100;

// The 苦手克服 drill the selection page offers: the kana it works on and the
// items of a practice file of words that hold them.
struct PracticeDrill
{
    DrillKana kana;
    std::vector<std::string> items;
};

// The page lists the drill when the game has its words: a game folder from
// before the drill plays as it did.
bool drillOffered(const AppDir &game);

// A drill from the player's latest runs and pinned kana. Only kana that some
// word holds are drilled, so the aim the page shows is what is played; with
// none of them (or too few records) the starter drill. The word list that
// cannot be read, or gives no word, is its error.
Result<PracticeDrill> makePracticeDrill(Records &records, const AppDir &game,
                                        const RomajiTable &table,
                                        const std::vector<std::string> &pinned, std::uint32_t seed);

} // namespace ks
