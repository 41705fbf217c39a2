#pragma once

#include "core/keyboardlayout.h"
#include "core/ownspelling.h"
#include "core/playersettings.h"
#include "core/problemmatcher.h"
#include "core/romajiguide.h"

#include <QString>

#include <string>

namespace ks {

// How long a wrong key stays flashed on the keyboard, in milliseconds.
inline constexpr int kKeyFlashMs = 250;

class GuideStrip;
class TimerControl;
struct Services;

// A play screen's guides as the player chose them: what its romaji label
// shows, the strip under the play area (the reading and the keyboard), and
// the player's own spellings, learnt as the problems are finished. The
// screen owns the controls and timers; this keeps them in step.
class PlayGuide
{
public:
    // How the guides show for one visit of the screen: the strip goes under
    // the 640 × 480 play area, on the keyboard the desktop reports. Returns
    // the strip's height in pixels, which the screen's client grows by: 0
    // with every choice at its default.
    // pause: the timer for a pause, none on a screen without a romaji guide.
    int load(Services &services, const PlayerSettings &choices, GuideStrip &strip,
             TimerControl *pause, TimerControl &flash);

    // The spellings the matcher's guide prefers, when the player asked for them.
    const OwnSpellings *ownSpellings() const;

    // A problem is up (problem: its kana, for the reading line).
    void problemUp(const ProblemMatcher &matcher, const KanaProblem *problem);
    // After the matcher judged a key.
    void judged(const ProblemMatcher &matcher, KeyOutcome outcome, char32_t typed);
    // The pause timer's tick: the player stopped.
    void paused(const ProblemMatcher &matcher);
    // The flash timer's tick.
    void flashOver();
    // The keys of the letters to shoot: any of them may be next.
    void lightLetters(std::u32string_view letters);
    // A key that hit nothing, flashed on the keyboard.
    void wrongLetter(char32_t typed);

    // What the romaji label shows now.
    QString romaji(const ProblemMatcher &matcher) const;

    // The spellings learnt this visit, written once it ends; nothing when
    // none changed.
    void keepOwnSpellings();

private:
    void armPause();
    void stopPause();

    GuideStrip *m_strip = nullptr;
    TimerControl *m_pause = nullptr;
    TimerControl *m_flash = nullptr;
    RomajiGuideState m_state;
    bool m_learn = false;
    OwnSpellings m_own;
    bool m_ownChanged = false;
    std::string m_choicesPath;
};

} // namespace ks
