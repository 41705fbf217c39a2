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

} // namespace ks
