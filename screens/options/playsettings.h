#pragma once

#include "core/playersettings.h"
#include "screens/screennames.h"
#include "shell/screen.h"

#include <array>

namespace ks {

// プレイ設定: the player's own choices, kept in keystorm.ini: the spelling,
// the keyboard and romaji guides, the reading line, the guide's spelling,
// the two volumes and the window's size. Keyboard alone: Tab from group to
// group, the arrows within one, Space on a check box, Return is OK (or the
// focused button), Esc and the title bar's close are Cancel. A volume
// changed is heard at once; Cancel puts the old ones back.
class PlaySettings final : public Screen
{
public:
    explicit PlaySettings(ScreenHost &host) : Screen(host, ScreenName::PlaySettings) {}

    void Form_Load() override;
    void Form_Unload() override;
    void Form_KeyDown(int &keyCode, int shift) override;

protected:
    void createControls() override;

private:
    // The choices as the controls show them.
    PlayerSettings chosen() const;
    void show(const PlayerSettings &settings);
    void showVolume(Label *label, const Slider *slider);
    void EffectVol_Change();
    void MusicVol_Change();
    void Ok_Click();
    void No_Click();

    std::array<RadioButton *, 2> Spelling = {};
    CheckBox *KeyGuide = nullptr;
    std::array<RadioButton *, 3> RomaGuide = {};
    CheckBox *Reading = nullptr;
    CheckBox *Records = nullptr; // the strip under each result
    std::array<RadioButton *, 2> GuideSpell = {};
    Slider *EffectVol = nullptr;
    Label *EffectPct = nullptr;
    Slider *MusicVol = nullptr;
    Label *MusicPct = nullptr;
    std::array<RadioButton *, 3> Scale = {};
    Button *Ok = nullptr;
    Button *No = nullptr;
    SoundPlayer *Sample = nullptr;
    SoundPlayer *Ongaku = nullptr;

    // As read at load: what Cancel leaves, and what OK writes the rest of.
    PlayerSettings loaded;
    bool saved = false;
};

} // namespace ks
