/*
 * Checks, lists and retires the folders of player profiles under the players folder.
 * profileNameFault holds the one rule for names. listProfileFolders applies it to each folder it
 * finds, passing the names accepted so far, so a case variant of an earlier name is dropped.
 * moveProfileAside moves a folder into the deleted folder, a name the rule keeps profiles from
 * taking. Names are compared after foldedLatin, which lowers only ASCII and full-width Latin
 * capitals.
 */
#include "profiles.h"

#include "utf8.h"

#include <algorithm>
#include <filesystem>

namespace ks {

namespace {

namespace fs = std::filesystem;

// Latin letters folded to one case, ASCII and full-width alike; every other
// character as it is.
std::u32string foldedLatin(std::string_view name)
{
    std::u32string folded;
    for (std::size_t at = 0; at < name.size();) {
        const Utf8Char c = firstUtf8Char(name.substr(at));
        char32_t code = c.code;
        // Full-width capitals sit in one block just as ASCII ones do, so one offset lowers them:
        // "ＫＥＮ" and "ｋｅｎ" fold alike, but neither folds to "ken".
        if (code >= U'A' && code <= U'Z')
            code += U'a' - U'A';
        else if (code >= U'Ａ' && code <= U'Ｚ')
            code += U'ａ' - U'Ａ';
        folded.push_back(code);
        // Advancing by at least one byte keeps the loop moving even if a character comes back as
        // zero bytes long.
        at += std::max<std::size_t>(c.bytes, 1);
    }
    return folded;
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isBlank(char32_t c)
{
    return c == U' ' || c == U'　';
}

} // namespace

std::optional<ProfileNameFault> profileNameFault(std::string_view name,
                                                 std::span<const std::string> others)
{
    // Empty is ruled out first, and the UTF-8 check comes before anything decodes, so folded has
    // at least one character and front() and back() below are valid.
    if (name.empty())
        return ProfileNameFault::Empty;
    if (!isValidUtf8(name))
        return ProfileNameFault::NotText;
    if (utf8Length(name) > kMaxProfileNameCharacters)
        return ProfileNameFault::TooLong;
    const std::u32string folded = foldedLatin(name);
    if (std::any_of(folded.begin(), folded.end(), isControl))
        return ProfileNameFault::ControlCharacter;
    if (folded.find_first_of(U"/\\") != std::u32string::npos)
        return ProfileNameFault::Separator;
    // A name of dots alone, such as "." or "...", has no other character, so the search finds
    // none.
    if (folded.find_first_not_of(U'.') == std::u32string::npos)
        return ProfileNameFault::DotsOnly;
    if (isBlank(folded.front()) || isBlank(folded.back()))
        return ProfileNameFault::EdgeBlank;
    // Compared folded, so "Deleted" or "DELETED" is reserved too.
    if (folded == foldedLatin(kDeletedProfilesFolder))
        return ProfileNameFault::Reserved;
    for (const std::string &other : others) {
        if (foldedLatin(other) == folded)
            return ProfileNameFault::Taken;
    }
    return std::nullopt;
}

std::vector<std::string> listProfileFolders(const std::string &playersFolder)
{
    std::vector<std::string> names;
    std::error_code error;
    // A missing or unreadable folder sets error and ends the loop, giving an empty or partial list
    // rather than a failure.
    for (fs::directory_iterator it(playersFolder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kind;
        // is_directory follows links, so links to folders are passed by separately; an error on
        // either check leaves the entry out.
        if (!it->is_directory(kind) || it->is_symlink(kind))
            continue;
        std::string name = it->path().filename().string();
        // Checked against the names kept so far, so of two folders differing only in Latin case,
        // the one met first in directory order is kept; "deleted" itself fails as Reserved.
        if (!profileNameFault(name, names))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

Result<std::string> moveProfileAside(const std::string &playersFolder, std::string_view name,
                                     std::int64_t unixMs)
{
    const fs::path from = fs::path(playersFolder) / fs::path(std::string(name));
    const fs::path deleted =
        fs::path(playersFolder) / fs::path(std::string(kDeletedProfilesFolder));
    std::error_code error;
    // create_directories succeeds when the folder is already there; the is_directory check catches
    // a file of that name.
    fs::create_directories(deleted, error);
    if (error || !fs::is_directory(deleted, error))
        return Error{ErrorCode::CannotMake, deleted.string()};
    fs::path to = deleted / fs::path(std::string(name));
    // is_symlink also catches a link whose target is gone, which exists reports as absent. For
    // example, "Ann" with unixMs 12345 goes to deleted/Ann-12345.
    if (fs::exists(to, error) || fs::is_symlink(to, error))
        to = deleted / fs::path(std::string(name) + "-" + std::to_string(unixMs));
    // A rename within one folder's tree: the profile is whole in one place
    // or the other, never half moved.
    fs::rename(from, to, error);
    if (error)
        return Error{ErrorCode::WriteFailed, from.string()};
    return to.string();
}

} // namespace ks
