#pragma once

#include "result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

// Several players on one computer: every player but the first has a folder
// of their own under players/ in the player's folder, named as the player
// named the profile. The first player's files stay where they always were.
inline constexpr std::string_view kPlayersFolder = "players";
// Deleted profiles are moved here, under players/, never removed.
inline constexpr std::string_view kDeletedProfilesFolder = "deleted";
inline constexpr std::size_t kMaxProfileNameCharacters = 32;

// Why a name cannot be a profile's.
enum class ProfileNameFault
{
    Empty,
    TooLong,          // over kMaxProfileNameCharacters characters
    NotText,          // not valid UTF-8
    Separator,        // "/" or "\"
    DotsOnly,         // "." or ".." (and any name of dots alone)
    ControlCharacter, // a tab, a line break, any C0 or C1 control or DEL
    EdgeBlank,        // a blank at either end, which a player would not see
    Reserved,         // the folder deleted profiles are moved to
    Taken,            // another profile's, in any case of its Latin letters
};

// The rule a profile's name follows, so that it makes a safe folder name
// on any disk: 1 to 32 characters of Japanese or Latin text, no "/" or "\",
// not dots alone, no control character, no blank at either end, and not
// another profile's name when Latin letters (ASCII or full-width) are
// compared without case, since a case-blind disk would give both one folder.
// others: the names of the other profiles (a renamed profile's own name is
// not among them).
std::optional<ProfileNameFault> profileNameFault(std::string_view name,
                                                 std::span<const std::string> others);

// The profiles' folders in playersFolder, by name in byte order; entries
// that are not folders, or not names a profile may have, are passed by.
std::vector<std::string> listProfileFolders(const std::string &playersFolder);

// Moves a profile's folder into playersFolder/deleted/, as NAME, or as
// NAME-<unixMs> when a deleted profile of that name is already there. The
// path it was moved to; CannotMake or WriteFailed when it could not be.
Result<std::string> moveProfileAside(const std::string &playersFolder, std::string_view name,
                                     std::int64_t unixMs);

} // namespace ks
