#pragma once

#include "records/kanaconfidence.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

// One word of words.dat: as written, and its reading as the table's kana.
struct DrillWord
{
    std::string surface;
    std::vector<std::string> kana;

    bool operator==(const DrillWord &) const = default;
};

// The words of words.dat's text ("表記,よみ" lines) whose reading the table
// types, in the file's order; lines that are not such are passed by, so a
// hand-edited file still gives a drill.
std::vector<DrillWord> readDrillWords(std::string_view text,
                                      const std::set<std::string, std::less<>> &tableKana);

// A drill of count words: each holds one of the drilled kana, taken in turn
// so every one is practised alike, the rest of each word being whatever
// kana it brings. No word twice while others are left. The same words,
// kana and seed give the same drill on every machine.
std::vector<DrillWord> buildDrill(const std::vector<DrillWord> &words, const DrillKana &drill,
                                  std::uint32_t seed, std::size_t count);

// How the records and the selection page name a drill.
inline constexpr std::string_view kDrillSubject = "苦手克服";
inline constexpr std::string_view kDrillTitle = "苦手克服ドリル";
inline constexpr std::size_t kDrillWordCount = 20;
// The time a drill gives per kana: about two keys a second, a beginner's
// pace, since a drill is made of what the player finds hard.
inline constexpr double kDrillSecondsPerKana = 1.2;

// What a drill works on, for the line where a file shows its author:
// "ねらい：し・つ・ふ", or the starter's rows.
std::string drillAim(const DrillKana &drill);

// The title a drill's run is recorded under, its kana named so the records
// can follow them from drill to drill: "苦手克服ドリル　し・つ・ふ", or the
// starter's rows ("あ行・か行・さ行・は行").
std::string drillRunTitle(const DrillKana &drill);
// The kana a run's title names, rows spelled out; none for another title.
std::vector<std::string> drillKanaOfTitle(std::string_view title);

// A drill as the items of a practice file, so that it plays by the practice
// rules: its header (title, level 3, the words' count, kDrillSecondsPerKana
// per kana rounded up to ten seconds, the shipped pictures and sounds, the
// aim as its author), one problem per word, the end marker.
std::vector<std::string> drillPracticeItems(const std::vector<DrillWord> &problems,
                                            const DrillKana &drill);

} // namespace ks
