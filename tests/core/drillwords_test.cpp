/*
 * Tests three steps: parsing a dictionary line, the filter that picks drill words from parsed
 * entries, and splitting a reading into the romaji table's kana. isDrillWord judges an entry that
 * parseDictionaryLine has already built. tableKanaOf works on a reading alone, against the set of
 * kana the table types.
 */
#include "core/drillwords.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

TEST(DrillWords, ADictionaryLineIsRead)
{
    const std::optional<DictionaryEntry> entry =
        parseDictionaryLine("引き込む,762,762,7122,動詞,自立,*,*,五段・マ行,基本形,引き込む,"
                            "ヒキコム,ヒキコム\r\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->surface, "引き込む");
    EXPECT_EQ(entry->cost, 7122);
    EXPECT_EQ(entry->partOfSpeech, "動詞");
    EXPECT_EQ(entry->subdivision, "自立");
    EXPECT_EQ(entry->form, "基本形");
    EXPECT_EQ(entry->reading, "ヒキコム");
    // A line with too few fields, or with a cost that is not a number, gives no entry at all
    // rather than a partial one.
    EXPECT_FALSE(parseDictionaryLine("短い,1,2"));
    EXPECT_FALSE(parseDictionaryLine("語,1,1,高い,名詞,一般,*,*,*,*,語,ゴ,ゴ"));
}

struct WordCase
{
    const char *line;
    bool drill;
};

// Common nouns, adverbs, verbs and adjectives in their dictionary form, of
// 2 to 8 kana; no proper nouns, numbers, pronouns, dependent words,
// conjugated forms, rare (dear) words, katakana-only loanwords or symbols.
TEST(DrillWords, TheFilterKeepsCommonTypeableWords)
{
    // The two 名前 lines differ only in cost: 3000 is kept and 4001 dropped. The verb is kept at
    // 5900 and dropped at 7100, so the cost limit depends on the part of speech. 木 has one kana,
    // below the two-kana floor.
    const WordCase cases[] = {
        {"名前,1285,1285,3000,名詞,一般,*,*,*,*,名前,ナマエ,ナマエ", true},
        {"名前,1285,1285,4001,名詞,一般,*,*,*,*,名前,ナマエ,ナマエ", false},
        {"早々,1285,1285,3500,副詞,一般,*,*,*,*,早々,ソウソウ,ソーソー", true},
        {"止める,1,1,5900,動詞,自立,*,*,一段,基本形,止める,トメル,トメル", true},
        {"止め,1,1,5900,動詞,自立,*,*,一段,連用形,止める,トメ,トメ", false},
        {"止める,1,1,7100,動詞,自立,*,*,一段,基本形,止める,トメル,トメル", false},
        {"重い,1,1,3900,形容詞,自立,*,*,形容詞・アウオ段,基本形,重い,オモイ,オモイ", true},
        {"東京,1,1,1000,名詞,固有名詞,地域,一般,*,*,東京,トウキョウ,トーキョー", false},
        {"三,1,1,1000,名詞,数,*,*,*,*,三,サン,サン", false},
        {"彼女,1,1,1000,名詞,代名詞,一般,*,*,*,彼女,カノジョ,カノジョ", false},
        {"こと,1,1,1000,名詞,非自立,一般,*,*,*,こと,コト,コト", false},
        {"ミキサー,1,1,3657,名詞,一般,*,*,*,*,ミキサー,ミキサー,ミキサー", false},
        {"ペテン師,1,1,3657,名詞,一般,*,*,*,*,ペテン師,ペテンシ,ペテンシ", true},
        {"木,1,1,1000,名詞,一般,*,*,*,*,木,キ,キ", false},
        {"小学校教員室長,1,1,1000,名詞,一般,*,*,*,*,,ショウガッコウキョウイン,", false},
        {"Ｔシャツ,1,1,1000,名詞,一般,*,*,*,*,Ｔシャツ,ティーシャツ,ティーシャツ", false},
        {"は,1,1,1000,助詞,係助詞,*,*,*,*,は,ハ,ワ", false},
    };
    for (const WordCase &c : cases) {
        const std::optional<DictionaryEntry> entry = parseDictionaryLine(c.line);
        ASSERT_TRUE(entry) << c.line;
        EXPECT_EQ(isDrillWord(*entry), c.drill) << c.line;
    }
}

// The reading in the table's kana, longest first; none where the table
// types no kana.
TEST(DrillWords, AReadingIsSplitIntoTheTablesKana)
{
    // The set holds both し and しゃ, and both っ and っか, so the longest-first choice between them
    // shows in the results.
    const std::set<std::string, std::less<>> kana = {"し", "しゃ", "ん", "か",
                                                     "っ", "っか", "こ", "う"};
    using Pieces = std::vector<std::string>;
    // Katakana input comes back as the set's hiragana.
    EXPECT_EQ(tableKanaOf("シャシン", kana), (Pieces{"しゃ", "し", "ん"}));
    EXPECT_EQ(tableKanaOf("しっかこう", kana), (Pieces{"し", "っか", "こ", "う"}));
    // Nothing follows っ, so the longer っか cannot match and the lone っ is taken.
    EXPECT_EQ(tableKanaOf("しっ", kana), (Pieces{"し", "っ"}));
    // ち is not in the set, so the whole reading has no split.
    EXPECT_FALSE(tableKanaOf("しゃち", kana));
    // An empty reading splits into an empty list, which differs from having no split.
    EXPECT_EQ(tableKanaOf("", kana), Pieces{});
}

} // namespace
} // namespace ks
