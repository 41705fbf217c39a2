#include "core/profiles.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ks {
namespace {

using test::TempDir;

std::string repeated(const char *text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Japanese and Latin names of up to 32 characters are a profile's; what
// would not make a safe folder, or would share one on a case-blind disk, is
// refused with its reason.
TEST(ProfileNames, TheRuleAndItsReasons)
{
    const std::vector<std::string> others = {"Taro", "ＫＥＮ", "はなこ"};
    const struct
    {
        std::string name;
        std::optional<ProfileNameFault> fault;
    } cases[] = {
        {"さくら", std::nullopt},
        {"3年2組 山田", std::nullopt},
        {"Hanako_2", std::nullopt},
        {repeated("あ", 32), std::nullopt},
        {repeated("あ", 33), ProfileNameFault::TooLong},
        {repeated("a", 33), ProfileNameFault::TooLong},
        {"", ProfileNameFault::Empty},
        {"a/b", ProfileNameFault::Separator},
        {"a\\b", ProfileNameFault::Separator},
        {"..", ProfileNameFault::DotsOnly},
        {".", ProfileNameFault::DotsOnly},
        {"..a", std::nullopt},
        {"a\tb", ProfileNameFault::ControlCharacter},
        {"a\nb", ProfileNameFault::ControlCharacter},
        {"a\x7f", ProfileNameFault::ControlCharacter},
        {"\xC2\x85x", ProfileNameFault::ControlCharacter}, // NEL, a C1 control
        {" taro", ProfileNameFault::EdgeBlank},
        {"はな　", ProfileNameFault::EdgeBlank},
        {"\xff\xfe", ProfileNameFault::NotText},
        {"deleted", ProfileNameFault::Reserved},
        {"DELETED", ProfileNameFault::Reserved},
        {"taro", ProfileNameFault::Taken},
        {"TARO", ProfileNameFault::Taken},
        {"Ken", std::nullopt}, // full-width ＫＥＮ is another folder name
        {"ｋｅｎ", ProfileNameFault::Taken},
        {"はなこ", ProfileNameFault::Taken},
        {"ハナコ", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(profileNameFault(c.name, others), c.fault) << c.name;
}

// The profiles are the folders of fitting names; files, links and the
// deleted profiles' folder are not.
TEST(ProfileFolders, OnlyFoldersWithAProfilesName)
{
    TempDir dir;
    namespace fs = std::filesystem;
    for (const char *name :
         {"players/はなこ", "players/Taro", "players/deleted/old", "players/ spaced"})
        fs::create_directories(dir.path(name));
    dir.write("players/notes.txt", "x");
    fs::create_directory_symlink(dir.path("players/Taro"), dir.path("players/link"));
    EXPECT_EQ(listProfileFolders(dir.path("players")),
              (std::vector<std::string>{"Taro", "はなこ"}));
    EXPECT_TRUE(listProfileFolders(dir.path("nowhere")).empty());
}

// Deleting moves the folder whole into deleted/, a second of the same name
// beside the first, never over it.
TEST(ProfileFolders, ADeletedProfileIsMovedAsideWhole)
{
    TempDir dir;
    namespace fs = std::filesystem;
    for (int round = 0; round < 2; ++round) {
        fs::create_directories(dir.path("players/はなこ/practice"));
        dir.write("players/はなこ/settei.dat", round == 0 ? "first" : "second");
        const Result<std::string> moved = moveProfileAside(dir.path("players"), "はなこ", 1234);
        ASSERT_TRUE(moved);
        EXPECT_FALSE(fs::exists(dir.path("players/はなこ")));
        EXPECT_EQ(*moved,
                  dir.path(round == 0 ? "players/deleted/はなこ" : "players/deleted/はなこ-1234"));
        EXPECT_TRUE(fs::is_directory(*moved + "/practice"));
    }
    EXPECT_EQ(dir.read("players/deleted/はなこ/settei.dat"), "first");
    EXPECT_EQ(dir.read("players/deleted/はなこ-1234/settei.dat"), "second");
    EXPECT_FALSE(moveProfileAside(dir.path("players"), "いない", 1));
}

} // namespace
} // namespace ks
