/*
 * Reads and rewrites the player's settings file as SettingsLines, and turns its music entries into
 * file paths through the app directory. The write methods take the settings by value, change that
 * copy and write all its lines back, so the caller's copy stays as it was. The static text helpers
 * build the messages that name this file for the error boxes.
 */
#include "settingsfile.h"

#include "fileproblem.h"
#include "random.h"

#include "core/settings.h"

namespace ks {

Result<SettingsLines> SettingsFile::read(std::size_t capacity) const
{
    // A read error is passed on as it is; only lines that were read get parsed.
    Result<std::vector<std::string>> lines =
        readSettings(m_dir.playerFile(kSettingsFile), capacity);
    if (!lines)
        return lines.error();
    return SettingsLines::fromLines(*lines);
}

Result<void> SettingsFile::writeHighScore(SettingsLines settings, int course, int score) const
{
    settings.setHighScore(course, score);
    // Writes go to playerFileToWrite, while reads come from playerFile.
    return writeSettings(m_dir.playerFileToWrite(kSettingsFile), settings.lines());
}

Result<void> SettingsFile::writeOptions(SettingsLines settings,
                                        const std::array<QString, 6> &musicBoxes,
                                        bool resetScores) const
{
    // A reset puts both high scores back to their fixed starting values before the music boxes are
    // stored.
    if (resetScores) {
        settings.highScore30 = "100";
        settings.highScore60 = "200";
    }
    for (std::size_t i = 0; i < musicBoxes.size(); ++i) {
        const QString &box = musicBoxes[i];
        // An empty box is stored as the kNoMusic marker rather than as a blank line.
        settings.music[i] = box.isEmpty() ? kNoMusic : box.toStdString();
    }
    return writeSettings(m_dir.playerFileToWrite(kSettingsFile), settings.lines());
}

QString SettingsFile::pickMusic(const SettingsLines &settings, RandomSource &random) const
{
    const std::vector<std::string> music = settings.musicSlots();
    const int count = static_cast<int>(music.size());
    // With no music slots, the empty path means no music is played.
    if (count == 0)
        return {};
    // The result of choose is shifted to a 1-based entry, and the line below turns it back into a
    // 0-based index.
    const int entry = choose(random, count - 1) + 1;
    return musicPath(music[static_cast<std::size_t>(entry - 1)]);
}

QString SettingsFile::firstMusic(const SettingsLines &settings) const
{
    const std::vector<std::string> music = settings.musicSlots();
    return music.empty() ? QString() : musicPath(music.front());
}

QString SettingsFile::endingMusic(const SettingsLines &settings) const
{
    // An ending set to kNoMusic gives an empty path instead of being resolved as a file name.
    if (settings.endingMusic() == kNoMusic)
        return {};
    return musicPath(settings.endingMusic());
}

QString SettingsFile::musicPath(const std::string &line) const
{
    return QString::fromStdString(m_dir.resolve(line));
}

QString SettingsFile::readProblem(const Error &error)
{
    return fileProblemText(QStringLiteral("設定ファイル（settei.dat）"), error);
}

QString SettingsFile::readFailureText(const Error &error)
{
    return fileProblemBackToMenuText(QStringLiteral("設定ファイル（settei.dat）"), error);
}

QString SettingsFile::highScoreWriteFailureText(const Error &)
{
    return QStringLiteral("設定ファイル（settei.dat）にハイスコアを保存できませんでした。"
                          "前のファイルはそのまま残っています。");
}

} // namespace ks
