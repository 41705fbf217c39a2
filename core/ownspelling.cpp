/*
 * Keeps the player's last-used romaji per hiragana in the own-spelling section. ownSpellingsFrom
 * and readOwnSpellings load it, learnSpellings merges a finished problem's spellings, and
 * writeOwnSpellings sets each one into the existing file before writing. The same two checks guard
 * loading and learning, so only hiragana mapped to printable ASCII is kept.
 */
#include "ownspelling.h"

#include "utf8.h"

#include <algorithm>

namespace ks {

namespace {

bool isHiraganaText(std::string_view text)
{
    if (text.empty() || !isValidUtf8(text))
        return false;
    while (!text.empty()) {
        const Utf8Char c = firstUtf8Char(text);
        // Only U+3041 to U+3096 pass, so katakana, "ー" or "、" anywhere makes the whole text fail.
        if (c.code < U'\u3041' || c.code > U'\u3096')
            return false;
        text.remove_prefix(c.bytes);
    }
    return true;
}

bool isRomaji(std::string_view text)
{
    // An empty spelling passes, which is how "っ=" is kept.
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

} // namespace

OwnSpellings ownSpellingsFrom(const IniFile &file)
{
    OwnSpellings own;
    for (auto &[kana, romaji] : file.entries(kOwnSpellingSection)) {
        if (own.size() == kMaxOwnSpellings)
            break;
        if (isHiraganaText(kana) && isRomaji(romaji))
            own.emplace(std::move(kana), std::move(romaji));
    }
    return own;
}

bool learnSpellings(OwnSpellings &own, const std::vector<UsedSpelling> &used)
{
    bool changed = false;
    for (const UsedSpelling &spelling : used) {
        if (!isHiraganaText(spelling.kana) || !isRomaji(spelling.romaji))
            continue;
        const auto found = own.find(spelling.kana);
        if (found != own.end()) {
            // Once changed is true it stays true, and a spelling equal to the stored one changes
            // nothing. When the table is full, a new kana is dropped without reporting a change.
            changed = changed || found->second != spelling.romaji;
            found->second = spelling.romaji;
        } else if (own.size() < kMaxOwnSpellings) {
            own.emplace(spelling.kana, spelling.romaji);
            changed = true;
        }
    }
    return changed;
}

Result<OwnSpellings> readOwnSpellings(const std::string &path)
{
    const Result<IniFile> file = readIniFile(path);
    if (!file && file.error().code != ErrorCode::NotFound)
        return file.error();
    return file ? ownSpellingsFrom(*file) : OwnSpellings{};
}

Result<void> writeOwnSpellings(const std::string &path, const OwnSpellings &own)
{
    Result<IniFile> file = readIniFile(path);
    if (!file && file.error().code != ErrorCode::NotFound)
        return file.error();
    IniFile updated = file ? std::move(*file) : IniFile{};
    for (const auto &[kana, romaji] : own) {
        // A setValue failure returns before writing, so the file on disk is untouched.
        if (Result<void> set = updated.setValue(kOwnSpellingSection, kana, romaji); !set)
            return set.error();
    }
    return writeIniFile(path, updated);
}

} // namespace ks
