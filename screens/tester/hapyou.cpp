/*
 * Shows the speed-test results for either course. createControls builds a six-row table of rating
 * counts, points and products, plus the total, the high score, the instructor's bubble and face, a
 * one-second timer and the records strip. Form_Load fills these from the shared rating counts and
 * the settings file. The verdict on the total picks one of nine comment lines and one of three
 * faces, and a new high score is written back to the settings. When the settings cannot be read,
 * the results still show and settingsLost is set. Keys close the screen only after the timer's
 * tick.
 */
#include "hapyou.h"

#include "core/items.h"
#include "core/settings.h"
#include "screens/screennames.h"
#include "screens/tester/ratingstyle.h"
#include "shell/dialogs.h"
#include "shell/playerchoices.h"
#include "shell/screenhost.h"
#include "shell/settingsfile.h"
#include "shell/units.h"

#include <limits>

namespace ks {

namespace {

// Right edges (twips) of the table's columns on the 30-second screen: name,
// count, "X", points, "=", product. The 60-second screen sits 240 further left.
constexpr int kRightEdges[6] = {2295, 3255, 3735, 4575, 5055, 6615};
// A label's left edge is its right edge less its width: column 0 starts at 2295 - 1935 = 360 on
// the 30-second screen and at 120 on the 60-second one.
constexpr int kWidths[6] = {1935, 855, 375, 735, 375, 1455};

} // namespace

Hapyou::Hapyou(ScreenHost &host, SpeedTestShared &shared, int course)
    : Screen(host, course == 1 ? ScreenName::Hapyou1 : ScreenName::Hapyou2), m_shared(shared),
      m_course(course)
{}

void Hapyou::createControls()
{
    setGameScreen(m_course == 1 ? QStringLiteral("打速度でスター～コース１結果発表～")
                                : QStringLiteral("打速度テスター～コース２結果発表～"),
                  Border::Result);
    // tableLabel adds shift to every table label's left edge, so course 2 moves the whole table
    // 240 twips left.
    const int shift = m_course == 1 ? 0 : -240;

    addLabel({QStringLiteral("Label1"), {360, 120, 9015, 615}},
             QStringLiteral("お疲れさまでした。"),
             {26.25, false, bgrColor(0x0080FFFF), QColor(), Align::Center});

    auto tableLabel = [&](const QString &name, int index, int column, int top, int height,
                          const QString &caption, const QColor &colour, double points) {
        return addLabel(
            {name,
             index,
             {kRightEdges[column] - kWidths[column] + shift, top, kWidths[column], height}},
            caption, {points, false, colour, Qt::black, Align::Right});
    };
    for (Rating rating : kRatings) {
        const auto r = static_cast<int>(rating);
        // Each rating row sits 360 twips below the one before: r 0 at 720, r 5 at 2520, which ends
        // at 2895, just above the rule at 3000.
        const int top = 720 + 360 * r;
        const QColor colour = ratingColour(rating);
        const RatingRule &rule = ratingRule(rating);
        tableLabel(QStringLiteral("RowName"), r, 0, top, 375, ratingText(rule.name), colour, 18);
        // Only the count (Ten, indices 10 to 15) and the product (Kei1) are kept, by rating, for
        // Form_Load to fill; the name, X, points and = are fixed text.
        Ten[r] = tableLabel(QStringLiteral("Ten"), 10 + r, 1, top, 375, QString(), colour, 18);
        tableLabel(QStringLiteral("RowTimes"), r, 2, top, 375, QStringLiteral("X"), colour, 18);
        tableLabel(QStringLiteral("RowPoints"), r, 3, top, 375, QString::number(rule.points),
                   colour, 18);
        tableLabel(QStringLiteral("RowEquals"), r, 4, top, 375, QStringLiteral("="), colour, 18);
        Kei1[r] = tableLabel(QStringLiteral("Kei1"), r, 5, top, 375, QString(), colour, 18);
    }

    Line *Line1 = add<Line>(QStringLiteral("Line1"), {0, 0, 15, 15});
    Line1->setPoints(QPoint(twips(360), twips(3000)), QPoint(twips(9480), twips(3000)));
    Line1->setBorderColor(bgrColor(0x00C0C0C0));

    // The total row sits at 3120, under the rule, with larger type than the rating rows.
    tableLabel(QStringLiteral("Label2"), 16, 0, 3120, 495, QStringLiteral("合計"), Qt::white, 24);
    tableLabel(QStringLiteral("Label2"), 17, 4, 3120, 495, QStringLiteral("="), Qt::white, 24);
    Kei2 = tableLabel(QStringLiteral("Kei2"), -1, 5, 3120, 495, QString(), Qt::white, 24);

    addLabel({QStringLiteral("Label3"), {3000, 3840, 2175, 375}}, QStringLiteral("ＨＩＳＣＯＲＥ"),
             {21.75, false, Qt::white});
    Hi = addLabel({QStringLiteral("Hi"), {4320, 4320, 2175, 375}}, QString(),
                  {14.25, false, HouseColour::BubbleFill, QColor(), Align::Right});
    Coment = addBubble({QStringLiteral("Shape1"), {2880, 5160, 6615, 1575}},
                       {QStringLiteral("Coment"), {3000, 5280, 6375, 1335}}, 12, true);
    Kao = add<Image>(QStringLiteral("Kao"), {360, m_course == 1 ? 4680 : 4800, 2250, 2250});

    // Its tick arms closing and then turns the timer off, so it fires once.
    Timer1 = addTimer(QStringLiteral("Timer1"), 1000, true, [this] { Timer1_Timer(); });
    Strip = add<ResultStrip>(QStringLiteral("Strip"), {0, 7200, 9600, 0});
}

void Hapyou::Form_Load()
{
    // Reset on every load: keys stay inert until Timer1 ticks, and no earlier replay choice
    // carries over.
    closeReady = false;
    m_shared.again = false;
    const bool strip = readPlayerChoices(host(), window()).resultRecords;
    setClientSize(9600, 7200 + placeResultStrip(*Strip, m_shared.report, strip) * kTwipsPerPixel);
    const SettingsFile settings(appDir());
    // A failure stays in lines for the message below; the screen carries on without the file.
    Result<SettingsLines> lines = settings.read(kSettingsCapacityWide);
    const bool haveSettings = lines.ok();
    if (haveSettings) {
        settingsLines = std::move(*lines);
        Hi->setCaption(QString::fromStdString(settingsLines.highScore(m_course)));
    }

    const RatingCounts &counts = m_shared.counts;
    for (Rating rating : kRatings) {
        const auto r = static_cast<std::size_t>(rating);
        // Ten shows each rating's count and Kei1 its points; Kei2 below shows counts.total().
        Ten[r]->setCaption(QString::number(counts.count(rating)));
        Kei1[r]->setCaption(QString::number(counts.points(rating)));
    }
    const int total = counts.total();
    Kei2->setCaption(QString::number(total));

    verdictLines = {QStringLiteral("ミスり過ぎだなぁ。もっと正確に打つように心がけろ。"),
                    QStringLiteral("遅すぎるぞ。もっと速く打てるはずだ。がんばれ！"),
                    QStringLiteral("・・・・・・・・・・・・・・・・・・・。"),
                    QStringLiteral("この位出来て当たり前だ。まだまだ伸びるぞ。"),
                    QStringLiteral("まだまだ甘いがとりあえずＯＫだ。"),
                    QStringLiteral("やれば出来るじゃねぇか。もう少し速く打つように心がけろ。"),
                    QStringLiteral("ここまでやるたぁなぁ。正直おどろいたぜ。"),
                    QStringLiteral("何も言わん。良くやった。"),
                    QStringLiteral("ハイスコアだ。おめでとう。")};

    // Without a readable settings file there is no score to beat and nothing
    // is written; the results are still shown.
    const double highScore = haveSettings ? numberValue(settingsLines.highScore(m_course))
                                          : std::numeric_limits<double>::infinity();
    // The verdict's line indexes the nine verdictLines, its face goes to showFace, and
    // newHighScore decides the write below; against an infinite high score, no finite total can be
    // greater.
    const Verdict v = speedTestVerdict(m_course, total, highScore, counts.count(Rating::Miss),
                                       counts.count(Rating::Bad));
    Coment->setCaption(verdictLines[static_cast<std::size_t>(v.line)]);
    showFace(v.face);

    // settingsLost makes Tester2's unload send the player to Kidou instead of the course screen
    // once these results close.
    if (!haveSettings) {
        m_shared.settingsLost = true;
        services().dialogs.message(
            window(),
            SettingsFile::readProblem(lines.error()) +
                QStringLiteral(
                    "ハイスコアは記録されません。結果を閉じるとメインメニューに戻ります。"),
            {});
        return;
    }
    if (v.newHighScore) {
        // A failed write is only reported; the results on screen stay as they are.
        if (Result<void> written = settings.writeHighScore(settingsLines, m_course, total);
            !written)
            services().dialogs.message(
                window(), SettingsFile::highScoreWriteFailureText(written.error()), {});
    }
}

void Hapyou::showFace(VerdictFace face)
{
    AssetStore &assets = services().assets;
    // Calm and Red are cells 0 and 4 of the 2-by-4 PCforest sheet; Shout is a picture of its own.
    switch (face) {
    case VerdictFace::Calm:
        Kao->setPicture(assets.sheet(QStringLiteral("PCforest"), 2, 4).cell(0));
        break;
    case VerdictFace::Red:
        Kao->setPicture(assets.sheet(QStringLiteral("PCforest"), 2, 4).cell(4));
        break;
    case VerdictFace::Shout:
        Kao->setPicture(assets.picture(QStringLiteral("forest_shout")));
        break;
    }
}

void Hapyou::Timer1_Timer()
{
    closeReady = true;
    Timer1->setEnabled(false);
    traceReady();
}

void Hapyou::closeIfReady()
{
    if (closeReady)
        host().unload(*this);
}

void Hapyou::Form_KeyDown(int &keyCode, int)
{
    // The again key counts only once the screen may close and the strip is shown, and zeroing
    // keyCode consumes it; any key, this one included, then goes through closeIfReady.
    if (keyCode == kAgainKey && Strip->isVisible() && closeReady) {
        keyCode = 0;
        m_shared.again = true;
    }
    closeIfReady();
}

// Character keys close the screen too, under the same one-second lock.
void Hapyou::Form_KeyPress(int &)
{
    closeIfReady();
}

} // namespace ks
