#pragma once

#include "runlog.h"

#include <span>
#include <string>
#include <vector>

namespace ks {

// How sure a player is of each kana, run by run, as the best adaptive tutors
// track a key: each run moves a smoothed figure a tenth of the way to what
// the run showed, so the last few dozen runs speak, not the first lessons.

// One run's keys for one kana (as hiragana): how many were asked, missed,
// and how long the right ones took, pauses left out.
struct KanaRunFigures
{
    std::string kana;
    int keys = 0;
    int misses = 0;
    int timed = 0;
    double totalMs = 0; // the timed keys' intervals summed

    bool operator==(const KanaRunFigures &) const = default;
};

// Every kana of one run, in byte order of the kana.
std::vector<KanaRunFigures> kanaRunFigures(std::span<const KeyEvent> keys);

// A kana's smoothed figures over the runs it was typed in.
struct KanaConfidence
{
    std::string kana;
    double msPerKey = 0;
    double missRate = 0;
    int samples = 0; // keys over every run

    // Time a key of it costs, a miss counted as kMissCost keys' worth.
    double cost() const;
};

inline constexpr double kSmoothing = 0.1;     // each run's weight
inline constexpr double kMissCost = 4.0;      // a miss, in keys' time
inline constexpr double kConfidentMs = 300.0; // cost per key a player is sure at
inline constexpr int kMinSamples = 10;        // keys before a kana is judged
inline constexpr std::size_t kFewestDrilled = 3;
inline constexpr std::size_t kMostDrilled = 5;

// runs: oldest first, each run's figures as kanaRunFigures gives them. The
// kana in byte order.
std::vector<KanaConfidence> kanaConfidence(std::span<const std::vector<KanaRunFigures>> runs);

struct DrillKana
{
    std::vector<std::string> kana;
    bool starter = false; // too few records: the vowels and the home row's rows
};

// The kana a drill works on: the three least sure of those with kMinSamples
// keys, up to five while they are not yet sure, then the pinned ones. With
// fewer than three to judge, the starter set: あ, か, さ and は rows.
DrillKana chooseDrillKana(std::span<const KanaConfidence> figures,
                          std::span<const std::string> pinned);

// One drill as the records keep it: the kana it worked on and each kana's
// figures in it.
struct DrillRun
{
    std::vector<std::string> kana;
    std::vector<KanaRunFigures> figures;
};

// How the drilled kana went over the drills, one point a drill, oldest
// first: each kana smoothed over the drills as kanaConfidence smooths runs,
// averaged over the kana that drill worked on and had typed. A drill whose
// kana were never typed has no point.
struct DrillTrendPoint
{
    double msPerKey = 0;
    double missRate = 0;
};
std::vector<DrillTrendPoint> drillTrend(std::span<const DrillRun> drills);

} // namespace ks
