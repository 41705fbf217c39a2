/*
 * Tests reading and writing the player settings file through `readPlayerSettings` and
 * `writePlayerSettings`, each in a fresh `TempDir`. Reading is shown never to fail: a missing,
 * unreadable, oversized or garbled file, or an unknown value, yields the default for that choice.
 * Writing is shown to change only the values the game owns, keep every other byte, line end and
 * key spelling, and leave the old file whole when the file is too large or the write reports
 * failure. Choices other than spelling are only written once they have been made.
 */
#include "core/playersettings.h"
#include "core/textfile.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace ks {
namespace {

using test::TempDir;

// One parameterised case: the file's raw bytes and the spelling mode reading them must give.
struct FileCase
{
    const char *name;
    std::optional<std::string> bytes; // nullopt: no file at all
    SpellingMode spelling;
};

// gtest finds this overload by argument lookup and uses it when printing a parameter, so a failure
// shows the case name rather than its raw bytes.
void PrintTo(const FileCase &c, std::ostream *os)
{
    *os << c.name;
}

// `TEST_P` needs a fixture deriving from `TestWithParam`; this one adds nothing.
class ReadPlayerSettings : public ::testing::TestWithParam<FileCase>
{
};

// Whatever the file holds, the game plays: anything it does not understand
// is the default, fixed judging.
TEST_P(ReadPlayerSettings, GivesTheChoiceOrTheDefault)
{
    TempDir dir;
    // For a `nullopt` case nothing is written, so the path names no file.
    if (GetParam().bytes)
        dir.write(kPlayerSettingsFile, *GetParam().bytes);
    EXPECT_EQ(readPlayerSettings(dir.path(kPlayerSettingsFile)).spelling, GetParam().spelling);
}

// Keys and section names match without regard to case and blanks around them are trimmed. Text
// after `;` or `#` is dropped. With a duplicate key, the first line decides even when its value is
// unknown: `both` then `any` gives Table. The Garbage bytes take an explicit length of 14 because
// they hold NULs that would end a plain C string.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadPlayerSettings,
    ::testing::Values(
        FileCase{"Missing", std::nullopt, SpellingMode::Table},
        FileCase{"Empty", "", SpellingMode::Table},
        FileCase{"Garbage", std::string("\x00\xFF\x81[typing]\x00=any\xFE", 14),
                 SpellingMode::Table},
        FileCase{"Any", "[typing]\r\nspelling=any\r\n", SpellingMode::Any},
        FileCase{"Table", "[typing]\r\nspelling=table\r\n", SpellingMode::Table},
        FileCase{"LfAndBlanksAndCase", "[Typing]\n  Spelling = ANY \n", SpellingMode::Any},
        FileCase{"AmongOtherSections",
                 "[sound]\r\nvolume=3\r\n[typing]\r\nspeed=1\r\nspelling=any\r\n[x]\r\n",
                 SpellingMode::Any},
        FileCase{"InAnotherSection", "[sound]\r\nspelling=any\r\n", SpellingMode::Table},
        FileCase{"CommentedOut", "[typing]\r\n;spelling=any\r\n#spelling=any\r\n",
                 SpellingMode::Table},
        FileCase{"UnknownValue", "[typing]\r\nspelling=sometimes\r\n", SpellingMode::Table},
        FileCase{"InlineCommentAfterTheValue", "[typing]\r\nspelling=any ; yes\r\n",
                 SpellingMode::Any},
        FileCase{"HashCommentAfterTheValue", "[typing]\r\nspelling=any\t# mine\r\n",
                 SpellingMode::Any},
        FileCase{"DuplicateKeysFirstCounts", "[typing]\r\nspelling=any\r\nspelling=table\r\n",
                 SpellingMode::Any},
        FileCase{"DuplicateKeysFirstUnknown", "[typing]\r\nspelling=both\r\nspelling=any\r\n",
                 SpellingMode::Table},
        FileCase{"Cp932Comments", "; \x83\x4C\x81\x5B\r\n[typing]\r\nspelling=any\r\n",
                 SpellingMode::Any}));

TEST(ReadPlayerSettingsFrom, AFileThatCannotBeReadGivesTheDefault)
{
    TempDir dir;
    // A directory at the settings path makes the read fail.
    std::filesystem::create_directory(dir.path(kPlayerSettingsFile));
    EXPECT_EQ(readPlayerSettings(dir.path(kPlayerSettingsFile)).spelling, SpellingMode::Table);
    // A valid line leads the padding, so only the size, over `kMaxTextFileBytes`, can be why the
    // default comes back.
    dir.write("big.ini", "[typing]\r\nspelling=any\r\n" + std::string(kMaxTextFileBytes, ';'));
    EXPECT_EQ(readPlayerSettings(dir.path("big.ini")).spelling, SpellingMode::Table);
}

TEST(WritePlayerSettings, AMissingFileIsMade)
{
    TempDir dir;
    ASSERT_TRUE(writePlayerSettings(dir.path(kPlayerSettingsFile), {SpellingMode::Any}).ok());
    EXPECT_EQ(dir.read(kPlayerSettingsFile), "[typing]\r\nspelling=any\r\n");
    // The second write replaces the value in place: the expected text has one `spelling` line, not
    // two.
    ASSERT_TRUE(writePlayerSettings(dir.path(kPlayerSettingsFile), {SpellingMode::Table}).ok());
    EXPECT_EQ(dir.read(kPlayerSettingsFile), "[typing]\r\nspelling=table\r\n");
}

// A round trip keeps every line the game does not own, byte for byte: other
// sections and keys, comments, text in code page 932 (NEC and IBM forms of
// the same character alike) and bytes that are not text at all.
TEST(WritePlayerSettings, KeepsEverythingElseByteForByte)
{
    TempDir dir;
    const std::string path = dir.path(kPlayerSettingsFile);
    // The head holds code page 932 text, bytes that are no text, a capitalised `[Typing]` and a
    // key written as `Spelling = `, all of which must come back unchanged.
    const std::string head = "; \x83\x52\x83\x81\x83\x93\x83\x67\n[sound]\nvolume = 3\n"
                             "name=\xED\x40\xFA\x5C\n\x80\xFF\x81\n[Typing]\nspeed=2\n";
    // A `spelling` key in another section must stay `table`: only the key under `[typing]` is the
    // game's.
    const std::string tail = "\n; later\n[other]\nspelling=table\n";
    dir.write(kPlayerSettingsFile, head + "Spelling = table\n" + tail);
    // The file's LF line ends stay LF: every byte but the value is as it was.
    ASSERT_TRUE(writePlayerSettings(path, {SpellingMode::Any}).ok());
    EXPECT_EQ(dir.read(kPlayerSettingsFile), head + "Spelling = any\n" + tail);
    EXPECT_EQ(readPlayerSettings(path).spelling, SpellingMode::Any);

    ASSERT_TRUE(writePlayerSettings(path, {SpellingMode::Table}).ok());
    EXPECT_EQ(dir.read(kPlayerSettingsFile), head + "Spelling = table\n" + tail);
    EXPECT_EQ(readPlayerSettings(path).spelling, SpellingMode::Table);
}

// The player never loses what a file held because of a choice: one that
// cannot be read is left alone, and an interrupted write leaves the old file.
TEST(WritePlayerSettings, NeverCostsTheOldFile)
{
    TempDir dir;
    // One byte over the limit is enough for the write to refuse.
    const std::string big = std::string(kMaxTextFileBytes + 1, ';');
    dir.write("big.ini", big);
    EXPECT_EQ(writePlayerSettings(dir.path("big.ini"), {SpellingMode::Any}).error().code,
              ErrorCode::TooLarge);
    EXPECT_EQ(dir.read("big.ini"), big);

    dir.write(kPlayerSettingsFile, "[typing]\nspelling=table\n");
    // The third argument here returns false; the write must then report failure and leave the
    // file's old contents in place.
    EXPECT_FALSE(writePlayerSettings(dir.path(kPlayerSettingsFile), {SpellingMode::Any}, [] {
                     return false;
                 }).ok());
    EXPECT_EQ(dir.read(kPlayerSettingsFile), "[typing]\nspelling=table\n");
}

} // namespace
} // namespace ks

namespace ks {
namespace {

// The guide, sound and window choices: each as the file spells it, or its
// default for anything the game does not know.
TEST(PlayerChoices, EachKeyOrItsDefault)
{
    // Each case pairs a file's text with a predicate that checks only the fields that case is
    // about.
    const struct
    {
        const char *file;
        std::function<bool(const PlayerSettings &)> holds;
    } cases[] = {
        {"",
         [](const PlayerSettings &s) {
             // An empty file gives every default: guides off except romaji Always, full volumes,
             // scale One, records kept, nothing pinned.
             return !s.keyboardGuide && s.romajiGuide == RomajiGuide::Always && !s.readingLine &&
                    s.guideSpelling == GuideSpelling::Table && s.effectsVolume == 100 &&
                    s.musicVolume == 100 && s.scale == WindowScale::One && s.resultRecords &&
                    s.pinnedKana.empty();
         }},
        {"[guide]\r\nkeyboard=on\r\n", [](const PlayerSettings &s) { return s.keyboardGuide; }},
        {"[guide]\r\nkeyboard=yes\r\n", [](const PlayerSettings &s) { return !s.keyboardGuide; }},
        {"[guide]\r\nromaji=After-Miss\r\n",
         [](const PlayerSettings &s) { return s.romajiGuide == RomajiGuide::AfterMiss; }},
        {"[guide]\r\nromaji=hidden ; experts\r\n",
         [](const PlayerSettings &s) { return s.romajiGuide == RomajiGuide::Hidden; }},
        {"[guide]\r\nromaji=sometimes\r\n",
         [](const PlayerSettings &s) { return s.romajiGuide == RomajiGuide::Always; }},
        {"[guide]\r\nreading=on\r\nspelling=own\r\n",
         [](const PlayerSettings &s) {
             // A `spelling` key under `[guide]` sets the guide's spelling only; the typing mode
             // stays Table.
             return s.readingLine && s.guideSpelling == GuideSpelling::Own &&
                    s.spelling == SpellingMode::Table; // [typing] is another section
         }},
        {"[sound]\r\neffects=0\r\nmusic=050\r\n",
         [](const PlayerSettings &s) { return s.effectsVolume == 0 && s.musicVolume == 50; }},
        {"[sound]\r\neffects=101\r\nmusic=-5\r\n",
         [](const PlayerSettings &s) { return s.effectsVolume == 100 && s.musicVolume == 100; }},
        {"[sound]\r\neffects=loud\r\nmusic=\r\n",
         [](const PlayerSettings &s) { return s.effectsVolume == 100 && s.musicVolume == 100; }},
        {"[sound]\r\neffects=99999999999999999999\r\n",
         [](const PlayerSettings &s) { return s.effectsVolume == 100; }},
        {"[window]\r\nscale=1.5\r\n",
         [](const PlayerSettings &s) { return s.scale == WindowScale::OneAndAHalf; }},
        {"[window]\r\nscale=2\r\n",
         [](const PlayerSettings &s) { return s.scale == WindowScale::Two; }},
        {"[window]\r\nscale=3\r\n",
         [](const PlayerSettings &s) { return s.scale == WindowScale::One; }},
        {"[results]\r\nrecords=off\r\n", [](const PlayerSettings &s) { return !s.resultRecords; }},
        {"[results]\r\nrecords=no\r\n", [](const PlayerSettings &s) { return s.resultRecords; }},
        {"[drill]\r\npinned= し\tつ  し ちゃっと\r\n",
         [](const PlayerSettings &s) {
             // Tab and repeated blanks both separate entries. The second し is kept once, and the
             // entry ちゃっと is not kept.
             return s.pinnedKana == std::vector<std::string>{"し", "つ"};
         }},
    };
    // One directory serves every case; each writes over the same file before it is read.
    TempDir dir;
    // Volumes take their digits as written (`050` is 50). Anything outside 0 to 100, empty, not a
    // number, or a twenty-digit number that overflows gives 100.
    for (const auto &c : cases) {
        // The case text is UTF-8 in the source; the helper turns it into code page 932 bytes for
        // the file.
        dir.write(kPlayerSettingsFile, test::cp932(c.file));
        EXPECT_TRUE(c.holds(readPlayerSettings(dir.path(kPlayerSettingsFile)))) << c.file;
    }
}

// A choice left at its default is not written into a file that never had
// it, so the spelling menu writes what it always wrote; a choice made is
// written, and read back the same; one made back to the default stays.
TEST(PlayerChoices, OnlyChoicesMadeAreWritten)
{
    TempDir dir;
    const std::string path = dir.path(kPlayerSettingsFile);
    dir.write(kPlayerSettingsFile, "; mine\r\n[typing]\r\nspelling=table\r\n");
    // Only the spelling differs from the defaults, so the file must gain no other section or key.
    // Exact equality checks this.
    ASSERT_TRUE(writePlayerSettings(path, PlayerSettings{SpellingMode::Any}));
    EXPECT_EQ(dir.read(kPlayerSettingsFile), "; mine\r\n[typing]\r\nspelling=any\r\n");

    // Every choice other than spelling is moved off its default so the round trip tests each one.
    PlayerSettings chosen;
    chosen.keyboardGuide = true;
    chosen.romajiGuide = RomajiGuide::AfterMiss;
    chosen.readingLine = true;
    chosen.guideSpelling = GuideSpelling::Own;
    chosen.effectsVolume = 35;
    chosen.musicVolume = 0;
    chosen.scale = WindowScale::Two;
    chosen.resultRecords = false;
    chosen.pinnedKana = {"つ", "しゃ"};
    ASSERT_TRUE(writePlayerSettings(path, chosen));
    const PlayerSettings back = readPlayerSettings(path);
    EXPECT_TRUE(back.keyboardGuide);
    EXPECT_EQ(back.romajiGuide, RomajiGuide::AfterMiss);
    EXPECT_TRUE(back.readingLine);
    EXPECT_EQ(back.guideSpelling, GuideSpelling::Own);
    EXPECT_EQ(back.effectsVolume, 35);
    EXPECT_EQ(back.musicVolume, 0);
    EXPECT_EQ(back.scale, WindowScale::Two);
    EXPECT_FALSE(back.resultRecords);
    EXPECT_EQ(back.pinnedKana, chosen.pinnedKana);

    // Writing the defaults after choices were made writes the default values rather than removing
    // the lines.
    ASSERT_TRUE(writePlayerSettings(path, PlayerSettings{}));
    const std::string reset = dir.read(kPlayerSettingsFile);
    EXPECT_NE(reset.find("keyboard=off"), std::string::npos) << reset;
    EXPECT_NE(reset.find("effects=100"), std::string::npos) << reset;
    // The CRLF in the search text makes sure the scale is `1`, not `1.5`.
    EXPECT_NE(reset.find("scale=1\r\n"), std::string::npos) << reset;
}

} // namespace
} // namespace ks
