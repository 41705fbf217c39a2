#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

// The words the 苦手克服 drill is made of, chosen once, by the build, from the
// source of the MeCab IPADIC dictionary; the game only reads the list.

// One line of the dictionary's source, decoded: surface form, cost, part of
// speech and its first subdivision, conjugated form, reading in katakana.
struct DictionaryEntry
{
    std::string surface;
    int cost = 0;
    std::string partOfSpeech;
    std::string subdivision;
    std::string form;
    std::string reading;
};

// A line "表層形,左文脈ID,右文脈ID,コスト,品詞,細分類1,細分類2,細分類3,活用型,
// 活用形,原形,読み,発音"; none when it has fewer fields or no whole cost.
std::optional<DictionaryEntry> parseDictionaryLine(std::string_view line);

// A common word worth typing: a noun, adverb, verb or adjective in its
// dictionary form, no proper noun, number, pronoun or dependent word, at
// most its part of speech's cost (lower is commoner), a surface of kanji and
// kana with a kanji or hiragana in it (the dictionary's loanwords written in
// katakana alone are mostly rare), and a reading of 2 to 8 kana.
bool isDrillWord(const DictionaryEntry &entry);

// The cost at most a part of speech's words may have: verbs and adjectives
// are dearer in the dictionary than nouns of the same use.
int drillCostLimit(std::string_view partOfSpeech);

// A reading (hiragana or katakana) as the table's kana, the longest first
// at each place ("しゃしん" as しゃ, し, ん when the table has しゃ); none
// when some part of it no kana of the table types.
std::optional<std::vector<std::string>> tableKanaOf(std::string_view reading,
                                                    const std::set<std::string, std::less<>> &kana);

} // namespace ks
