/*
 * Runs the records screen with four pages: progress charts, weak keys on a keyboard, the kana
 * chart, and the run history. Each page is a Panel in the same rectangle, and only the current one
 * is shown. Form_Load resets the page and choices; readRecords then queries the records once into
 * m_overview, m_keys and m_labels and fills every page from them, so turning pages never queries
 * again. Only the history fetches rows on demand, through historyRows. Form_KeyDown routes keys by
 * page to step, nextCharted, the kana pins and the CSV export, and Form_Unload drops the cached
 * data and releases the records before the menu returns.
 */
#include "kiroku.h"

#include "kanachartview.h"
#include "recordviews.h"
#include "core/drillproblems.h"
#include "core/playersettings.h"
#include "shell/dialogs.h"
#include "shell/freememory.h"
#include "shell/keyboardsettings.h"
#include "shell/records/keeprun.h"
#include "shell/records/records.h"
#include "shell/screenhost.h"
#include "shell/units.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <map>

namespace ks {

namespace {

// Rectangles are laid out in pixels and handed over in twips, as the other
// screens' designs are.
QRect px(int x, int y, int w, int h)
{
    // Fifteen twips to the pixel: px(10, 6, 48, 48) gives {150, 90, 720, 720}.
    return {x * 15, y * 15, w * 15, h * 15};
}

// Ordered as the Page enum, so a page's number indexes its name and its Tab and Pages slots.
const QString kPageNames[] = {QStringLiteral("推移"), QStringLiteral("苦手キー"),
                              QStringLiteral("苦手かな"), QStringLiteral("履歴")};
constexpr int kPages = 4;
constexpr int kPageUp = 33;
// The page up and page down key codes, which Form_KeyDown uses to move the kana chart a row at a
// time.
constexpr int kPageDown = 34;

QString modeText(RunMode mode)
{
    switch (mode) {
    case RunMode::SpeedTest:
        return QStringLiteral("打速度テスター");
    case RunMode::Practice:
        return QStringLiteral("練習問題編");
    case RunMode::Mission:
        return QStringLiteral("ミッション");
    }
    // A mode not listed gets an empty name.
    return {};
}

QString shortModeText(RunMode mode)
{
    switch (mode) {
    case RunMode::SpeedTest:
        return QStringLiteral("テスター");
    case RunMode::Practice:
        return QStringLiteral("練習");
    case RunMode::Mission:
        return QStringLiteral("ミッション");
    }
    return {};
}

QString hitRateText(const RunSummary &run)
{
    // 0 of 0 keys is no rate at all.
    if (run.keys <= 0)
        return QStringLiteral("—");
    // One decimal in the C locale, so the decimal point never turns into a comma.
    return QLocale::c().toString(run.hitRate(), 'f', 1) + QStringLiteral("%");
}

// Runs kept before characters were counted have no 文字/分.
QString charactersPerMinuteText(const RunSummary &run)
{
    const std::optional<double> perMinute = run.charactersPerMinute();
    return perMinute ? QLocale::c().toString(*perMinute, 'f', 0) : QStringLiteral("—");
}

bool isDrill(const ks::Subject &subject)
{
    // The drill is kept as a practice run under its own subject, so both fields must match.
    return subject.mode == RunMode::Practice && subject.subject == kDrillSubject;
}

QString charText(char32_t c)
{
    // A space would print as nothing, so it is given a name.
    if (c == U' ')
        return QStringLiteral("スペース");
    return QString::fromUcs4(&c, 1);
}

} // namespace

QString resultText(const RunSummary &run)
{
    // The order matters: an abandoned run says so whatever else it holds, then comes a verdict
    // word, then a score, and only after those how the run ended. Example: a practice run kept
    // with the word 合格 shows that word even if it also has a score.
    if (run.end == RunEnd::Abandoned)
        return QStringLiteral("中断");
    if (!run.verdict.empty())
        return QString::fromStdString(run.verdict);
    if (run.score)
        return QStringLiteral("%1点").arg(*run.score);
    switch (run.end) {
    case RunEnd::Won:
        return QStringLiteral("成功");
    case RunEnd::Lost:
        return QStringLiteral("失敗");
    case RunEnd::TimeUp:
        return QStringLiteral("時間切れ");
    default:
        return QStringLiteral("完了");
    }
}

QString subjectText(const Subject &subject, const QString &label)
{
    // A full-width space separates the mode from the subject's label.
    return modeText(subject.mode) + QStringLiteral("　") + label;
}

void Kiroku::createControls()
{
    setGameScreen(QStringLiteral("記録"));
    AssetStore &assets = services().assets;
    const LabelStyle steel{11, false, RecordColors::Steel, QColor(), Align::Left};

    Emblem = addImage({QStringLiteral("Emblem"), px(10, 6, 48, 48)},
                      assets.picture(QStringLiteral("records")));
    Midashi = addLabel({QStringLiteral("Midashi"), px(66, 10, 150, 40)}, QStringLiteral("記録"),
                       {24, false, Qt::white, QColor(), Align::Left});
    // The four pages share one rectangle under the tabs; showPage makes at most one of them
    // visible.
    for (int i = 0; i < kPages; ++i) {
        Tab[i] = addLabel({QStringLiteral("Tab"), i, px(240 + i * 98, 18, 92, 28)}, kPageNames[i],
                          {13, true, RecordColors::SteelShade, QColor(), Align::Center});
        Pages[i] = add<Panel>(QStringLiteral("Page"), i, px(0, 58, 640, 382));
        Pages[i]->setBackColor(Qt::black);
    }

    Subject = addLabel({QStringLiteral("Subject"), px(20, 2, 600, 24)}, QString(),
                       {13, true, Qt::white, QColor(), Align::Center}, Pages[0]);
    // The progress page charts speed above and accuracy below; the character chart and drill trend
    // reuse the same two views.
    Speed = add<ChartView>(QStringLiteral("Speed"), px(8, 30, 624, 172), Pages[0]);
    Accuracy = add<ChartView>(QStringLiteral("Accuracy"), px(8, 206, 624, 172), Pages[0]);

    Measure = addLabel({QStringLiteral("Measure"), px(20, 2, 600, 24)}, QString(),
                       {13, true, Qt::white, QColor(), Align::Center}, Pages[1]);
    Keyboard = add<KeyboardView>(QStringLiteral("Keyboard"), px(8, 28, 624, 226), Pages[1]);
    ConfusionsTitle =
        addLabel({QStringLiteral("ConfusionsTitle"), px(30, 262, 280, 20)},
                 QStringLiteral("よくある打ち間違い"),
                 {11, true, RecordColors::BoltYellow, QColor(), Align::Left}, Pages[1]);
    Confusions =
        addLabel({QStringLiteral("Confusions"), px(30, 284, 280, 96)}, QString(), steel, Pages[1]);
    KanaTitle = addLabel({QStringLiteral("KanaTitle"), px(340, 262, 280, 20)},
                         QStringLiteral("よく間違えるかな"),
                         {11, true, RecordColors::BoltYellow, QColor(), Align::Left}, Pages[1]);
    Kana = addLabel({QStringLiteral("Kana"), px(340, 284, 280, 96)}, QString(), steel, Pages[1]);

    KanaMeasure = addLabel({QStringLiteral("KanaMeasure"), px(20, 2, 600, 24)}, QString(),
                           {13, true, Qt::white, QColor(), Align::Center}, Pages[2]);
    KanaChart = add<KanaChartView>(QStringLiteral("KanaChart"), px(8, 30, 624, 350), Pages[2]);

    // The history page is a single table that asks for its rows as it scrolls.
    Table = add<RunTable>(QStringLiteral("Table"), px(8, 2, 624, 378), Pages[3]);
    // The columns fill the table's width less its margin and the scroll
    // mark; a text still too wide for its column is drawn smaller.
    Table->setColumns({QStringLiteral("日時"), QStringLiteral("モード"), QStringLiteral("内容"),
                       QStringLiteral("打鍵"), QStringLiteral("ミス"), QStringLiteral("命中率"),
                       QStringLiteral("打/分"), QStringLiteral("文字/分"), QStringLiteral("結果")},
                      {80, 60, 132, 40, 36, 56, 44, 50, 112});

    // Shown in place of the pages when there are no runs; wrapping anywhere lets the Japanese
    // text, which has no spaces, break within the label.
    Empty = addLabel({QStringLiteral("Empty"), px(60, 180, 520, 80)}, QString(),
                     {13, false, Qt::white, QColor(), Align::Center});
    Empty->setWrapAnywhere(true);

    GuideFrame = add<Shape>(QStringLiteral("GuideFrame"), px(8, 444, 624, 30));
    GuideFrame->setKind(ShapeKind::RoundedRectangle);
    GuideFrame->setBorderColor(RecordColors::GuideGreen);
    GuideFrame->setBorderWidth(2);
    Guide = addLabel({QStringLiteral("Guide"), px(16, 449, 608, 20)}, QString(),
                     {11, false, RecordColors::GuideGreen, QColor(), Align::Center});
}

void Kiroku::Form_Load()
{
    m_page = Page::Progress;
    m_subject = 0;
    m_charted = Charted::Keys;
    // The keyboard drawn starts as the kind matching the system's layouts; Space on the weak-keys
    // page switches it.
    Keyboard->setKind(
        keyboardKindFor(services().keyboard.xkbLayouts(), services().keyboard.locale()));
    Keyboard->setMeasure(KeyMeasure::MissRate);
    // Records are read before showPage, whose page visibility and Empty caption depend on what was
    // read.
    readRecords();
    showPage(Page::Progress);

    // Runs after the page is shown, so any message it gives appears over the screen.
    tellMovedAside(services().records, services().dialogs, appDir());
}

void Kiroku::readRecords()
{
    Records &records = services().records;
    std::optional<RecordsOverview> overview = records.overview();
    std::optional<std::vector<KeyEvent>> keys = records.keysOfLatestRuns(kWeakKeyRuns);
    // Readable only when both queries succeed. A failure leaves empty data, so every page is blank
    // and showPage picks the unreadable message.
    m_readable = overview && keys;
    m_overview = overview ? std::move(*overview) : RecordsOverview();
    m_keys = keys ? std::move(*keys) : std::vector<KeyEvent>();
    m_labels.clear();
    const std::vector<std::string> labels = subjectLabels(m_overview.subjects);
    // subjectLabels gives one label per subject in the same order, so index i pairs each label
    // with its subject.
    for (std::size_t i = 0; i < labels.size(); ++i)
        m_labels[m_overview.subjects[i].subject] = QString::fromStdString(labels[i]);
    // Every page is filled now, so switching pages shows it at once.
    showSubject();
    showWeakKeys();
    showWeakKana();
    showHistory();
}

void Kiroku::showPage(Page page)
{
    m_page = page;
    const auto index = static_cast<std::size_t>(page);
    for (std::size_t i = 0; i < Pages.size(); ++i) {
        // No page is shown without runs; Empty covers the area instead.
        Pages[i]->setVisible(hasRuns() && i == index);
        const bool current = i == index;
        Tab[i]->setForeColor(current ? RecordColors::BoltYellow : RecordColors::SteelShade);
        Tab[i]->setBorder(current);
    }
    Empty->setVisible(!hasRuns());
    if (!m_readable) {
        // The caption is chosen even while Empty is hidden.
        Empty->setCaption(QStringLiteral("記録（records.sqlite3）を読み込めませんでした。"
                                         "ほかのプログラムが使っているか、新しい版の記録か、"
                                         "フォルダに書き込めません。"));
    } else {
        Empty->setCaption(QStringLiteral("まだ記録がありません。プレイすると、ここに記録が"
                                         "残ります。"));
    }
    Guide->setCaption(guideText());
}

QString Kiroku::guideText() const
{
    QString common = QStringLiteral("←→・Tab：ページ　Esc：メニューへ");
    // Without runs, Form_KeyDown ignores every key but Esc, so the guide offers only Esc.
    if (!hasRuns())
        return QStringLiteral("Esc：メニューへ");
    switch (m_page) {
    case Page::Progress:
        return QStringLiteral("↑↓：モード・問題を選ぶ　スペース：打鍵／文字／かな　") + common;
    case Page::WeakKeys:
        return QStringLiteral("↑↓：誤打率／遅さ　スペース：JIS／US配列　") + common;
    case Page::WeakKana:
        return QStringLiteral("↑↓PgUp PgDn：かな　スペース：ミス率／遅さ　Return：ドリルに固定　") +
               common;
    case Page::History:
        return QStringLiteral("↑↓：スクロール　Return：CSVに書き出す　") + common;
    }
    return common;
}

void Kiroku::showSubject()
{
    const std::vector<SubjectSummary> &subjects = m_overview.subjects;
    if (subjects.empty()) {
        Subject->setCaption(QString());
        Speed->setSeries(QStringLiteral("打鍵数／分"), QStringLiteral("正しく打った数"), {}, -1,
                         RecordColors::StormCyan);
        Accuracy->setSeries(QStringLiteral("命中率"), QStringLiteral("％"), {}, -1,
                            RecordColors::ChalkGreen);
        return;
    }
    // Keeps the index inside the list if it has shrunk since the index was set.
    m_subject = std::min(m_subject, subjects.size() - 1);
    const ks::Subject &subject = subjects[m_subject].subject;
    Subject->setCaption(QStringLiteral("▲ ") + subjectText(subject, m_labels[subject]) +
                        QStringLiteral(" ▼　（%1／%2）").arg(m_subject + 1).arg(subjects.size()));
    const ProgressWindow progress =
        services().records.progress(subject, kChartRuns).value_or(ProgressWindow(kChartRuns));
    // Played, but never to the end with a key typed: nothing to chart, and
    // the chart says why rather than "no records".
    const QString nothing = QStringLiteral("最後まで打った記録がまだありません");
    Speed->setEmptyText(nothing);
    Accuracy->setEmptyText(nothing);
    const std::vector<ProgressPoint> points = progress.points();
    std::vector<double> speed;
    std::vector<double> accuracy;
    int fastest = -1;
    int accurate = -1;
    // fastest and accurate become indexes into the charted series, and stay -1 when the best run
    // lies before the window.
    for (const ProgressPoint &point : points) {
        if (point.id == progress.fastest().id)
            fastest = static_cast<int>(speed.size());
        if (point.id == progress.mostAccurate().id)
            accurate = static_cast<int>(accuracy.size());
        speed.push_back(point.keysPerMinute);
        accuracy.push_back(point.hitRate);
    }
    // A long history is charted from its latest runs; a best from before
    // them is still named, with its run's number.
    const int first = points.empty() ? 1 : points.front().number;
    // When the window starts at run 1 the whole history is charted and no note is needed. Example:
    // 50 points starting at run 71 of 120 give 全120回のうち最近50回, and if the fastest was run 30, its
    // value and 30回目 follow.
    const auto note = [&](double best, int number, bool shown, const QString &unit) {
        if (first == 1)
            return QString();
        QString text =
            QStringLiteral("全%1回のうち最近%2回").arg(progress.total()).arg(points.size());
        if (!shown)
            text += QStringLiteral("　最高 %1%2（%3回目）")
                        .arg(QLocale::c().toString(best, 'f', 1), unit)
                        .arg(number);
        return text;
    };
    Speed->setWindow(first, note(progress.fastest().keysPerMinute, progress.fastest().number,
                                 fastest >= 0, QString()));
    Accuracy->setWindow(first, note(progress.mostAccurate().hitRate, progress.mostAccurate().number,
                                    accurate >= 0, QStringLiteral("%")));
    Speed->setSeries(QStringLiteral("打鍵数／分"), QStringLiteral("正しく打った数"),
                     std::move(speed), fastest, RecordColors::StormCyan);
    // Clears any reference lines left by the character chart.
    Speed->setReferences({});
    Accuracy->setSeries(QStringLiteral("命中率"), QStringLiteral("％"), std::move(accuracy),
                        accurate, RecordColors::ChalkGreen);
    // Only the drill has a kana trend: another subject shows its keys.
    if (m_charted == Charted::DrillKana && !isDrill(subject))
        m_charted = Charted::Keys;
    // Each of these overwrites what was just set: the character chart replaces only the speed
    // chart, while the drill trend replaces both charts.
    if (m_charted == Charted::Characters)
        showCharacterChart(points);
    else if (m_charted == Charted::DrillKana)
        showDrillTrend(subject);
}

// Keys, characters, and for the drill its kana's trend, in turn.
void Kiroku::nextCharted()
{
    // The same clamp as in showSubject, so the index is valid even if the list has shrunk.
    const bool drill =
        !m_overview.subjects.empty() &&
        isDrill(m_overview.subjects[std::min(m_subject, m_overview.subjects.size() - 1)].subject);
    switch (m_charted) {
    case Charted::Keys:
        m_charted = Charted::Characters;
        break;
    case Charted::Characters:
        m_charted = drill ? Charted::DrillKana : Charted::Keys;
        break;
    case Charted::DrillKana:
        m_charted = Charted::Keys;
        break;
    }
    showSubject();
}

// After drills, how the kana they worked on went: each kana's time and
// misses smoothed from drill to drill, averaged over each drill's kana.
void Kiroku::showDrillTrend(const ks::Subject &subject)
{
    // Each drill run's kana are taken from its title and paired with that run's kana figures.
    std::vector<DrillRun> drills;
    for (Records::TitledKanaRun &run :
         services()
             .records.subjectKanaRuns(subject, static_cast<int>(kChartRuns))
             .value_or(std::vector<Records::TitledKanaRun>()))
        drills.push_back({drillKanaOfTitle(run.title), std::move(run.figures)});
    std::vector<double> ms;
    std::vector<double> misses;
    for (const DrillTrendPoint &point : drillTrend(drills)) {
        ms.push_back(point.msPerKey);
        // The miss rate is turned from a fraction into a percent.
        misses.push_back(100.0 * point.missRate);
    }
    // Lower is better for both time and misses, so the point marked best is the smallest; -1 marks
    // an empty series.
    const auto lowest = [](const std::vector<double> &values) {
        return values.empty() ? -1
                              : static_cast<int>(std::min_element(values.begin(), values.end()) -
                                                 values.begin());
    };
    const QString nothing = QStringLiteral("かなを記録したドリルがまだありません");
    Speed->setEmptyText(nothing);
    Accuracy->setEmptyText(nothing);
    Speed->setWindow(1, QStringLiteral("ドリルのかな　平滑した値"));
    Accuracy->setWindow(1, QString());
    Speed->setReferences({});
    const int fastest = lowest(ms);
    const int surest = lowest(misses);
    Speed->setSeries(QStringLiteral("ドリルのかなの1打"), QStringLiteral("ミリ秒"), std::move(ms),
                     fastest, RecordColors::BoltYellow);
    Accuracy->setSeries(QStringLiteral("ドリルのかなのミス率"), QStringLiteral("％"),
                        std::move(misses), surest, RecordColors::AlarmRed);
}

// 文字/分, as Japanese schools measure typing, with the national survey's
// averages by school year (MEXT, 2022) as faint lines to measure against.
// Runs kept before characters were counted are left off.
void Kiroku::showCharacterChart(const std::vector<ProgressPoint> &points)
{
    std::vector<double> values;
    int first = 0;
    int best = -1;
    for (const ProgressPoint &point : points) {
        // Skipped runs leave no gap. first is the number of the first run that has a count, so the
        // x axis starts there.
        if (!point.charactersPerMinute)
            continue;
        if (values.empty())
            first = point.number;
        // The highest value wins, and on a tie the earlier run keeps the mark.
        if (best < 0 || *point.charactersPerMinute > values[static_cast<std::size_t>(best)])
            best = static_cast<int>(values.size());
        values.push_back(*point.charactersPerMinute);
    }
    // An empty series still gets a window starting at run 1.
    Speed->setWindow(values.empty() ? 1 : first, QString());
    Speed->setEmptyText(QStringLiteral("文字数を数えた記録がまだありません"));
    Speed->setSeries(QStringLiteral("文字数／分"), QStringLiteral("打ち出した文字"),
                     std::move(values), best, RecordColors::BoltYellow);
    Speed->setReferences({{15.8, QStringLiteral("小5平均 15.8")},
                          {23.0, QStringLiteral("中2平均 23.0")},
                          {28.4, QStringLiteral("高2平均 28.4")}});
}

void Kiroku::showWeakKeys()
{
    const bool byMisses = Keyboard->measure() == KeyMeasure::MissRate;
    const QString layout = Keyboard->kind() == KeyboardKind::Jis ? QStringLiteral("JIS配列")
                                                                 : QStringLiteral("US配列");
    Measure->setCaption(
        (byMisses ? QStringLiteral("▲ キーごとの誤打率 ▼")
                  : QStringLiteral("▲ キーごとの遅さ（中央値・ミリ秒） ▼")) +
        QStringLiteral("　%1　最近%2回").arg(layout).arg(std::min(m_overview.runs, kWeakKeyRuns)));
    Keyboard->setFigures(keyFigures(m_keys));

    QStringList confusionLines;
    // The four commonest slips, each as the expected key, the key typed, and how often.
    for (const Confusion &c : confusions(m_keys, 4))
        confusionLines << QStringLiteral("%1 → %2　%3回")
                              .arg(charText(c.expected), charText(c.typed))
                              .arg(c.count);
    Confusions->setCaption(confusionLines.isEmpty() ? QStringLiteral("打ち間違いはありません")
                                                    : confusionLines.join('\n'));
    QStringList kanaLines;
    // The four kana missed most, with their misses and keys typed.
    for (const KanaFigures &k : mostMissedKana(m_keys, 4))
        kanaLines << QStringLiteral("%1　%2回ミス／%3打")
                         .arg(QString::fromStdString(k.kana))
                         .arg(k.misses)
                         .arg(k.keys);
    Kana->setCaption(kanaLines.isEmpty() ? QStringLiteral("かなの打ち間違いはありません")
                                         : kanaLines.join('\n'));
}

void Kiroku::showWeakKana()
{
    const bool byMisses = KanaChart->measure() == KeyMeasure::MissRate;
    KanaMeasure->setCaption(
        (byMisses ? QStringLiteral("かなごとのミス率")
                  : QStringLiteral("かなごとの1打の速さ（平均・ミリ秒）")) +
        QStringLiteral("　最近%1回").arg(std::min(m_overview.runs, kWeakKeyRuns)));
    KanaChart->setFigures(kanaRunFigures(m_keys));
    // Pins are read from the player's settings file each time, so the chart shows what the file
    // holds.
    KanaChart->setPinned(readPlayerSettings(appDir().playerFile(kPlayerSettingsFile)).pinnedKana);
}

// Return on a kana: the drill always works on it, or no longer does. Kept
// at once in keystorm.ini, whose other lines stay as they are.
void Kiroku::pinOrUnpin()
{
    const std::string kana = KanaChart->cursorKana();
    // The file is read again here rather than copied from the chart, so settings written elsewhere
    // are kept when it is saved.
    PlayerSettings settings = readPlayerSettings(appDir().playerFile(kPlayerSettingsFile));
    std::vector<std::string> &pinned = settings.pinnedKana;
    if (const auto found = std::find(pinned.begin(), pinned.end(), kana); found != pinned.end())
        pinned.erase(found);
    else
        pinned.push_back(kana);
    // The chart changes only after the write succeeds, so it never shows a pin the file does not
    // hold.
    if (!writePlayerSettings(appDir().playerFileToWrite(kPlayerSettingsFile), settings)) {
        services().dialogs.message(
            window(), QStringLiteral("keystorm.ini に書き込めなかったので、固定は変わりません。"),
            {});
        return;
    }
    KanaChart->setPinned(std::move(pinned));
}

std::vector<QStringList> Kiroku::historyRows(int first, int count)
{
    std::vector<QStringList> rows;
    const QLocale c = QLocale::c();
    for (const RunSummary &run :
         services().records.latestRuns(first, count).value_or(std::vector<RunSummary>())) {
        // Times are shown in local time as month, day, hour and minute. A subject without a label
        // gets an empty one from the map's operator[].
        rows.push_back({QDateTime::fromMSecsSinceEpoch(run.startedAtMs)
                            .toLocalTime()
                            .toString(QStringLiteral("MM/dd HH:mm")),
                        shortModeText(run.mode), m_labels[{run.mode, run.subject}],
                        QString::number(run.keys), QString::number(run.misses), hitRateText(run),
                        c.toString(run.keysPerMinute(), 'f', 0), charactersPerMinuteText(run),
                        resultText(run)});
    }
    // A failed read gives no rows.
    return rows;
}

void Kiroku::showHistory()
{
    // Newest first, a page at a time as the player scrolls.
    Table->setRows(m_overview.runs,
                   [this](int first, int count) { return historyRows(first, count); });
}

void Kiroku::step(int delta)
{
    switch (m_page) {
    case Page::Progress:
        if (!m_overview.subjects.empty()) {
            const auto count = static_cast<int>(m_overview.subjects.size());
            // Wraps both ways. Example: with 3 subjects, moving up from index 0 gives (0 − 1 + 3)
            // % 3 = 2.
            m_subject =
                static_cast<std::size_t>((static_cast<int>(m_subject) + delta + count) % count);
            showSubject();
        }
        break;
    case Page::WeakKeys:
        // Up and Down both toggle the measure; the delta's sign is not used here.
        Keyboard->setMeasure(Keyboard->measure() == KeyMeasure::MissRate ? KeyMeasure::Slowness
                                                                         : KeyMeasure::MissRate);
        showWeakKeys();
        break;
    case Page::WeakKana:
        KanaChart->moveCursor(delta);
        break;
    case Page::History:
        Table->setFirstRow(Table->firstRow() + delta);
        break;
    }
}

void Kiroku::Form_KeyDown(int &keyCode, int shift)
{
    const bool hasRuns = this->hasRuns();
    const auto pageBy = [this](int delta) {
        // Wraps round the pages: +1 from History gives Progress, and −1 from Progress gives
        // History.
        showPage(static_cast<Page>((static_cast<int>(m_page) + delta + kPages) % kPages));
    };
    switch (keyCode) {
    case KeyCode::Escape:
        // Returns before keyCode is cleared.
        host().unload(*this);
        return;
    case 9: // Tab, Shift+Tab backwards
        if (hasRuns)
            pageBy((shift & 1) ? -1 : 1);
        break;
    case KeyCode::Right:
        if (hasRuns)
            pageBy(1);
        break;
    case KeyCode::Left:
        if (hasRuns)
            pageBy(-1);
        break;
    case KeyCode::Up:
        if (hasRuns)
            step(-1);
        break;
    case KeyCode::Down:
        if (hasRuns)
            step(1);
        break;
    case KeyCode::Space:
        if (hasRuns && m_page == Page::Progress) {
            nextCharted();
        } else if (hasRuns && m_page == Page::WeakKeys) {
            Keyboard->setKind(Keyboard->kind() == KeyboardKind::Jis ? KeyboardKind::Us
                                                                    : KeyboardKind::Jis);
            showWeakKeys();
        } else if (hasRuns && m_page == Page::WeakKana) {
            KanaChart->setMeasure(KanaChart->measure() == KeyMeasure::MissRate
                                      ? KeyMeasure::Slowness
                                      : KeyMeasure::MissRate);
            showWeakKana();
        }
        break;
    case kPageUp:
    case kPageDown:
        if (hasRuns && m_page == Page::WeakKana)
            KanaChart->moveRow(keyCode == kPageUp ? -1 : 1);
        break;
    case KeyCode::Return:
        if (hasRuns && m_page == Page::History)
            exportCsv();
        else if (hasRuns && m_page == Page::WeakKana)
            pinOrUnpin();
        break;
    default:
        // Keys not listed pass on untouched; every listed key is swallowed, even when it does
        // nothing for the current page.
        return;
    }
    // The page's keys are the window's own: none reaches a key press.
    keyCode = 0;
}

// Where the export is offered: the player's documents folder, where a
// spreadsheet looks first, else their home; never the game's own folder.
QString Kiroku::exportFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Any location that is not an existing folder falls back to the home folder.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void Kiroku::exportCsv()
{
    const QString suggested = exportFolder() + QStringLiteral("/keystorm-records.csv");
    services().dialogs.saveFile(
        window(), QStringLiteral("記録をCSVに書き出す"), suggested, QStringLiteral("CSV (*.csv)"),
        [this](std::optional<QString> path) {
            // A cancelled dialog does nothing.
            if (!path)
                return;
            const bool written = services().records.exportCsv(path->toStdString());
            // The count reported is m_overview.runs, as it was read when the screen opened.
            services().dialogs.message(
                window(),
                written ? QStringLiteral("%1 回分の記録を %2 に書き出しました。")
                              .arg(m_overview.runs)
                              .arg(*path)
                        : QStringLiteral("%1 に書き出せませんでした。前のファイルはそのまま残って"
                                         "います。")
                              .arg(*path),
                {});
        });
}

void Kiroku::writeVariables(StateWriter &out) const
{
    // The page is written by name, using the same order as the enum.
    out.add(name() + QStringLiteral(".page"), kPageNames[static_cast<int>(m_page)]);
    out.add(name() + QStringLiteral(".runs"), QString::number(m_overview.runs));
}

void Kiroku::Form_Unload()
{
    // Nothing of a long history stays behind the menu.
    m_overview = {};
    m_keys = {};
    m_labels.clear();
    // The table is emptied before the records it reads from are released.
    Table->setRows({});
    services().records.release();
    // The window's own controls go once the key that closed it is over.
    QObject::connect(window(), &QObject::destroyed, [] { returnFreedMemory(); });
    // Closing the records screen always returns to the Kidou screen.
    host().show(ScreenName::Kidou);
}

} // namespace ks
