/*
 * Builds a typing drill: it reads the drill word file, keeps the words the romaji table can spell,
 * and picks kana to drill from the player's recent records and pinned kana. Only kana found in the
 * words are kept, and up to kDrillWordCount problems are built from a seed. If no problem comes
 * out, it tries once more with the default kana choice. A file read failure is passed on, and no
 * words or no problems gives TooFewItems.
 */
#include "drill.h"

#include "core/textfile.h"
#include "shell/records/records.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace ks {

namespace {

using KanaSet = std::set<std::string, std::less<>>;

KanaSet tableKana(const RomajiTable &table)
{
    KanaSet kana;
    // A kana listed under several pairs goes into the set only once.
    for (std::size_t pair = 0; pair < kRomajiPairs; ++pair)
        kana.insert(table.kana(pair));
    return kana;
}

KanaSet kanaOfWords(const std::vector<DrillWord> &words)
{
    KanaSet kana;
    for (const DrillWord &word : words)
        kana.insert(word.kana.begin(), word.kana.end());
    return kana;
}

// What the player's records say of each kana the words can drill.
DrillKana chooseKana(Records &records, const KanaSet &drillable,
                     const std::vector<std::string> &pinned)
{
    // If the records cannot be read, runs is empty and the choice rests on the pinned kana alone.
    const std::vector<std::vector<KanaRunFigures>> runs =
        records.kanaRunsOfLatestRuns(kDrillRunsRead)
            .value_or(std::vector<std::vector<KanaRunFigures>>());
    std::vector<KanaConfidence> figures = kanaConfidence(runs);
    // A kana that no word contains cannot be drilled, so it is dropped from both the figures and
    // the pins.
    std::erase_if(figures, [&](const KanaConfidence &f) { return !drillable.contains(f.kana); });
    std::vector<std::string> kept = pinned;
    std::erase_if(kept, [&](const std::string &kana) { return !drillable.contains(kana); });
    return chooseDrillKana(figures, kept);
}

} // namespace

bool drillOffered(const AppDir &game)
{
    std::error_code error;
    // The error_code overload turns a filesystem error into "not offered" rather than an
    // exception.
    return std::filesystem::exists(game.path(kDrillWordsFile), error);
}

Result<PracticeDrill> makePracticeDrill(Records &records, const AppDir &game,
                                        const RomajiTable &table,
                                        const std::vector<std::string> &pinned, std::uint32_t seed)
{
    const Result<std::string> text = readTextFile(game.path(kDrillWordsFile));
    if (!text)
        return text.error();
    const std::vector<DrillWord> words = readDrillWords(*text, tableKana(table));
    if (words.empty())
        return Error{ErrorCode::TooFewItems};
    PracticeDrill drill;
    drill.kana = chooseKana(records, kanaOfWords(words), pinned);
    std::vector<DrillWord> problems = buildDrill(words, drill.kana, seed, kDrillWordCount);
    // The fallback passes no figures and no pins, and uses the same seed and count.
    if (problems.empty()) {
        drill.kana = chooseDrillKana({}, {});
        problems = buildDrill(words, drill.kana, seed, kDrillWordCount);
    }
    if (problems.empty())
        return Error{ErrorCode::TooFewItems};
    drill.items = drillPracticeItems(problems, drill.kana);
    return drill;
}

} // namespace ks
