/*
 * Runs a timed letter-typing test. Twenty targets, in two rows of ten, each show a random letter
 * and are shot in order by typing them. Form_Load resets the run and the shared counts and reads
 * the settings; Return starts the run, which raises the upper row through a two-tick rise on
 * Timer1 and starts the one-second countdown on Timer3. Each hit is rated by the 100 ms ticks
 * GoodT counted since the last hit, each wrong key counts a miss, and finishing a row raises the
 * other with fresh letters. The instructor's face and comments react on Atime, Mtime and Mtime2,
 * judged by whether the rated count keeps pace with the elapsed seconds.
 */
#include "tester2.h"

#include "core/settings.h"
#include "screens/tester/ratingstyle.h"
#include "shell/playerchoices.h"
#include "shell/playsounds.h"
#include "shell/records/keeprun.h"
#include "shell/records/runreport.h"
#include "shell/random.h"
#include "shell/screenhost.h"
#include "shell/settingsfile.h"
#include "shell/units.h"

namespace ks {

namespace {

// Cells of the outline sheet Mato(1).
constexpr int kLowOutline = 0;
constexpr int kHalfOutline = 1;
// kBareBase shows an empty or shot target; kLowOutline marks a row about to rise and kHalfOutline
// its first rise step.
constexpr int kBareBase = 2;

constexpr int kRowLength = 10;
constexpr int kUpperRowEnd = kRowLength - 1;
// The upper row is targets 0 to 9 and the lower row 10 to 19; a hit on 9 or 19 raises the other
// row.
constexpr int kLowerRowEnd = 2 * kRowLength - 1;

// The instructor's lines, three to a group.
constexpr int kStartLines = 0;
// Each constant is the first of its three lines in instructorLines; lineOfGroup adds 0 to 2 to it.
constexpr int kOnPaceLines = 3;
constexpr int kBehindLines = 6;
constexpr int kMissLines = 9;

// Where each rating's name and count stand, in rating order (Ten(0) to Ten(5)).
struct CountPlace
{
    // labelIndex is the index of the Label2 that shows the rating's name; label and count are the
    // rectangles of that name and of its Ten count.
    int labelIndex;
    QRect label;
    QRect count;
};
// Ratings 0, 1 and 4 stand in the left column, and 2, 3 and 5 in the right.
constexpr CountPlace kCountPlaces[6] = {
    {4, {600, 3840, 1335, 495}, {2160, 3840, 735, 495}},
    {0, {720, 4440, 1215, 495}, {2160, 4440, 735, 495}},
    {1, {6840, 3840, 1215, 495}, {8160, 3840, 735, 495}},
    {5, {6840, 4440, 1215, 495}, {8160, 4440, 735, 495}},
    {2, {720, 6360, 1215, 495}, {2280, 6360, 735, 495}},
    {3, {6840, 6360, 1215, 495}, {8160, 6360, 735, 495}},
};

} // namespace

void Tester2::createControls()
{
    setGameScreen(QStringLiteral("打速度テスター"));
    AssetStore &assets = services().assets;
    // Mato[0] has 2 × 13 = 26 cells, one per letter; a letter index from drawLetters is its cell.
    Mato[0] = assets.sheet(QStringLiteral("Mato0"), 2, 13);
    Mato[1] = assets.sheet(QStringLiteral("Mato1"), 1, 3);
    PCforest = assets.sheet(QStringLiteral("PCforest"), 2, 4);

    for (int i = 0; i < 20; ++i) {
        const int column = i % kRowLength;
        // Target i sits in column i % 10, with columns 840 twips apart: target 13 is column 3, at
        // x 720 + 2520 = 3240, in the lower row at 5040.
        Target[i] = add<Panel>(QStringLiteral("Target"), i,
                               {720 + 840 * column, i < kRowLength ? 2520 : 5040, 615, 1215});
        Target[i]->setBackColor(Qt::black);
    }

    const LabelStyle onBlack{18, false, Qt::white, Qt::black, Align::Right};
    Label4 = addLabel({QStringLiteral("Label4"), 0, {2640, 2040, 1695, 375}},
                      QStringLiteral("Time Limit"), onBlack);
    Lim = addLabel({QStringLiteral("Lim"), {4440, 1920, 735, 495}}, QString(),
                   {26.25, false, HouseColour::Green, Qt::black, Align::Right});
    Label1 = addLabel({QStringLiteral("Label1"), {3240, 4080, 3135, 615}}, QString(),
                      {27.75, false, HouseColour::Green, Qt::black, Align::Center});

    for (Rating rating : kRatings) {
        const auto k = static_cast<std::size_t>(rating);
        const CountPlace &place = kCountPlaces[k];
        const LabelStyle style{24, false, ratingColour(rating), Qt::black, Align::Right};
        addLabel({QStringLiteral("Label2"), place.labelIndex, place.label},
                 ratingText(ratingRule(rating).name), style);
        Ten[k] = addLabel({QStringLiteral("Ten"), static_cast<int>(k), place.count},
                          QStringLiteral("0"), style);
    }

    Kao = add<Image>(QStringLiteral("Kao"), {240, 120, 2250, 2250});
    Label3 = addBubble({QStringLiteral("Shape1"), {2760, 1080, 6375, 495}},
                       {QStringLiteral("Label3"), {2880, 1200, 6135, 255}}, 12, false);
    Label3->setCaption(QStringLiteral("リターンキーでスタートだ。"));
    // Holds the shouting face for the miss reaction and the results; never shown itself.
    Image1 = addImage({QStringLiteral("Image1"), {240, 7440, 2250, 2250}},
                      assets.picture(QStringLiteral("forest_shout")));
    Image1->hide();

    Gunsound = addSoundPlayer(QStringLiteral("Gunsound"));
    Setsound = addSoundPlayer(QStringLiteral("Setsound"));
    Misssound = addSoundPlayer(QStringLiteral("Misssound"));
    Ongaku = addSoundPlayer(QStringLiteral("Ongaku"), SoundRole::Music);

    // Timer1 runs a row's rise in two 30 ms ticks, GoodT counts 100 ms ticks for rating hits,
    // Timer2 clears the rating flash every 300 ms, Timer3 is the countdown, Atime animates the
    // face, Mtime changes the comment every 3 s and Mtime2 ends a miss reaction after 1 s.
    Timer1 = addTimer(QStringLiteral("Timer1"), 30, false, [this] { Timer1_Timer(); });
    GoodT = addTimer(QStringLiteral("GoodT"), 100, false, [this] { GoodT_Timer(); });
    Timer2 = addTimer(QStringLiteral("Timer2"), 300, true, [this] { Timer2_Timer(); });
    Timer3 = addTimer(QStringLiteral("Timer3"), 1000, false, [this] { Timer3_Timer(); });
    Atime = addTimer(QStringLiteral("Atime"), 1000, true, [this] { Atime_Timer(); });
    Mtime = addTimer(QStringLiteral("Mtime"), 3000, false, [this] { Mtime_Timer(); });
    Mtime2 = addTimer(QStringLiteral("Mtime2"), 1000, false, [this] { Mtime2_Timer(); });
    Guide = add<GuideStrip>(QStringLiteral("Guide"), {0, 7200, 9600, 0});
    // KeyFlash ends the guide's wrong-key flash.
    KeyFlash = addTimer(QStringLiteral("KeyFlash"), kKeyFlashMs, false,
                        [this] { m_run.guide.flashOver(); });
}

void Tester2::Form_Load()
{
    services().random.seedFromClock();

    // m_run is rebuilt whole and the shared counts, report and flags are cleared, so a replayed
    // course starts from nothing.
    m_run = {};
    m_shared.counts = RatingCounts();
    m_shared.settingsLost = false;
    m_shared.report.reset();
    m_shared.again = false;
    // Letters have no reading: only the keyboard comes here.
    PlayerSettings choices = readPlayerChoices(host(), window());
    choices.readingLine = false;
    // guide.load returns the strip's height in pixels, which is added, in twips, below the
    // 7200-twip play area.
    const int strip = m_run.guide.load(services(), choices, *Guide, nullptr, *KeyFlash);
    setClientSize(9600, 7200 + strip * kTwipsPerPixel);

    instructorLoad();
    // secondsLeft starts at the course length, for example 30, and Timer3 counts it down.
    m_run.secondsLeft = m_shared.Tlimit1;
    Lim->setCaption(QString::number(m_run.secondsLeft));

    Result<SettingsLines> lines = SettingsFile(appDir()).read(kSettingsCapacityWide);
    if (!lines) {
        // tellAndClose is given the reason, and the targets are left undrawn.
        tellAndClose(SettingsFile::readFailureText(lines.error()));
        return;
    }
    settingsLines = std::move(*lines);
    // All twenty targets stay bare until Return starts the run.
    for (Panel *target : Target)
        target->setPicture(Mato[1].cell(kBareBase));
}

void Tester2::Form_KeyDown(int &keyCode, int)
{
    // Esc unloads in any state; Form_Unload then treats the run as not timed out.
    if (keyCode == KeyCode::Escape) {
        host().unload(*this);
        return;
    }
    // Return starts a run only while Waiting, and startRun leaves Waiting at once, so a second
    // Return does nothing; zeroing keyCode consumes it.
    if (keyCode == KeyCode::Return && m_run.runState == RunState::Waiting) {
        keyCode = 0;
        startRun();
    }
}

void Tester2::startRun()
{
    // Starting, not Typing: keys are judged only once Timer1 has finished the upper row's rise.
    m_run.runState = RunState::Starting;
    // The log is labelled with the course length followed by 秒 and starts at the current clock
    // time.
    m_run.log = services().records.startRun(
        RunMode::SpeedTest, QStringLiteral("%1秒").arg(m_shared.Tlimit1).toStdString(),
        services().clock.now());
    openEffects({Gunsound, Setsound, Misssound},
                QString::fromStdString(appDir().path("practice\\standard\\")));

    // Music plays only when the settings list music slots.
    if (!settingsLines.musicSlots().empty()) {
        openPickedMusic(*Ongaku, SettingsFile(appDir()), settingsLines, services().random);
        Ongaku->restart();
    }

    drawLetters();
    raiseRow(Row::Upper);
    GoodT->setEnabled(true);
    Timer3->setEnabled(true);
    instructorStart();
    // The countdown runs from here: the file opened now costs the run's
    // first moment, not its result's.
    services().records.openAhead();
}

void Tester2::drawLetters()
{
    for (int &letter : m_run.targetLetters)
        letter = choose(services().random, 26);
}

void Tester2::raiseRow(Row row)
{
    // first is 0 for the upper row and 10 for the lower; each rise starts again at riseStep 0.
    const int first = row == Row::Upper ? 0 : kRowLength;
    for (int i = first; i < first + kRowLength; ++i)
        Target[i]->setPicture(Mato[1].cell(kLowOutline));
    m_run.riseStep = 0;
    Timer1->setEnabled(true);
}

void Tester2::Form_KeyPress(int &keyAscii)
{
    if (m_run.runState != RunState::Typing)
        return;
    // A letter index added to U'a' gives the awaited lower-case letter; index 2, for example,
    // gives 'c'.
    const char32_t awaited = U'a' + static_cast<char32_t>(m_run.targetLetters[m_run.targetPos]);
    // Every judged key is logged, wrong ones included, with the awaited letter beside the typed
    // one.
    if (m_run.log)
        m_run.log->addKey(awaited, static_cast<char32_t>(keyAscii), services().clock.now());
    if (keyAscii == static_cast<int>(awaited))
        hit();
    else
        miss(static_cast<char32_t>(keyAscii));
}

void Tester2::count(Rating rating)
{
    // The rating's word stays on Label1 until Timer2 clears it, and only that rating's Ten label
    // is updated.
    m_shared.counts.add(rating);
    Label1->setCaption(ratingText(ratingRule(rating).flash));
    Ten[static_cast<std::size_t>(rating)]->setCaption(
        QString::number(m_shared.counts.count(rating)));
}

void Tester2::hit()
{
    if (m_run.log)
        m_run.log->addCharacters(1);
    // Target 9 ends the upper row and target 19 the lower.
    const bool rowEnd = m_run.targetPos == kUpperRowEnd || m_run.targetPos == kLowerRowEnd;
    // Rising is set before lightLetters runs, so at a row end the guide lights nothing and keys
    // are ignored until the new row is up.
    if (rowEnd)
        m_run.runState = RunState::Rising;
    Gunsound->restart();
    // The rating comes from the 100 ms ticks since the previous hit; they restart at 0 for the
    // next target.
    count(ratingOfHit(m_run.hitTicks));

    Target[m_run.targetPos]->setPicture(Mato[1].cell(kBareBase));
    m_run.hitTicks = 0;
    if (!rowEnd) {
        ++m_run.targetPos;
        lightLetters();
        return;
    }
    lightLetters();
    // The end of a row: the other row rises with fresh letters.
    drawLetters();
    // After 9 the lower row rises and typing resumes at 10; after 19 the upper row rises and
    // typing resumes at 0.
    if (m_run.targetPos == kUpperRowEnd) {
        raiseRow(Row::Lower);
        m_run.targetPos = kRowLength;
    } else {
        raiseRow(Row::Upper);
        m_run.targetPos = 0;
    }
}

void Tester2::lightLetters()
{
    std::u32string letters;
    if (m_run.runState == RunState::Typing) {
        // Lights the letters left in the current row: at targetPos 13, these are targets 13 to 19.
        // Outside Typing the string stays empty and nothing is lit.
        const int end = m_run.targetPos < kRowLength ? kRowLength : 2 * kRowLength;
        for (int i = m_run.targetPos; i < end; ++i)
            letters +=
                U'a' + static_cast<char32_t>(m_run.targetLetters[static_cast<std::size_t>(i)]);
    }
    m_run.guide.lightLetters(letters);
}

void Tester2::miss(char32_t typed)
{
    // A miss leaves targetPos where it was, so the same letter is awaited again.
    m_run.guide.wrongLetter(typed);
    Misssound->restart();
    count(Rating::Miss);
    instructorMiss();
}

void Tester2::Timer1_Timer()
{
    // Animates m_run.risingRow, not the row passed to raiseRow; the two agree because each
    // finished rise flips risingRow and the rows are raised in turn.
    const int first = m_run.risingRow == Row::Upper ? 0 : kRowLength;
    // The first tick shows the half outline, with the set sound for an upper row; the second shows
    // the letters, after which keys are judged.
    if (m_run.riseStep == 0) {
        if (m_run.risingRow == Row::Upper)
            Setsound->restart();
        for (int i = first; i < first + kRowLength; ++i)
            Target[i]->setPicture(Mato[1].cell(kHalfOutline));
        m_run.riseStep = 1;
        return;
    }
    for (int i = first; i < first + kRowLength; ++i)
        Target[i]->setPicture(Mato[0].cell(m_run.targetLetters[i]));
    // Hit ticks restart when a lower row comes up.
    if (m_run.risingRow == Row::Lower)
        m_run.hitTicks = 0;
    m_run.risingRow = m_run.risingRow == Row::Upper ? Row::Lower : Row::Upper;
    Timer1->setEnabled(false);
    m_run.runState = RunState::Typing;
    lightLetters();
    // The row's letters, for whoever drives the game from outside.
    QString letters;
    for (int i = first; i < first + kRowLength; ++i)
        letters += QChar(u'a' + m_run.targetLetters[static_cast<std::size_t>(i)]);
    traceReady(letters);
}

void Tester2::GoodT_Timer()
{
    // Holds at 32767 instead of counting further.
    if (m_run.hitTicks < 32767)
        ++m_run.hitTicks;
}

void Tester2::Timer2_Timer()
{
    // Runs every 300 ms without stopping, so a rating's word stays on Label1 at most that long.
    Label1->setCaption(QString());
}

void Tester2::Timer3_Timer()
{
    // A course length of 1 or less is time up at the first tick, never a
    // countdown that cannot end.
    if (m_run.secondsLeft >= 2) {
        // From 30 the display reads 29 down to 1 over 29 ticks; the 30th tick, at 1, ends the run,
        // so a 30-second course lasts 30 ticks.
        --m_run.secondsLeft;
        Lim->setCaption(QString::number(m_run.secondsLeft));
        return;
    }
    // TimeUp tells Form_Unload that the run ended by time.
    m_run.runState = RunState::TimeUp;
    host().unload(*this);
}

void Tester2::Form_Unload()
{
    // A run left with Esc is kept as abandoned; one never started is none.
    if (m_run.log) {
        // Only a timed-out run is finished with its total and reported for the results' strip;
        // keepRun stores the log either way.
        if (m_run.runState == RunState::TimeUp) {
            m_run.log->finish(RunEnd::Finished, services().clock.now(), m_shared.counts.total());
            m_shared.report = reportRun(services().records, *m_run.log);
        }
        keepRun(services().records, services().dialogs, appDir(), *m_run.log);
    }
    // Any unload other than time-up returns to the Kidou screen.
    if (m_run.runState != RunState::TimeUp) {
        host().show(ScreenName::Kidou);
        return;
    }
    const int seconds = m_shared.Tlimit1;
    // Only 30 and 60 have result screens; any other length goes straight back to Tester1.
    if (seconds != 30 && seconds != 60) {
        host().show(ScreenName::Tester1);
        return;
    }
    Ongaku->stop();
    // The results open modally. When they close, settingsLost leads to Kidou, again reruns
    // Tester2, and otherwise the course choice, Tester1, shows.
    host().showModal(seconds == 30 ? ScreenName::Hapyou1 : ScreenName::Hapyou2, [this] {
        // Results that could not read the settings have said so; the course
        // screen would only fail on the same file.
        host().show(m_shared.settingsLost ? ScreenName::Kidou
                    : m_shared.again      ? ScreenName::Tester2
                                          : ScreenName::Tester1);
    });
}

// The instructor --------------------------------------------------------------

void Tester2::instructorLoad()
{
    // Twelve lines in four groups of three, starting at 0, 3, 6 and 9: start, on pace, behind and
    // miss.
    instructorLines = {
        QStringLiteral("打ちまくれ！！"),       QStringLiteral("いくずぇ、おるぁ～～～！！"),
        QStringLiteral("叩きまくれ。"),         QStringLiteral("その調子だ。"),
        QStringLiteral("いいかんじだなぁ。"),   QStringLiteral("いいぞ、いいぞ。"),
        QStringLiteral("もうちょい速く打て。"), QStringLiteral("ペースが落ちてるぞ。"),
        QStringLiteral("もっと速く。"),         QStringLiteral("焦るな。"),
        QStringLiteral("正確に打て。"),         QStringLiteral("くぉうらっ！")};
    Kao->setPicture(PCforest.cell(0));
}

QString Tester2::lineOfGroup(int first)
{
    const int line = first + choose(services().random, 3);
    return instructorLines[static_cast<std::size_t>(line)];
}

bool Tester2::onPace() const
{
    // Compares the rated hits so far with the seconds elapsed, which are the course length less
    // secondsLeft.
    return onSpeedTestPace(m_shared.counts.rated(), m_shared.Tlimit1 - m_run.secondsLeft);
}

void Tester2::instructorStart()
{
    Label3->setCaption(lineOfGroup(kStartLines));
    Mtime->setEnabled(true);
}

void Tester2::instructorMiss()
{
    // Shows the shouting face kept in the hidden Image1 and stops Atime so that face stays;
    // Mtime's comments pause until Mtime2 ends the reaction.
    Kao->setPicture(Image1->picture());
    Atime->setEnabled(false);
    Label3->setCaption(lineOfGroup(kMissLines));
    Mtime->setEnabled(false);
    Mtime2->setEnabled(true);
}

void Tester2::Atime_Timer()
{
    // Calm: a glint crosses the glasses once a second. Angry: the red face
    // cycles every 50 ms without rest. The mood is decided at each run's start.
    FaceAnimation &face = m_run.face;
    // At each animation run's start the mood is chosen, stern when off pace, and the frames then
    // step at 50 ms.
    if (face.atRunStart()) {
        face.setStern(!onPace());
        Atime->setInterval(50);
    }
    const FaceAnimation::Frame frame = face.next();
    Kao->setPicture(PCforest.cell(frame.cell));
    // A calm face waits a second before its next run, while a stern one keeps stepping at 50 ms.
    if (frame.runEnded && !face.isStern())
        Atime->setInterval(1000);
}

void Tester2::Mtime_Timer()
{
    Label3->setCaption(lineOfGroup(onPace() ? kOnPaceLines : kBehindLines));
}

void Tester2::Mtime2_Timer()
{
    // One second after a miss: a fresh comment, the calm face in cell 1 and a calm animation from
    // its start; then Mtime2 turns itself off and the usual timers resume.
    Label3->setCaption(lineOfGroup(onPace() ? kOnPaceLines : kBehindLines));
    Kao->setPicture(PCforest.cell(1));
    m_run.face.setStern(false);
    m_run.face.restart();
    Mtime2->setEnabled(false);
    Mtime->setEnabled(true);
    Atime->setEnabled(true);
}

void Tester2::writeVariables(StateWriter &out) const
{
    // The public counters keep the names the results and the traces know.
    const std::pair<const char *, Rating> counters[] = {
        {"Miss", Rating::Miss},   {"Bad", Rating::Bad},       {"Good", Rating::Good},
        {"Grate", Rating::Grate}, {"Fervor", Rating::Fervor}, {"Ok", Rating::Ok}};
    // Each counter is written as the screen's name, a dot and the counter's name, with that
    // rating's count.
    for (const auto &[counter, rating] : counters)
        out.add(name() + '.' + QString::fromLatin1(counter),
                QString::number(m_shared.counts.count(rating)));
}

} // namespace ks
