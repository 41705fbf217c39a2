/*
 * Builds a drill from the word list. readDrillWords keeps the lines whose reading splits into the
 * table's kana. buildDrill draws from those words round the drilled kana with a seeded engine, and
 * drillPracticeItems lays the chosen words out as a practice file's items. drillRunTitle and
 * drillKanaOfTitle write the drilled kana into a run's title and read them back, both using
 * kanaList's wording.
 */
#include "drillproblems.h"

#include "drillwords.h"
#include "problemfile.h"
#include "records/gojuon.h"
#include "textfile.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace ks {

std::vector<DrillWord> readDrillWords(std::string_view text,
                                      const std::set<std::string, std::less<>> &tableKana)
{
    std::vector<DrillWord> words;
    for (const std::string &line : splitLines(text)) {
        // Only the first comma splits: the surface is what precedes it and the reading is all that
        // follows. A line starting with a comma has no surface and is passed by.
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos || comma == 0)
            continue;
        std::optional<std::vector<std::string>> kana =
            tableKanaOf(std::string_view(line).substr(comma + 1), tableKana);
        // An empty reading gives an empty list rather than none, so it too is passed by.
        if (!kana || kana->empty())
            continue;
        words.push_back({line.substr(0, comma), std::move(*kana)});
    }
    return words;
}

std::vector<DrillWord> buildDrill(const std::vector<DrillWord> &words, const DrillKana &drill,
                                  std::uint32_t seed, std::size_t count)
{
    // Per drilled kana, the words that hold it.
    std::vector<std::vector<std::size_t>> holding(drill.kana.size());
    for (std::size_t w = 0; w < words.size(); ++w) {
        for (std::size_t k = 0; k < drill.kana.size(); ++k) {
            const std::vector<std::string> &kana = words[w].kana;
            if (std::find(kana.begin(), kana.end(), drill.kana[k]) != kana.end())
                holding[k].push_back(w);
        }
    }
    // The engine's raw numbers are the same everywhere; the standard's
    // distributions are not, so the draw is made here.
    std::mt19937 engine(seed);
    std::vector<bool> used(words.size(), false);
    std::vector<DrillWord> out;
    std::size_t misses = 0; // kana in a row with no word left
    // The kana are taken in turn. misses counts kana in a row that have no word at all, so a whole
    // round of them ends the loop short of count. With no drilled kana the condition fails at
    // once, so turn % size never divides by zero.
    for (std::size_t turn = 0; out.size() < count && misses < drill.kana.size(); ++turn) {
        const std::vector<std::size_t> &candidates = holding[turn % drill.kana.size()];
        std::vector<std::size_t> fresh;
        for (const std::size_t w : candidates) {
            if (!used[w])
                fresh.push_back(w);
        }
        // Every word of the kana used: they may come again rather than the
        // kana go undrilled.
        const std::vector<std::size_t> &pool = fresh.empty() ? candidates : fresh;
        if (pool.empty()) {
            ++misses;
            continue;
        }
        misses = 0;
        // With kana し and つ and count 3, turns 0, 1 and 2 draw for し, つ and し, each from that
        // kana's words not yet used.
        const std::size_t chosen = pool[engine() % pool.size()];
        used[chosen] = true;
        out.push_back(words[chosen]);
    }
    return out;
}

namespace {

constexpr std::string_view kBetween = "・";
constexpr std::string_view kTitleGap = "　";

std::string kanaList(const DrillKana &drill)
{
    // The starter's rows by name, then whatever was pinned beside them.
    constexpr std::size_t kStarterKana = 20;
    // A starter's first 20 kana are taken to be its four named rows of five, so only the kana
    // after them are listed one by one. A drill of し and つ gives "し・つ", and a starter with つ
    // pinned gives "あ行・か行・さ行・は行・つ".
    std::string list = drill.starter ? "あ行・か行・さ行・は行" : "";
    for (std::size_t i = drill.starter ? kStarterKana : 0; i < drill.kana.size(); ++i)
        list += (list.empty() ? std::string() : std::string(kBetween)) + drill.kana[i];
    return list;
}

} // namespace

std::string drillAim(const DrillKana &drill)
{
    return "ねらい：" + kanaList(drill);
}

std::string drillRunTitle(const DrillKana &drill)
{
    return std::string(kDrillTitle) + std::string(kTitleGap) + kanaList(drill);
}

std::vector<std::string> drillKanaOfTitle(std::string_view title)
{
    // A title that does not open with the drill's title and its full-width gap belongs to
    // something else and gives no kana.
    const std::string head = std::string(kDrillTitle) + std::string(kTitleGap);
    if (!title.starts_with(head))
        return {};
    std::vector<std::string> kana;
    std::string_view rest = title.substr(head.size());
    while (!rest.empty()) {
        const std::size_t at = rest.find(kBetween);
        const std::string_view item = rest.substr(0, at);
        rest =
            at == std::string_view::npos ? std::string_view() : rest.substr(at + kBetween.size());
        // "か行": the row of か.
        if (item.ends_with("行")) {
            const std::string_view first =
                item.substr(0, item.size() - std::string_view("行").size());
            for (const GojuonRow &row : gojuonRows()) {
                // A row is found by its first kana, and its empty entries are skipped. A row name
                // that no row starts with adds nothing.
                if (row[0] == first) {
                    for (const std::string_view k : row) {
                        if (!k.empty())
                            kana.emplace_back(k);
                    }
                }
            }
        } else if (!item.empty()) {
            kana.emplace_back(item);
        }
    }
    return kana;
}

std::vector<std::string> drillPracticeItems(const std::vector<DrillWord> &problems,
                                            const DrillKana &drill)
{
    std::size_t kana = 0;
    for (const DrillWord &word : problems)
        kana += word.kana.size();
    constexpr double kRoundTo = 10;
    // The total kana times kDrillSecondsPerKana, rounded up to tens and never under ten. For
    // example, 60 kana give 72, so 80 seconds, and no kana give 10.
    const auto seconds = static_cast<int>(
        std::max(kRoundTo, std::ceil(static_cast<double>(kana) * kDrillSecondsPerKana / kRoundTo) *
                               kRoundTo));
    std::vector<std::string> items = {"タイトル",     std::string(kDrillTitle),
                                      "レベル",       "3",
                                      "問題数",       std::to_string(problems.size()),
                                      "制限時間",     std::to_string(seconds),
                                      "素材フォルダ", std::string(kStandardAssetFolder),
                                      "文字サイズ",   "20",
                                      "作者",         drillAim(drill)};
    // Each problem is "@", the surface, then one item per kana. A final "@" and "end" close the
    // list.
    for (const DrillWord &word : problems) {
        items.push_back("@");
        items.push_back(word.surface);
        items.insert(items.end(), word.kana.begin(), word.kana.end());
    }
    items.push_back("@");
    items.emplace_back("end");
    return items;
}

} // namespace ks
