#pragma once

#include "inifile.h"
#include "result.h"
#include "spellingmatcher.h"

#include <string>
#include <vector>

namespace ks {

// The spellings a player used last, kept in keystorm.ini beside the choices:
//
//   [own-spelling]
//   し=si
//   しゃ=sya
//   っ=           ; typed by doubling the next consonant, as the table does
//
// Only hiragana keys with printable ASCII spellings are read: a hand-edited
// line the guide could not use is passed by, and never written back changed.
inline constexpr const char *kOwnSpellingSection = "own-spelling";
// More kana than any table holds: a file past it is not the game's own.
inline constexpr std::size_t kMaxOwnSpellings = 1024;

OwnSpellings ownSpellingsFrom(const IniFile &file);

// Takes the spellings of a finished problem; true when one changed.
bool learnSpellings(OwnSpellings &own, const std::vector<UsedSpelling> &used);

// Reads the file at path: a missing one has no spellings; one that cannot be
// read is its error.
Result<OwnSpellings> readOwnSpellings(const std::string &path);

// Writes every spelling into the file at path, keeping everything else it
// holds, atomically. A file that is there but cannot be read is left alone.
Result<void> writeOwnSpellings(const std::string &path, const OwnSpellings &own);

} // namespace ks
