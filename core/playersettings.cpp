/*
 * Maps PlayerSettings to and from INI keys. Each named choice is a Choice of section, key and
 * spellings, volumes are digit strings in the sound section, and pinned kana are one
 * blank-separated line. Reading leaves a field at its default whenever its text is missing or
 * unknown. Writing goes through setValue and skips keys the file never had when their value is the
 * default. The load, read and write functions wrap this around readIniFile and writeIniFile, and
 * only a missing file counts as empty.
 */
#include "playersettings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace ks {

namespace {

// A choice among named values: its place in the file and how each value is
// written. Adding a choice is one more of these and a line in each direction
// below.
template <typename T, std::size_t N> struct Choice
{
    std::string_view section;
    std::string_view key;
    std::array<std::pair<std::string_view, T>, N> values; // the first is written for nothing else
};

// putChosen takes values.front() as the default, so each Choice lists first the value
// PlayerSettings starts with, such as "on" for records.
constexpr Choice<SpellingMode, 2> kSpelling{
    "typing", "spelling", {{{"table", SpellingMode::Table}, {"any", SpellingMode::Any}}}};
constexpr Choice<bool, 2> kKeyboardGuide{"guide", "keyboard", {{{"off", false}, {"on", true}}}};
constexpr Choice<RomajiGuide, 3> kRomajiGuide{"guide",
                                              "romaji",
                                              {{{"always", RomajiGuide::Always},
                                                {"after-miss", RomajiGuide::AfterMiss},
                                                {"hidden", RomajiGuide::Hidden}}}};
constexpr Choice<bool, 2> kReadingLine{"guide", "reading", {{{"off", false}, {"on", true}}}};
constexpr Choice<GuideSpelling, 2> kGuideSpelling{
    "guide", "spelling", {{{"table", GuideSpelling::Table}, {"own", GuideSpelling::Own}}}};
constexpr Choice<bool, 2> kResultRecords{"results", "records", {{{"on", true}, {"off", false}}}};
constexpr Choice<WindowScale, 3> kScale{
    "window",
    "scale",
    {{{"1", WindowScale::One}, {"1.5", WindowScale::OneAndAHalf}, {"2", WindowScale::Two}}}};

// A volume: a key of [sound] holding a whole percent.
struct Volume
{
    std::string_view key;
};
constexpr Volume kEffectsVolume{"effects"};
constexpr Volume kMusicVolume{"music"};
constexpr int kFullVolume = 100;

bool sameWord(std::string_view a, std::string_view b)
{
    // Compares ASCII case only, and lengths must be equal: "ON" and "On" match "on".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

template <typename T, std::size_t N>
void read(const IniFile &file, const Choice<T, N> &choice, T &out)
{
    const std::optional<std::string> value = file.value(choice.section, choice.key);
    if (!value)
        return;
    // A value no name matches leaves out unchanged, so a misspelled choice keeps its default.
    for (const auto &[name, meaning] : choice.values) {
        if (sameWord(*value, name)) {
            out = meaning;
            return;
        }
    }
}

void read(const IniFile &file, Volume volume, int &out)
{
    const std::optional<std::string> value = file.value("sound", volume.key);
    // Only one to three ASCII digits get past this check, so std::stoi cannot throw or overflow.
    // "80" gives 80, "150" passes here but fails the next test and keeps the default, and "1000"
    // or "-5" never reach stoi.
    if (!value || value->empty() || value->size() > 3 ||
        !std::all_of(value->begin(), value->end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return;
    const int percent = std::stoi(*value);
    if (percent <= kFullVolume)
        out = percent;
}

// A choice the file never had, left at its default, is not written.
bool unasked(const IniFile &file, std::string_view section, std::string_view key, bool isDefault)
{
    // Returns false once the key exists, so a default is written over an existing line rather than
    // leaving it stale.
    return isDefault && !file.value(section, key);
}

Result<void> put(IniFile &file, Volume volume, int percent)
{
    if (unasked(file, "sound", volume.key, percent == kFullVolume))
        return {};
    // Clamping keeps a written volume in 0 to 100, the range read accepts back: 130 is written as
    // 100.
    return file.setValue("sound", volume.key, std::to_string(std::clamp(percent, 0, kFullVolume)));
}

template <typename T, std::size_t N>
Result<void> putChosen(IniFile &file, const Choice<T, N> &choice, T value)
{
    if (unasked(file, choice.section, choice.key, value == choice.values.front().second))
        return {};
    return put(file, choice, value);
}

template <typename T, std::size_t N>
Result<void> put(IniFile &file, const Choice<T, N> &choice, T value)
{
    for (const auto &[name, meaning] : choice.values) {
        if (meaning == value)
            return file.setValue(choice.section, choice.key, name);
    }
    // A value with no name falls back to the first name, so some name is always written.
    return file.setValue(choice.section, choice.key, choice.values.front().first);
}

// Blank-separated, each kept once; a word of over a few characters is no
// kana of the table and is passed by.
std::vector<std::string> pinnedKanaOf(std::string_view text)
{
    constexpr std::size_t kLongestKana = 9; // the table's longest, three kana of UTF-8
    std::vector<std::string> kana;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        const std::string word(text.substr(start, end - start));
        // Over-long words and repeats are skipped: "し つ し" gives {し, つ}. Each kana here is 3
        // bytes, so a four-kana word of 12 bytes is dropped.
        if (word.size() <= kLongestKana && std::find(kana.begin(), kana.end(), word) == kana.end())
            kana.push_back(word);
        at = end;
    }
    return kana;
}

Result<void> putPinned(IniFile &file, const PlayerSettings &settings)
{
    // With no pinned kana and no pinned key, nothing is written. An existing key is cleared to an
    // empty value.
    if (unasked(file, "drill", "pinned", settings.pinnedKana.empty()))
        return {};
    std::string text;
    for (const std::string &kana : settings.pinnedKana)
        text += (text.empty() ? "" : " ") + kana;
    return file.setValue("drill", "pinned", text);
}

} // namespace

PlayerSettings playerSettingsFrom(const IniFile &file)
{
    PlayerSettings settings;
    read(file, kSpelling, settings.spelling);
    read(file, kKeyboardGuide, settings.keyboardGuide);
    read(file, kRomajiGuide, settings.romajiGuide);
    read(file, kReadingLine, settings.readingLine);
    read(file, kGuideSpelling, settings.guideSpelling);
    read(file, kEffectsVolume, settings.effectsVolume);
    read(file, kMusicVolume, settings.musicVolume);
    read(file, kScale, settings.scale);
    read(file, kResultRecords, settings.resultRecords);
    settings.pinnedKana = pinnedKanaOf(file.value("drill", "pinned").value_or(std::string()));
    // Any text is taken as is; a missing key gives an empty string, meaning there is nothing to
    // tell.
    settings.recordsMovedAside = file.value("records", "moved_aside").value_or(std::string());
    return settings;
}

Result<void> putPlayerSettings(IniFile &file, const PlayerSettings &settings)
{
    // Every put in the list runs, in order, before any result is checked, and the loop returns the
    // first failure, so later keys may already be set in file. kSpelling uses put directly, so
    // spelling is written even into a file that never had it.
    for (Result<void> written :
         {put(file, kSpelling, settings.spelling),
          putChosen(file, kKeyboardGuide, settings.keyboardGuide),
          putChosen(file, kRomajiGuide, settings.romajiGuide),
          putChosen(file, kReadingLine, settings.readingLine),
          putChosen(file, kGuideSpelling, settings.guideSpelling),
          put(file, kEffectsVolume, settings.effectsVolume),
          put(file, kMusicVolume, settings.musicVolume), putChosen(file, kScale, settings.scale),
          putChosen(file, kResultRecords, settings.resultRecords), putPinned(file, settings)}) {
        if (!written)
            return written;
    }
    // Nothing to tell writes nothing: a file that never had the key keeps
    // not having it.
    if (settings.recordsMovedAside.empty() && !file.value("records", "moved_aside"))
        return {};
    return file.setValue("records", "moved_aside", settings.recordsMovedAside);
}

Result<PlayerSettings> loadPlayerSettings(const std::string &path)
{
    const Result<IniFile> file = readIniFile(path);
    // Only NotFound becomes the defaults; a file that is too large or unreadable passes its error
    // up.
    if (!file && file.error().code != ErrorCode::NotFound)
        return file.error();
    return file ? playerSettingsFrom(*file) : PlayerSettings{};
}

PlayerSettings readPlayerSettings(const std::string &path)
{
    const Result<PlayerSettings> settings = loadPlayerSettings(path);
    return settings ? *settings : PlayerSettings{};
}

Result<void> writePlayerSettings(const std::string &path, const PlayerSettings &settings,
                                 const std::function<bool()> &beforeCommit)
{
    Result<IniFile> file = readIniFile(path);
    if (!file && file.error().code != ErrorCode::NotFound)
        return file.error();
    IniFile updated = file ? std::move(*file) : IniFile{};
    if (Result<void> stored = putPlayerSettings(updated, settings); !stored)
        return stored.error();
    return writeIniFile(path, updated, beforeCommit);
}

} // namespace ks
