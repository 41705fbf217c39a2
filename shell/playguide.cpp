/*
 * Keeps a play screen's guides in step with the matcher: the romaji guide state, the guide strip,
 * a pause timer and a key-flash timer. load must run first, since it sets the strip and timer
 * pointers that every other method uses. After that, problemUp starts each problem, judged follows
 * each key, and paused and flashOver answer the two timers' ticks. When the player chose their own
 * spellings, those used on each finished problem are learnt, and keepOwnSpellings writes them out
 * at the end.
 */
#include "playguide.h"

#include "controls.h"
#include "guidestrip.h"
#include "keyboardsettings.h"
#include "screen.h"
#include "services.h"

#include "core/imeromaji.h"

namespace ks {

int PlayGuide::load(Services &services, const PlayerSettings &choices, GuideStrip &strip,
                    TimerControl *pause, TimerControl &flash)
{
    m_strip = &strip;
    m_pause = pause;
    m_flash = &flash;
    m_state = RomajiGuideState(choices.romajiGuide);
    // Spellings are learnt only when any spelling is accepted and the guide is set to the player's
    // own.
    m_learn = choices.spelling == SpellingMode::Any && choices.guideSpelling == GuideSpelling::Own;
    m_own.clear();
    m_ownChanged = false;
    m_choicesPath = services.appDir.playerFile(kPlayerSettingsFile);
    if (m_learn) {
        // A file that cannot be read was told of with the choices; the
        // guide then starts from the table's spellings and keeps them.
        Result<OwnSpellings> own = readOwnSpellings(m_choicesPath);
        // If the read fails, learning stays off, so ownSpellings returns null and keepOwnSpellings
        // never writes.
        if (own)
            m_own = std::move(*own);
        else
            m_learn = false;
    }
    if (pause) {
        pause->setInterval(kGuidePauseMs);
        pause->setEnabled(false);
    }
    flash.setInterval(kKeyFlashMs);
    flash.setEnabled(false);
    strip.configure(choices.keyboardGuide, choices.readingLine,
                    keyboardKindFor(services.keyboard.xkbLayouts(), services.keyboard.locale()));
    const int height = GuideStrip::heightFor(choices.keyboardGuide, choices.readingLine);
    const QRect playArea = Screen::playArea();
    // QRect's bottom is inclusive, so a play area at 0,0 that is 480 high has bottom 479, and the
    // strip starts at y 480.
    strip.setGeometry(playArea.left(), playArea.bottom() + 1, playArea.width(), height);
    strip.raise();
    return height;
}

const OwnSpellings *PlayGuide::ownSpellings() const
{
    // Null while not learning, which covers both the player's choice and a failed read in load.
    return m_learn ? &m_own : nullptr;
}

void PlayGuide::problemUp(const ProblemMatcher &matcher, const KanaProblem *problem)
{
    // The state is reset before the first guide of the new problem is shown or the pause is armed.
    m_state.newProblem();
    std::vector<QString> pieces;
    if (problem) {
        for (const KanaUnit &unit : *problem)
            pieces.push_back(QString::fromStdString(hiraganaText(unit.kana)));
    }
    m_strip->setReading(std::move(pieces), 0);
    m_strip->showNext(matcher.guide());
    armPause();
}

void PlayGuide::judged(const ProblemMatcher &matcher, KeyOutcome outcome, char32_t typed)
{
    switch (outcome) {
    case KeyOutcome::KeyWrong:
        wrongLetter(typed);
        // A wrong key flashes first, then the state is told the player needs the romaji.
        m_state.needed(matcher);
        break;
    case KeyOutcome::KeyAdvanced:
        m_state.advanced(matcher);
        armPause();
        break;
    case KeyOutcome::KeyCompleted:
        m_state.advanced(matcher);
        stopPause();
        if (m_learn)
            m_ownChanged = learnSpellings(m_own, matcher.spellingsUsed()) || m_ownChanged;
        break;
    }
    m_strip->showNext(matcher.guide());
    m_strip->markReading(matcher.unitIndex());
}

void PlayGuide::paused(const ProblemMatcher &matcher)
{
    stopPause();
    m_state.needed(matcher);
}

void PlayGuide::flashOver()
{
    m_flash->setEnabled(false);
    m_strip->endFlash();
}

void PlayGuide::lightLetters(std::u32string_view letters)
{
    m_strip->showLetters(letters);
}

void PlayGuide::wrongLetter(char32_t typed)
{
    m_strip->flashWrong(typed);
    m_flash->setEnabled(false);
    // The flash timer is switched off before it is switched on, as armPause does for the pause
    // timer.
    m_flash->setEnabled(true);
}

QString PlayGuide::romaji(const ProblemMatcher &matcher) const
{
    const std::string_view shown = m_state.shown(matcher);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

void PlayGuide::armPause()
{
    // Every right key starts the pause anew.
    stopPause();
    if (m_pause)
        m_pause->setEnabled(m_state.waitsForPause());
}

void PlayGuide::stopPause()
{
    if (m_pause)
        m_pause->setEnabled(false);
}

void PlayGuide::keepOwnSpellings()
{
    if (!m_ownChanged)
        return;
    // Not written is only not remembered: the guide falls back to the
    // table's spellings, and play is the same.
    (void)writeOwnSpellings(m_choicesPath, m_own);
    // The flag is cleared even after a failed write, so the next write waits for new spellings.
    m_ownChanged = false;
}

} // namespace ks
