/*
 * Runs the practice screen: a selection page that steps through the drill and the practice files
 * showing each one's header, and a play page that runs the chosen problems against a countdown.
 * Form_Load resets the visit's state and calls loadSettingsAndFiles; from there Return calls
 * prepareRun, which checks everything before swapping the panels, and a second Return calls
 * startRun. During the run, timers take turns on the shared Stage: Timer1 raises the target and
 * opens typing, judge handles each key, problemFinished breaks the target, and Matot2 puts up the
 * next problem or ends the run. Form_Unload hands the run to the records and opens the result
 * screen or the title screen.
 */
#include "fileload.h"

#include "core/items.h"
#include "core/playersettings.h"
#include "core/problemfile.h"
#include "core/romajimatcher.h"
#include "core/settings.h"
#include "core/textfile.h"
#include "shell/dialogs.h"
#include "shell/fileproblem.h"
#include "screens/practice/kekka.h"
#include "shell/playerchoices.h"
#include "shell/playsounds.h"
#include "shell/random.h"
#include "shell/records/keeprun.h"
#include "shell/records/runreport.h"
#include "shell/screenhost.h"
#include "shell/settingsfile.h"
#include "shell/units.h"
#include "core/utf8.h"

#include <algorithm>
#include <filesystem>

namespace ks {

namespace {

// Cells of the target sheet.
constexpr int kTargetPutUp = 0;
constexpr int kTargetRising = 1;
constexpr int kTargetReady = 2;
constexpr int kTargetHit = 3;
constexpr int kTargetMissed = 4;
constexpr int kTargetBroken = 5;
// prepareRun cuts mato 2 by 4, so its cells run 0 to 7; these seven names use cells 0 to 6.
constexpr int kTargetWaiting = 6;

// The instructor's comments: the welcome and the run's first lines, then
// four lines for a player on pace and four for one behind it.
constexpr std::size_t kWelcome = 0;
constexpr std::size_t kPressReturn = 1;
constexpr std::size_t kRunStarts = 2;
// loadSettingsAndFiles writes the eight pace lines from kOnPace on, so kBehind must stay kOnPace +
// 4; slots 3 to 10, and those past 18 in the 51-entry array, stay empty.
constexpr int kOnPace = 11;
constexpr int kBehind = 15;

// Returned when the folder lists no file at all; Form_Load shows it once the notice of skipped
// files is closed.
const QString kNoFiles = QStringLiteral("練習問題ファイルが見付かりません。");
// fail() shows this for every trouble found after loading, whether a file cannot be read, a file
// cannot be played, or a key is pressed on a page with nothing loaded.
const QString kBadFile = QStringLiteral("問題が見付からないか、不正な問題ファイルがあります。");

QString fromUtf8(std::string_view text)
{
    // The length is passed with the data, so the view need not end in a NUL.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The files the list does without, in one box: those that cannot be read
// by name (the first few, then how many more), and how many a folder of
// more than the list holds left out.
QString listNoticeText(const std::vector<PracticeFileList::Skipped> &skipped, std::size_t leftOut)
{
    // With seven skipped files, five are named, one line tells of the other two, and the plural
    // closing line follows.
    constexpr std::size_t kNamed = 5;
    QStringList lines;
    for (std::size_t i = 0; i < skipped.size() && i < kNamed; ++i) {
        const std::string &path = skipped[i].path;
        // When the path has no '/', rfind gives npos, and npos + 1 wraps to 0, so the whole path
        // is shown.
        const QString name = fromUtf8(shownText(path.substr(path.rfind('/') + 1)));
        lines << fileProblemText(QStringLiteral("練習問題ファイル「%1」").arg(name),
                                 skipped[i].error);
    }
    if (skipped.size() > kNamed)
        lines
            << QStringLiteral("ほかに %1 個のファイルも読めません。").arg(skipped.size() - kNamed);
    if (!skipped.empty())
        lines << (skipped.size() == 1 ? QStringLiteral("このファイルは一覧から外しました。")
                                      : QStringLiteral("これらのファイルは一覧から外しました。"));
    if (leftOut > 0)
        lines << QStringLiteral("練習問題ファイルが多すぎるので、名前の順に %1 個までを一覧にして、"
                                "残りの %2 個は外しました。")
                     .arg(kMaxListedPracticeFiles)
                     .arg(leftOut);
    // This returns empty when nothing was skipped or left out; Form_Load calls it only when one of
    // the two is not empty.
    return lines.join('\n');
}

} // namespace

void FileLoad::createControls()
{
    setGameScreen(QStringLiteral("練習問題"));
    AssetStore &assets = services().assets;

    // The selection page.
    Panel1 = add<Panel>(QStringLiteral("Panel1"), {0, 0, 9600, 7200});
    // Both pages are full size; only one is in view at a time, and the other is parked below the
    // client area (see Form_Load and prepareRun).
    Panel1->setBackColor(Qt::black);
    addImage({QStringLiteral("Picture1"), {360, 360, 3195, 5400}},
             assets.picture(QStringLiteral("mika_portrait")), Panel1);
    Label2 = addBubble({QStringLiteral("Shape1"), 0, {3840, 120, 5295, 1335}},
                       {QStringLiteral("Label2"), 0, {3960, 240, 5055, 1095}}, 12, true, Panel1);
    LabNum = addLabel({QStringLiteral("LabNum"), {6240, 1680, 1095, 375}}, QString(),
                      {15.75, true, HouseColour::Green, QColor(), Align::Center}, Panel1);
    addImage({QStringLiteral("Image1"), 1, {5880, 1680, 270, 270}},
             assets.picture(QStringLiteral("arrow_small_left")), Panel1);
    addImage({QStringLiteral("Image1"), 0, {7440, 1680, 270, 270}},
             assets.picture(QStringLiteral("arrow_small_right")), Panel1);
    LabTitle = addLabel({QStringLiteral("LabTitle"), {3480, 2280, 6135, 615}}, QString(),
                        {24, false, HouseColour::Green, QColor(), Align::Center}, Panel1);
    // The three captions over the level bar, each with its left edge and a colour value that is
    // handed to bgrColor.
    const struct
    {
        const char *caption;
        int left;
        unsigned colour;
    } scale[3] = {
        {"Easy", 4440, 0x0080FF80}, {"Noamal", 6120, 0x008080FF}, {"Hard", 8400, 0x000000FF}};
    for (int i = 0; i < 3; ++i) {
        addLabel({QStringLiteral("Label1"), i, {scale[i].left, 3120, 855, 255}},
                 QString::fromLatin1(scale[i].caption), {9, false, bgrColor(scale[i].colour)},
                 Panel1);
    }
    // Built at the full bar width that showHeader clamps any level to.
    Level = add<Panel>(QStringLiteral("Level"), {4440, 3360, 4575, 495}, Panel1);
    Level->setPicture(assets.picture(QStringLiteral("level_bar")));
    LabKazu = addLabel({QStringLiteral("LabKazu"), {3720, 3960, 2175, 495}}, QString(),
                       {18, false, HouseColour::Green}, Panel1);
    LabTime = addLabel({QStringLiteral("LabTime"), {6000, 3960, 3615, 495}}, QString(),
                       {18, false, HouseColour::Green}, Panel1);
    LabSakusya = addLabel({QStringLiteral("LabSakusya"), {3720, 4560, 5895, 495}}, QString(),
                          {20.25, true, HouseColour::Green, QColor(), Align::Center}, Panel1);
    // A player's own file may have any title and author: shown whole.
    LabTitle->setOverflow(Overflow::Whole);
    LabSakusya->setOverflow(Overflow::Whole);
    Ongaku = addSoundPlayer(QStringLiteral("Ongaku"), SoundRole::Music);
    Gunsound = addSoundPlayer(QStringLiteral("Gunsound"));
    Setsound = addSoundPlayer(QStringLiteral("Setsound"));
    Misssound = addSoundPlayer(QStringLiteral("Misssound"));
    Brakesound = addSoundPlayer(QStringLiteral("Brakesound"));

    // The play page.
    Panel2 = add<Panel>(QStringLiteral("Panel2"), {0, 0, 9600, 7200});
    Panel2->setBackColor(Qt::black);
    Kao = add<Image>(QStringLiteral("Kao"), {240, 240, 2250, 2250}, Panel2);
    Label3 = addBubble({QStringLiteral("Shape2"), {3120, 600, 6015, 615}},
                       {QStringLiteral("Label3"), {3240, 720, 5775, 375}}, 12, false, Panel2);
    const LabelStyle heading{24, false, Qt::white};
    const LabelStyle unit{27.75, false, Qt::white};
    const LabelStyle counter{27.75, false, HouseColour::Green, QColor(), Align::Right};
    addLabel({QStringLiteral("Label4"), 2, {120, 2520, 2295, 495}}, QStringLiteral("残り問題数"),
             heading, Panel2);
    LMondai = addLabel({QStringLiteral("LMondai"), {1635, 3120, 765, 495}}, QStringLiteral("0"),
                       counter, Panel2);
    addLabel({QStringLiteral("Label4"), 3, {2400, 3120, 495, 495}}, QStringLiteral("問"), unit,
             Panel2);
    addLabel({QStringLiteral("Label4"), 0, {6840, 2520, 1815, 495}}, QStringLiteral("残り時間"),
             heading, Panel2);
    LZikan = addLabel({QStringLiteral("LZikan"), {7680, 3120, 975, 555}}, QStringLiteral("000"),
                      counter, Panel2);
    addLabel({QStringLiteral("Label4"), 1, {8760, 3120, 615, 495}}, QStringLiteral("秒"), unit,
             Panel2);
    MatoP = add<Panel>(QStringLiteral("MatoP"), {3600, 1920, 3015, 4455}, Panel2);
    MatoP->setBackColor(Qt::black);
    Picture2 = add<Panel>(QStringLiteral("Picture2"), {0, 4440, 9600, 1215}, Panel2);
    Picture2->setBackColor(Qt::black);
    // Timer1 shows it when a problem opens for typing, and problemFinished hides it again.
    Picture2->hide();
    Mondai = addLabel({QStringLiteral("Mondai"), {0, 0, 9600, 375}}, QString(),
                      {18, false, Qt::white, Qt::black, Align::Center}, Picture2);
    Alufabet = addLabel({QStringLiteral("Alufabet"), {0, 480, 9600, 660}}, QString(),
                        {15.75, true, Qt::white, Qt::black, Align::Center}, Picture2);
    Mondai->setOverflow(Overflow::Whole);
    Alufabet->setOverflow(Overflow::Guide);
    // Holds the dismayed face for a wrong key; it lies below the window's edge.
    Image3 = addImage({QStringLiteral("Image3"), {7800, 7320, 1875, 1875}},
                      assets.picture(QStringLiteral("mika_dismayed")));
    // The instructor's face frames; cell 0 is the resting face that prepareRun and MisTime_Timer
    // put back.
    PCmika = assets.sheet(QStringLiteral("PCmika"), 2, 4);

    // Each timer is switched on by a step of the run: Timer1, Atime and Mtimer in startRun; LimitT
    // once typing opens; Matot2 after a break; MatoT and MisTime after keys.
    Timer1 = addTimer(QStringLiteral("Timer1"), 100, false, [this] { Timer1_Timer(); });
    LimitT = addTimer(QStringLiteral("LimitT"), 1000, false, [this] { LimitT_Timer(); });
    Matot2 = addTimer(QStringLiteral("Matot2"), 500, false, [this] { Matot2_Timer(); });
    MatoT = addTimer(QStringLiteral("MatoT"), 50, false, [this] { MatoT_Timer(); });
    Mtimer = addTimer(QStringLiteral("Mtimer"), 3000, false, [this] { Mtimer_Timer(); });
    Atime = addTimer(QStringLiteral("Atime"), 1000, false, [this] { Atime_Timer(); });
    MisTime = addTimer(QStringLiteral("MisTime"), 2000, false, [this] { MisTime_Timer(); });
    // It starts with no height, at the bottom edge; Form_Load grows the client area by whatever
    // strip height the guide reports.
    Guide = add<GuideStrip>(QStringLiteral("Guide"), {0, 7200, 9600, 0});
    GuideT = addTimer(QStringLiteral("GuideT"), kGuidePauseMs, false, [this] { GuideT_Timer(); });
    KeyFlash = addTimer(QStringLiteral("KeyFlash"), kKeyFlashMs, false,
                        [this] { m_run.guide.flashOver(); });
}

// ---------------------------------------------------------------- the selection page

void FileLoad::Form_Load()
{
    // The last file or drill played must be taken out before m_shared is reset on the next line,
    // or playAgain would have nothing to replay.
    std::optional<PracticeShared::Played> again;
    if (m_shared.again)
        again = std::move(m_shared.played);
    m_shared = PracticeShared();
    m_run = {};
    const PlayerSettings choices = readPlayerChoices(host(), window());
    m_run.spelling = choices.spelling;
    m_run.pinnedKana = choices.pinnedKana;
    // load returns the strip's height in pixels, which is turned into twips so that the window
    // holds the play area plus the strip.
    const int strip = m_run.guide.load(services(), choices, *Guide, GuideT, *KeyFlash);
    setClientSize(9600, 7200 + strip * kTwipsPerPixel);
    Panel1->setGeometry(playArea());
    // The play page waits below the visible area until prepareRun swaps the two pages.
    Panel2->move(0, client()->height());

    // The screen stays up as far as it got: Left, Right and Return then tell
    // the player there is nothing to play, and Esc leaves. (Without the romaji
    // table a file would play with nothing to type.)
    const QString loadProblem = loadSettingsAndFiles();
    // loaded becomes true only on an empty message; Form_KeyDown checks it before any key that
    // would read or play a file.
    m_run.loaded = loadProblem.isEmpty();
    // loadProblem is captured by value because the lambda may run later, as the callback of the
    // notice box.
    const auto tellNoFiles = [this, loadProblem] {
        if (!m_run.loaded)
            services().dialogs.message(window(), loadProblem, {});
    };
    // A replay goes straight to the play page only when there is nothing to tell; otherwise the
    // notice is shown and the player chooses again.
    if (again && m_run.loaded && m_run.skippedFiles.empty() && m_run.leftOutFiles == 0) {
        playAgain(*again);
        return;
    }
    // Files the list does without are named once, and the others are played.
    if (m_run.skippedFiles.empty() && m_run.leftOutFiles == 0)
        tellNoFiles();
    else
        services().dialogs.message(window(), listNoticeText(m_run.skippedFiles, m_run.leftOutFiles),
                                   tellNoFiles);
}

QString FileLoad::loadSettingsAndFiles()
{
    const SettingsFile settings(appDir());
    // On a failed read the method returns before anything else is loaded, so loaded stays false.
    Result<SettingsLines> lines = settings.read(kSettingsCapacityWide);
    if (!lines)
        return SettingsFile::readProblem(lines.error());
    settingsLines = std::move(*lines);

    // The last listed music is never picked when there are several: the
    // ending music closes the list.
    RandomSource &random = services().random;
    openPickedMusic(*Ongaku, settings, settingsLines, random);
    // The clock seed is set after the music pick, so the drill seed and the pace comments drawn
    // later come from it.
    random.seedFromClock();

    // Cleared on every load, so that no caption left from a previous visit survives in the array.
    comments = {};
    comments[kWelcome] =
        QStringLiteral("練習問題のコーナーへようこそ。左右のカーソルキーで問題ファイルを"
                       "選択後、リターンキーで決定して下さい。");
    comments[kPressReturn] = QStringLiteral("リターンキーでスタートです。");
    comments[kRunStarts] = QStringLiteral("打ちまくって下さい。");
    const char *paceLines[] = {"その調子です。",           "いい感じ。がんばって！！",
                               "上手いですねぇ。",         "打って打って打って打って打って。",
                               "まだまだあきらめないで。", "もっと急いで下さい。",
                               "ペースを上げて。",         "いーそーいーでーーーーーーー。"};
    // These fill indices 11 to 18: the first four are the on-pace lines, the last four the behind
    // lines.
    for (std::size_t i = 0; i < 8; ++i)
        comments[kOnPace + i] = QString::fromUtf8(paceLines[i]);
    Label2->setCaption(comments[kWelcome]);

    PracticeFileList list = listPracticeFiles(appDir());
    m_run.fileNames = std::move(list.paths);
    m_run.skippedFiles = std::move(list.skipped);
    m_run.leftOutFiles = list.leftOut;
    // The skipped and left-out lists are already stored, so Form_Load still names them before this
    // message.
    if (m_run.fileNames.empty())
        return kNoFiles;
    // Listed a moment ago, so gone or changed since.
    if (!readSelectedFile())
        return fileProblemText(QStringLiteral("練習問題ファイル"), Error{});
    // A play without the romaji table would have nothing to type, so a missing or bad table stops
    // the load.
    Result<RomajiTable> table = loadRomajiTableForPlay(appDir().playerFile(kRomajiTableFile));
    if (!table)
        return fileProblemText(QStringLiteral("ローマ字表（roumazi.dat）"), table.error());
    romajiTable = std::move(*table);
    // Only whether the drill is listed is decided here; readDrill builds the drill when the page
    // first steps onto it.
    m_run.drillListed = drillOffered(appDir());
    // This shows the header of file 1, the first page the player sees.
    showHeader();
    return {};
}

bool FileLoad::readSelectedFile()
{
    // Index 0 is the drill; the files are numbered from 1.
    if (drillSelected())
        return readDrill();
    const int index = m_run.selectedFile - 1;
    if (index < 0 || index >= static_cast<int>(m_run.fileNames.size()))
        return false;
    // A failed read leaves problemItems as they were; the callers then close the screen.
    Result<std::vector<std::string>> items =
        ReadProblemItems(m_run.fileNames[static_cast<std::size_t>(index)], kPracticeItemCapacity);
    if (!items)
        return false;
    m_run.problemItems = std::move(*items);
    return true;
}

// The same file (read again: it may have been edited meanwhile) or the same
// drill, up on the play page and waiting for Return. A file gone since is
// told as a broken one.
void FileLoad::playAgain(const PracticeShared::Played &played)
{
    // The drill is reused as it is, not made again, so the replay has the same words.
    if (played.drill) {
        m_run.drill = played.drill;
        m_run.selectedFile = 0;
    } else {
        // The path is looked up in the freshly built list, so a file renamed or moved since is
        // treated as broken.
        const auto found = std::find(m_run.fileNames.begin(), m_run.fileNames.end(), played.path);
        if (found == m_run.fileNames.end()) {
            fail();
            return;
        }
        // One is added because selectedFile counts files from 1.
        m_run.selectedFile = static_cast<qint16>(found - m_run.fileNames.begin() + 1);
    }
    if (!readSelectedFile()) {
        fail();
        return;
    }
    showHeader();
    // On success the play page is up, with Stage set to Prepared, waiting for the Return that
    // calls startRun.
    if (!prepareRun())
        fail();
}

// Made once a visit, so stepping past it and back shows the same drill.
bool FileLoad::readDrill()
{
    if (!m_run.drill) {
        // The seed is random.next() scaled by 4294967296 and cast to 32 bits.
        const auto seed = static_cast<std::uint32_t>(services().random.next() * 4294967296.0);
        Result<PracticeDrill> drill =
            makePracticeDrill(services().records, appDir(), romajiTable, m_run.pinnedKana, seed);
        if (!drill) {
            // The error is shown and the screen closes here, and false is returned, so
            // Form_KeyDown does not call fail() as well.
            tellAndClose(fileProblemText(QStringLiteral("苦手克服ドリルの単語（words.dat）"),
                                         drill.error()));
            return false;
        }
        m_run.drill = std::move(*drill);
    }
    // This is a copy, so the drill is kept whole for a step back to it and for the replay record.
    m_run.problemItems = m_run.drill->items;
    return true;
}

std::string FileLoad::selectedPath() const
{
    // The drill has no file of its own; this path is only handed to confirmPracticeFile and kept
    // in played.path.
    if (drillSelected())
        return appDir().path("practice/drill.ksd");
    // Precondition: selectedFile is between 1 and the number of files.
    return m_run.fileNames[static_cast<std::size_t>(m_run.selectedFile - 1)];
}

// Left and Right go round the list: the drill first, then the files.
void FileLoad::step(int keyCode)
{
    // Example with the drill listed and three files: Left from 0 goes to 3, and Right from 3 goes
    // back to 0; without the drill, Right from 3 goes to 1.
    const int first = m_run.drillListed ? 0 : 1;
    const int last = static_cast<int>(m_run.fileNames.size());
    int selected = m_run.selectedFile;
    if (keyCode == KeyCode::Left)
        selected = selected == first ? last : selected - 1;
    else
        selected = selected == last ? first : selected + 1;
    m_run.selectedFile = static_cast<qint16>(selected);
}

void FileLoad::showHeader()
{
    const PracticeHeader header = practiceHeader(m_run.problemItems);
    // Shown, for example, as "2/5" for the second of five files.
    LabNum->setCaption(
        drillSelected()
            ? QStringLiteral("ドリル")
            : QStringLiteral("%1/%2").arg(m_run.selectedFile).arg(m_run.fileNames.size()));
    LabTitle->setCaption(fromUtf8(shownText(header.title)));
    // The bar is clipped to its design width whatever level a file claims.
    Level->resize(std::clamp(levelBarWidth(numberValue(header.level)), 0, twips(4575)),
                  Level->height());
    LabTime->setCaption(QStringLiteral("制限時間　") + fromUtf8(shownText(header.timeLimit)) +
                        QStringLiteral("秒"));
    LabKazu->setCaption(QStringLiteral("問題数　") + fromUtf8(shownText(header.problems)) +
                        QStringLiteral("問"));
    LabSakusya->setCaption(fromUtf8(shownText(header.author)));
}

void FileLoad::fail()
{
    tellAndClose(kBadFile);
}

void FileLoad::Form_KeyDown(int &keyCode, int)
{
    // Stage decides what a key does: on the selection page it steps or starts, while Prepared only
    // Return counts, and Esc works at every stage.
    if (m_shared.Stage == PracticeStage::Selecting) {
        const bool choosing =
            keyCode == KeyCode::Left || keyCode == KeyCode::Right || keyCode == KeyCode::Return;
        // With nothing loaded, every choosing key closes the screen with kBadFile.
        if (choosing && !m_run.loaded) {
            fail();
            return;
        }
        switch (keyCode) {
        case KeyCode::Left:
        case KeyCode::Right:
            step(keyCode);
            // The newly selected entry is read at once, so the header always matches what Return
            // will play.
            if (!readSelectedFile()) {
                // The drill has told its own trouble.
                if (!drillSelected())
                    fail();
                return;
            }
            showHeader();
            break;
        case KeyCode::Return:
            if (!prepareRun()) {
                fail();
                return;
            }
            break;
        default:
            break;
        }
    } else if (m_shared.Stage == PracticeStage::Prepared && keyCode == KeyCode::Return) {
        // keyCode is a reference, so the caller gets 0 back for this Return.
        keyCode = 0;
        startRun();
    }
    // Esc also leaves in the middle of a run; Form_Unload then keeps the run as abandoned.
    if (keyCode == KeyCode::Escape)
        host().unload(*this);
}

void FileLoad::Form_Unload()
{
    // Only these two stages lead to the result screen; any other stage leads to the Kidou screen.
    const bool ended =
        m_shared.Stage == PracticeStage::Done || m_shared.Stage == PracticeStage::TimeUp;
    // A run left with Esc is kept as abandoned; one never started is none.
    if (m_run.log) {
        if (ended) {
            // The end is recorded as Finished or TimeUp, together with the verdict word that Kekka
            // computes from the shared counts.
            m_run.log->finish(m_shared.Stage == PracticeStage::Done ? RunEnd::Finished
                                                                    : RunEnd::TimeUp,
                              services().clock.now(), std::nullopt, Kekka::verdictWord(m_shared));
            // The report is stored in m_shared for the result screen to read.
            m_shared.report = reportRun(services().records, *m_run.log);
            // What was played is kept, so that a later visit with again set can replay it through
            // playAgain.
            m_shared.played = {selectedPath(),
                               drillSelected() ? m_run.drill : std::optional<PracticeDrill>()};
        }
        // This runs for ended and abandoned runs alike; a run never started has no log and is
        // skipped.
        keepRun(services().records, services().dialogs, appDir(), *m_run.log);
    }
    m_run.guide.keepOwnSpellings();
    host().show(ended ? ScreenName::Kekka : ScreenName::Kidou);
}

void FileLoad::writeVariables(StateWriter &out) const
{
    // Stage is written as its integer value, next to the miss and key counts.
    out.add(name() + QStringLiteral(".Stage"), QString::number(static_cast<int>(m_shared.Stage)));
    out.add(name() + QStringLiteral(".Miss"), QString::number(m_shared.Miss));
    out.add(name() + QStringLiteral(".Tipe"), QString::number(m_shared.Tipe));
}

// ---------------------------------------------------------------- the play page

// Everything that can fail is tried before the page changes, so the
// selection page stays behind the message that says so.
bool FileLoad::prepareRun()
{
    Result<PlayablePractice> playable =
        confirmPracticeFile(m_run.problemItems, romajiTable, selectedPath(), appDir());
    if (!playable)
        return false;
    const QString folder = fromUtf8(playable->assetFolder);
    // The target image comes from the file's asset folder; a picture that cannot be loaded stops
    // the run before the page changes.
    const Picture target = services().assets.loadPicture(folder + QStringLiteral("target.bmp"));
    if (target.isNull())
        return false;
    // The pointer stays valid until the end of the method, because playable lives that long; the
    // moves below empty its vectors.
    PracticeProblems *problems = &playable->problems;

    // From here on nothing fails, so the pages are swapped.
    Panel1->move(0, client()->height());
    Panel2->setGeometry(playArea());
    // The romaji line's font changes only when the items give a size.
    if (const std::optional<double> points = romajiLinePoints(m_run.problemItems))
        Alufabet->setFontPoints(*points, true);
    m_run.problemsLeft = problems->problemsToPlay;
    m_run.seconds = problems->timeLimit;
    LMondai->setCaption(QString::number(m_run.problemsLeft));
    LZikan->setCaption(QString::number(m_run.seconds));

    mato = SpriteSheet(target, 2, 4);
    openEffects({Gunsound, Setsound, Misssound, Brakesound}, folder);

    showTarget(kTargetWaiting);
    Kao->setPicture(PCmika.cell(0));
    m_shared.Stage = PracticeStage::Prepared;

    m_run.displayTexts = std::move(problems->displayTexts);
    m_run.problems = std::move(problems->kanaProblems);
    m_run.romajiTotal = static_cast<float>(problems->romajiTotal);
    // Pace is romaji characters per second: 300 romaji in 60 seconds gives 5.
    m_run.pace = m_run.romajiTotal / static_cast<float>(m_run.seconds);
    m_run.commentIndex = kPressReturn;
    Label3->setCaption(comments[kPressReturn]);
    return true;
}

void FileLoad::startRun()
{
    showTarget(kTargetPutUp);
    Label3->setCaption(QString());
    Atime->setEnabled(true);
    m_run.commentIndex = kRunStarts;
    Timer1->setEnabled(true);
    Label3->setCaption(comments[kRunStarts]);
    // Between until Timer1 opens the first problem for typing, so keys pressed before that are
    // ignored.
    m_shared.Stage = PracticeStage::Between;
    Mtimer->setEnabled(true);
    Ongaku->restart();
    // The records name a file run by its file name alone, and a drill run by kDrillSubject.
    const std::string subject = drillSelected()
                                    ? std::string(kDrillSubject)
                                    : std::filesystem::path(selectedPath()).filename().string();
    m_run.log = services().records.startRun(RunMode::Practice, subject, services().clock.now());
    m_run.log->setTitle(drillSelected() ? drillRunTitle(m_run.drill->kana)
                                        : shownText(practiceHeader(m_run.problemItems).title));
    // A file whose first problem is the end marker has nothing to type: the
    // run is over as it starts. (A count of 0 instead waits for Esc.)
    if (m_run.problemsLeft >= 1 && noProblemLeft()) {
        m_shared.Stage = PracticeStage::Done;
        host().unload(*this);
        return;
    }
    putUpProblem();
    // This is called after the first problem is up.
    services().records.openAhead();
}

// The last problem built is the end marker when its text is "end"; a file
// that announces more problems than it holds ends there, as finished.
bool FileLoad::noProblemLeft() const
{
    const auto index = static_cast<std::size_t>(m_run.problemIndex);
    // An index past the last problem is also treated as no problem left.
    if (index >= m_run.problems.size())
        return true;
    // For example, with five problems, index 4 and displayTexts[4] equal to kEndSentinel, the run
    // is over.
    return index + 1 == m_run.problems.size() && index < m_run.displayTexts.size() &&
           m_run.displayTexts[index] == kEndSentinel;
}

void FileLoad::putUpProblem()
{
    const auto index = static_cast<std::size_t>(m_run.problemIndex);
    // An index past the texts shows a blank line instead of failing.
    Mondai->setCaption(index < m_run.displayTexts.size() ? fromUtf8(m_run.displayTexts[index])
                                                         : QString());
    const KanaProblem *problem = index < m_run.problems.size() ? &m_run.problems[index] : nullptr;
    // With no problem at this index, the matcher gets an empty problem, so its guide is empty.
    m_run.matcher = ProblemMatcher(m_run.spelling, problem ? *problem : KanaProblem(),
                                   m_run.guide.ownSpellings());
    m_run.guide.problemUp(m_run.matcher, problem);
    showRemaining();
}

void FileLoad::showRemaining()
{
    Alufabet->setCaption(m_run.guide.romaji(m_run.matcher));
}

void FileLoad::GuideT_Timer()
{
    // The pause has passed, so the guide may show more of the romaji.
    m_run.guide.paused(m_run.matcher);
    showRemaining();
}

void FileLoad::Form_KeyPress(int &keyAscii)
{
    // Keys count only while a problem is open; between problems they are ignored.
    if (m_shared.Stage != PracticeStage::Typing)
        return;
    // Tipe counts every key, including wrong ones; remainingCharacters subtracts Miss to leave
    // only the right keys.
    m_shared.Tipe += 1;
    judge(static_cast<char32_t>(keyAscii));
}

void FileLoad::judge(char32_t typed)
{
    // The awaited character and the unit are read before judge moves the matcher on, so the log
    // records the state the key was judged against.
    const char32_t awaited = firstUtf8Char(m_run.matcher.guide()).code;
    const std::size_t unit = m_run.matcher.unitIndex();
    const KeyOutcome outcome = m_run.matcher.judge(typed);
    if (m_run.log) {
        const auto index = static_cast<std::size_t>(m_run.problemIndex);
        const KanaProblem *problem =
            index < m_run.problems.size() ? &m_run.problems[index] : nullptr;
        // For a wrong key the log's first character is the one awaited; for a right key it is the
        // one typed.
        m_run.log->addKey(outcome == KeyOutcome::KeyWrong ? awaited : typed, typed,
                          problem && unit < problem->size()
                              ? std::string_view((*problem)[unit].kana)
                              : std::string_view(),
                          services().clock.now());
        // The kana credited run from the unit before the key to the unit after it, or to the end
        // of the problem on the last key.
        if (problem && outcome != KeyOutcome::KeyWrong)
            m_run.log->addCharacters(kanaCharacters(
                *problem, unit,
                outcome == KeyOutcome::KeyCompleted ? problem->size() : m_run.matcher.unitIndex()));
    }
    m_run.guide.judged(m_run.matcher, outcome, typed);
    switch (outcome) {
    case KeyOutcome::KeyAdvanced:
        Gunsound->restart();
        showRemaining();
        showTarget(kTargetHit);
        // Setting targetIdle to 0 lets MatoT, after 50 ms, put the ready target back up.
        m_run.targetIdle = 0;
        MatoT->setEnabled(true);
        break;
    case KeyOutcome::KeyCompleted:
        Gunsound->restart();
        Brakesound->restart();
        showRemaining();
        problemFinished();
        break;
    case KeyOutcome::KeyWrong:
        Misssound->restart();
        showRemaining();
        m_shared.Miss += 1;
        showTarget(kTargetMissed);
        m_run.targetIdle = 0;
        MatoT->setEnabled(true);
        // MisTime brings the face back after 2 s; Atime stops until then, so the dismayed face
        // stays up.
        MisTime->setEnabled(true);
        Atime->setEnabled(false);
        Kao->setPicture(Image3->picture());
        break;
    }
}

void FileLoad::problemFinished()
{
    ++m_run.problemIndex;
    m_run.riseStep = 0;
    // A restore still due from the keys before must leave the broken target
    // alone, also when a problem with nothing to type breaks on its own.
    MatoT->setEnabled(false);
    // targetIdle 1 makes any MatoT tick a no-op, as the comment above asks.
    m_run.targetIdle = 1;
    Picture2->hide();
    m_shared.Stage = PracticeStage::Between;
    showTarget(kTargetBroken);
    // Matot2 waits 500 ms on the broken target before the next problem or the end.
    Matot2->setEnabled(true);
    // The countdown stops between problems and restarts when Timer1 opens the next one.
    LimitT->setEnabled(false);
}

void FileLoad::showTarget(int cell)
{
    MatoP->setPicture(mato.cell(cell));
}

float FileLoad::remainingCharacters() const
{
    // Example: a romajiTotal of 300, with 120 keys and 20 misses, leaves 200.
    return m_run.romajiTotal - (m_shared.Tipe - m_shared.Miss);
}

void FileLoad::Timer1_Timer()
{
    if (m_run.problemsLeft < 1) {
        // Nothing to play: the run waits until Esc.
        LimitT->setEnabled(false);
        Timer1->setEnabled(false);
        return;
    }
    // Two 100 ms ticks: the first shows the rising target, the second opens typing.
    if (m_run.riseStep == 0) {
        showTarget(kTargetRising);
        m_run.riseStep = 1;
        return;
    }
    showTarget(kTargetReady);
    Picture2->show();
    m_shared.Stage = PracticeStage::Typing;
    if (m_run.log)
        m_run.log->markReady(services().clock.now());
    Timer1->setEnabled(false);
    LimitT->setEnabled(true);
    traceReady();
    // A problem with nothing to type (none of its tokens has a romaji) is
    // done as soon as it is up, so the run goes on without a key.
    if (m_run.matcher.guide().empty())
        problemFinished();
}

void FileLoad::Matot2_Timer()
{
    // problemsLeft is lowered only when a later problem is put up; with 3, the third break finds
    // it at 1 and ends the run.
    if (m_run.problemsLeft == 1 || noProblemLeft()) {
        m_shared.Stage = PracticeStage::Done;
        host().unload(*this);
        return;
    }
    putUpProblem();
    // The first problem, put up by startRun, takes nothing off the count; each later one takes
    // one.
    --m_run.problemsLeft;
    LMondai->setCaption(QString::number(m_run.problemsLeft));
    showTarget(kTargetPutUp);
    Setsound->restart();
    Timer1->setEnabled(true);
    Matot2->setEnabled(false);
}

void FileLoad::LimitT_Timer()
{
    // From 60, 59 ticks bring the count down to 1, and the 60th ends the run as TimeUp.
    if (m_run.seconds != 1) {
        --m_run.seconds;
        LZikan->setCaption(QString::number(m_run.seconds));
        return;
    }
    m_shared.Stage = PracticeStage::TimeUp;
    Timer1->setEnabled(false);
    host().unload(*this);
}

void FileLoad::MatoT_Timer()
{
    // A break or a restore already done since the key leaves the target as it is.
    if (m_run.targetIdle != 0)
        return;
    showTarget(kTargetReady);
    MatoT->setEnabled(false);
    m_run.targetIdle = 1;
}

void FileLoad::Mtimer_Timer()
{
    const double needed =
        static_cast<double>(remainingCharacters()) / static_cast<double>(m_run.seconds);
    // Example: a pace of 5 against 200 remaining over 50 seconds needs 4 per second, so the
    // on-pace lines are used; this runs every 3 s.
    const int first = static_cast<double>(m_run.pace) > needed ? kOnPace : kBehind;
    const int line = first + choose(services().random, 4);
    Label3->setCaption(comments[static_cast<std::size_t>(line)]);
}

void FileLoad::Atime_Timer()
{
    // A glint once a second, smiling while the player keeps the pace the
    // file asks for, stern when behind it; the mood is read at each glint.
    FaceAnimation &face = m_run.face;
    // At the start of each glint, the mood is chosen and the timer speeds up to 50 ms for the
    // frames, going back to 1 s when they end.
    if (face.atRunStart()) {
        // expected is how many characters should still be left at pace: 5 per second with 40
        // seconds left is 200, so 220 remaining makes the face stern.
        const float expected = m_run.pace * static_cast<float>(m_run.seconds);
        face.setStern(expected < remainingCharacters());
        Atime->setInterval(50);
    }
    const FaceAnimation::Frame frame = face.next();
    Kao->setPicture(PCmika.cell(frame.cell));
    if (frame.runEnded)
        Atime->setInterval(1000);
}

void FileLoad::MisTime_Timer()
{
    // This runs 2 s after a miss, and MisTime switches itself off, so it happens only once per
    // miss.
    m_run.face.restart();
    Kao->setPicture(PCmika.cell(0));
    Atime->setEnabled(true);
    MisTime->setEnabled(false);
    Atime->setInterval(1000);
}

} // namespace ks
