/*
 * Builds and runs the プレイ設定 dialog. createControls lays out the grouped radio buttons, check
 * boxes, two volume sliders and the OK and Cancel buttons. Form_Load reads the player's choices
 * into loaded and puts them on the controls through show, and chosen reads them back. Moving a
 * slider sets that sound role's gain at once and plays a sample. OK writes chosen() and sets
 * saved, and Form_Unload then sets both gains from chosen() if saved, else from loaded.
 */
#include "playsettings.h"

#include "shell/dialogs.h"
#include "shell/playerchoices.h"
#include "shell/screenhost.h"
#include "shell/settingsfile.h"
#include "shell/soundservice.h"
#include "shell/units.h"

namespace ks {

namespace {

// The layout is drawn in pixels.
constexpr QRect px(int x, int y, int w, int h)
{
    // All four values are scaled by the same kTwipsPerPixel factor, so a rectangle given in pixels
    // keeps its shape in the units the controls are placed in.
    return {x * kTwipsPerPixel, y * kTwipsPerPixel, w * kTwipsPerPixel, h * kTwipsPerPixel};
}

// Every frame starts at x 8, so 8 + 586 = 594 leaves the same 8-pixel margin on the right of the
// 602-pixel client width.
constexpr int kFrameWidth = 586;

} // namespace

void PlaySettings::createControls()
{
    setCaption(QStringLiteral("プレイ設定"));
    setBorder(Border::Dialog);
    setClientSize(602 * kTwipsPerPixel, 526 * kTwipsPerPixel);

    // Frames share the left edge and width and differ only in top and height. The tops 6, 62, 118,
    // 174, 230 step by 56, which is a 50-high frame plus a 6 gap, and the 80-high volume frame at
    // 286 ends at 366, 6 above the next one at 372.
    const auto frame = [this](const QString &name, int top, int height, const QString &title) {
        auto *f = add<Frame>(name, px(8, top, kFrameWidth, height));
        f->setTitle(title);
        return f;
    };
    // Items fill buttons in order from index 0, and that same index is the control's index in add.
    // The array must have at least as many slots as there are items, because operator[] does no
    // bounds check.
    const auto radios = [this](auto &buttons, const QString &name, Frame *parent,
                               std::initializer_list<std::pair<int, QString>> items) {
        int i = 0;
        for (const auto &[left, text] : items) {
            // Each button sits 20 down inside its frame at the item's own left offset, so the
            // offsets listed in a call must leave room between neighbours.
            buttons[static_cast<std::size_t>(i)] =
                add<RadioButton>(name, i, px(left, 20, 250, 22), parent);
            buttons[static_cast<std::size_t>(i)]->setText(text);
            ++i;
        }
    };

    Frame *spelling = frame(QStringLiteral("Frame1"), 6, 50, QStringLiteral("入力のつづり"));
    radios(
        Spelling, QStringLiteral("Spelling"), spelling,
        {{16, QStringLiteral("ローマ字表のつづりだけ")}, {290, QStringLiteral("どのつづりでも")}});

    Frame *keyboard = frame(QStringLiteral("Frame2"), 62, 50, QStringLiteral("キーボードガイド"));
    KeyGuide = add<CheckBox>(QStringLiteral("KeyGuide"), px(16, 20, 540, 22), keyboard);
    KeyGuide->setText(QStringLiteral("プレイ画面の下に、次に打つキーと指を示すキーボードを出す"));

    Frame *romaji = frame(QStringLiteral("Frame3"), 118, 50, QStringLiteral("ローマ字ガイド"));
    radios(RomaGuide, QStringLiteral("RomaGuide"), romaji,
           {{16, QStringLiteral("いつも出す")},
            {150, QStringLiteral("ミスか1.5秒止まったときだけ")},
            {420, QStringLiteral("出さない")}});
    // The middle romaji-guide button holds the longest of the three texts, so its width is set
    // apart from the other two.
    RomaGuide[1]->resize(260, RomaGuide[1]->height());

    Frame *reading = frame(QStringLiteral("Frame4"), 174, 50, QStringLiteral("かなの読み"));
    Reading = add<CheckBox>(QStringLiteral("Reading"), px(16, 20, 540, 22), reading);
    Reading->setText(QStringLiteral("問題の読みをひらがなで出す（打ったところに印）"));

    Frame *own = frame(QStringLiteral("Frame5"), 230, 50,
                       QStringLiteral("ガイドのつづり（どのつづりでも、のとき）"));
    radios(GuideSpell, QStringLiteral("GuideSpell"), own,
           {{16, QStringLiteral("ローマ字表のつづり")},
            {290, QStringLiteral("自分が前に打ったつづり")}});

    Frame *volume = frame(QStringLiteral("Frame6"), 286, 80, QStringLiteral("音量"));
    // The label and the slider are returned through different paths: the percent label comes out
    // through the reference argument, and the slider is the return value. A step of 5 and a page
    // of 25 on the 0–100 range mean four PageUp presses run the full scale.
    const auto volumeRow = [&](int top, const QString &name, const QString &title,
                               Label *&percent) {
        addLabel({name + QStringLiteral("Label"), px(16, top, 70, 22)}, title, {9}, volume);
        auto *slider = add<Slider>(name, px(90, top, 400, 22), volume);
        slider->setRange(0, 100);
        slider->setSingleStep(5);
        slider->setPageStep(25);
        percent = addLabel({name + QStringLiteral("Pct"), px(500, top, 70, 22)}, QString(),
                           {9, false, Qt::black, QColor(), Align::Right}, volume);
        return slider;
    };
    EffectVol = volumeRow(22, QStringLiteral("EffectVol"), QStringLiteral("効果音"), EffectPct);
    MusicVol = volumeRow(50, QStringLiteral("MusicVol"), QStringLiteral("音楽"), MusicPct);

    Frame *size = frame(QStringLiteral("Frame7"), 372, 50, QStringLiteral("ウィンドウの大きさ"));
    radios(Scale, QStringLiteral("Scale"), size,
           {{16, QStringLiteral("1倍")},
            {100, QStringLiteral("1.5倍")},
            {184, QStringLiteral("2倍")}});
    for (RadioButton *button : Scale)
        button->resize(80, button->height());
    addLabel({QStringLiteral("ScaleNote"), px(270, 20, 300, 22)},
             QStringLiteral("次に起動したときから変わります。"), {9}, size);

    Frame *results = frame(QStringLiteral("Frame8"), 428, 50, QStringLiteral("結果"));
    Records = add<CheckBox>(QStringLiteral("Records"), px(16, 20, 560, 22), results);
    Records->setText(QStringLiteral("結果の下に、今までの記録との比べと苦手を出す（Rでもう一度）"));

    Ok = add<Button>(QStringLiteral("Ok"), px(390, 490, 96, 28));
    Ok->setText(QStringLiteral("OK"));
    No = add<Button>(QStringLiteral("No"), px(496, 490, 98, 28));
    No->setText(QStringLiteral("キャンセル"));
    onClick(Ok, [this] { Ok_Click(); });
    onClick(No, [this] { No_Click(); });
    onChange(EffectVol, [this] { EffectVol_Change(); });
    onChange(MusicVol, [this] { MusicVol_Change(); });

    Sample = addSoundPlayer(QStringLiteral("Sample"));
    Ongaku = addSoundPlayer(QStringLiteral("Ongaku"), SoundRole::Music);
}

void PlaySettings::Form_Load()
{
    // This is cleared at each load, so an OK in an earlier opening cannot make Form_Unload keep
    // volumes that were only tried this time.
    saved = false;
    loaded = readPlayerChoices(host(), window());
    show(loaded);
    // The samples: the shot every play screen fires, and the first play music.
    Sample->setFileName(QString::fromStdString(appDir().path("practice\\standard\\gun.wav")));
    Sample->open();
    const SettingsFile settings(appDir());
    // If the settings file cannot be read, the music player gets no file and no message is shown.
    if (const Result<SettingsLines> lines = settings.read(kSettingsCapacityWide); lines) {
        Ongaku->setFileName(settings.firstMusic(*lines));
        Ongaku->open();
    }
    // Focus starts on whichever spelling button is checked, which puts the arrow keys in the first
    // group.
    Spelling[loaded.spelling == SpellingMode::Any ? 1 : 0]->setFocus();
}

void PlaySettings::show(const PlayerSettings &settings)
{
    // Any maps to index 1 and every other mode to 0, the same mapping that chosen reads back on
    // its own line.
    Spelling[settings.spelling == SpellingMode::Any ? 1 : 0]->setChecked(true);
    KeyGuide->setValue(settings.keyboardGuide ? 1 : 0);
    // The enum's value is used as the button index, so the order of items in the radios call must
    // follow the enum's order. chosen casts the index back the same way.
    RomaGuide[static_cast<std::size_t>(settings.romajiGuide)]->setChecked(true);
    Reading->setValue(settings.readingLine ? 1 : 0);
    Records->setValue(settings.resultRecords ? 1 : 0);
    GuideSpell[static_cast<std::size_t>(settings.guideSpelling)]->setChecked(true);
    // Set before the handlers can hear it: loading is no change.
    const QSignalBlocker effects(EffectVol);
    const QSignalBlocker music(MusicVol);
    EffectVol->setValue(settings.effectsVolume);
    MusicVol->setValue(settings.musicVolume);
    // The change handlers are blocked at this point, so the percent labels have to be filled in
    // here.
    showVolume(EffectPct, EffectVol);
    showVolume(MusicPct, MusicVol);
    Scale[static_cast<std::size_t>(settings.scale)]->setChecked(true);
}

PlayerSettings PlaySettings::chosen() const
{
    // Starting from loaded keeps any field that has no control on this dialog as it was read.
    PlayerSettings settings = loaded;
    settings.spelling = Spelling[1]->isChecked() ? SpellingMode::Any : SpellingMode::Table;
    settings.keyboardGuide = KeyGuide->value() == 1;
    // If no button is checked, the value from loaded stands.
    for (std::size_t i = 0; i < RomaGuide.size(); ++i) {
        if (RomaGuide[i]->isChecked())
            settings.romajiGuide = static_cast<RomajiGuide>(i);
    }
    settings.readingLine = Reading->value() == 1;
    settings.resultRecords = Records->value() == 1;
    settings.guideSpelling = GuideSpell[1]->isChecked() ? GuideSpelling::Own : GuideSpelling::Table;
    settings.effectsVolume = EffectVol->value();
    settings.musicVolume = MusicVol->value();
    for (std::size_t i = 0; i < Scale.size(); ++i) {
        if (Scale[i]->isChecked())
            settings.scale = static_cast<WindowScale>(i);
    }
    return settings;
}

void PlaySettings::showVolume(Label *label, const Slider *slider)
{
    // A slider at 35 shows "35%".
    label->setCaption(QStringLiteral("%1%").arg(slider->value()));
}

void PlaySettings::EffectVol_Change()
{
    showVolume(EffectPct, EffectVol);
    // The new gain applies before the sample restarts, so each step of a drag plays the shot from
    // its start at the volume just chosen.
    services().sound.setGain(SoundRole::Effect, EffectVol->value());
    Sample->restart();
}

void PlaySettings::MusicVol_Change()
{
    showVolume(MusicPct, MusicVol);
    services().sound.setGain(SoundRole::Music, MusicVol->value());
    // The tune goes on from where it is, at the new volume.
    Ongaku->play();
}

void PlaySettings::Form_KeyDown(int &keyCode, int)
{
    // The key code is set to 0 before acting, so the caller sees the key as handled.
    if (keyCode == KeyCode::Escape) {
        keyCode = 0;
        No_Click();
    } else if (keyCode == KeyCode::Return) {
        keyCode = 0;
        // Return on キャンセル cancels; on any other control it is OK.
        if (window()->focusWidget() == No)
            No_Click();
        else
            Ok_Click();
    }
}

void PlaySettings::Ok_Click()
{
    const Result<void> written =
        writePlayerSettings(appDir().playerFile(kPlayerSettingsFile), chosen());
    // The dialog stays open and saved stays false, so the volumes the player tried are still
    // undone if they cancel afterwards.
    if (!written) {
        // The old file stays whole, and so does the dialog.
        services().dialogs.message(
            window(),
            QStringLiteral("設定ファイル（keystorm.ini）に保存できませんでした。"
                           "前のファイルはそのまま残っています。"),
            {});
        return;
    }
    // Form_Unload reads this flag to choose between chosen() and loaded, so it must be set before
    // unload.
    saved = true;
    host().unload(*this);
}

void PlaySettings::No_Click()
{
    // Cancel leaves saved false, so the volumes from loaded are put back.
    host().unload(*this);
}

void PlaySettings::Form_Unload()
{
    // The preview music stops before the gains change.
    Ongaku->stop();
    // A volume tried and not kept is put back as it was.
    const PlayerSettings kept = saved ? chosen() : loaded;
    services().sound.setGain(SoundRole::Effect, kept.effectsVolume);
    services().sound.setGain(SoundRole::Music, kept.musicVolume);
}

} // namespace ks
