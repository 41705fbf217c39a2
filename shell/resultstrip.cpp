/*
 * Turns a RunReport into the strip drawn under a result. setReport formats each figure to one
 * decimal, works out the change against the average as the player sees it, and keeps two things:
 * the table that paintEvent draws and a flat list of text lines for the state dump.
 * placeResultStrip decides whether the strip shows at all and, when it does, sets its report and
 * places it just below the play area. paintEvent only draws what setReport last stored, so a
 * report must be set before the strip is shown.
 */
#include "resultstrip.h"

#include "guidestrip.h"
#include "screen.h"
#include "units.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace ks {

namespace {

const QColor kText{0xE6, 0xE6, 0xE6};
const QColor kDim{0xA8, 0xA8, 0xA8};
const QColor kUp{0x7F, 0xD8, 0x8C};   // 9:1 on the strip
const QColor kDown{0xFF, 0x9E, 0x8A}; // 8:1 on the strip

// Always one decimal, with a "%" for rates: 93.46 becomes "93.5%".
QString figure(double value, bool percent)
{
    return QString::number(value, 'f', 1) + (percent ? QStringLiteral("%") : QString());
}

// An unset figure, such as a best with no earlier run to set against, shows as a dash rather than
// as 0.0.
QString figure(const std::optional<double> &value, bool percent)
{
    return value ? figure(*value, percent) : QStringLiteral("—");
}

} // namespace

ResultStrip::ResultStrip(QWidget *parent, const QString &name, int index)
    : QWidget(parent), WidgetControl(name, index, *this)
{
    // paintEvent fills the whole rect before drawing, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Stays hidden until placeResultStrip has a report for it.
    hide();
}

void ResultStrip::setReport(const RunReport &report)
{
    // The change cell stays empty when there is no average, and paintEvent then skips it.
    const auto row = [](const QString &name, const FigureVersus &f, bool percent) {
        Row r{name,
              figure(f.now, percent),
              figure(f.best, percent),
              figure(f.average, percent),
              QString(),
              false};
        if (f.average) {
            // The difference of the figures as shown, so it adds up on screen.
            const auto shown = [](double v) { return std::round(v * 10) / 10; };
            // With now 412.36 and average 410.04, the screen shows 412.4 and 410.0, so the change
            // is 2.4; the raw difference of 2.32 would show as 2.3.
            const double change = shown(f.now) - shown(*f.average);
            r.up = change > 0;
            // Equal shown figures subtract to exactly 0, which gives "±0.0" drawn in the dim
            // colour.
            r.same = change == 0;
            r.change = (r.same ? QStringLiteral("±")
                        : r.up ? QStringLiteral("▲")
                               : QStringLiteral("▼")) +
                       figure(std::abs(change), percent);
        }
        return r;
    };
    m_table = {row(QStringLiteral("打/分"), report.versus.keysPerMinute, false)};
    // Characters per minute appear only when the report has them, so the table has two or three
    // rows, always in the order keys, characters, hit rate.
    if (report.versus.charsPerMinute)
        m_table.push_back(row(QStringLiteral("文字/分"), *report.versus.charsPerMinute, false));
    m_table.push_back(row(QStringLiteral("命中率"), report.versus.hitRate, true));

    QStringList weak;
    for (const std::string &w : report.weakest)
        weak << QString::fromStdString(w);
    // Weak keys are joined by full-width spaces, to match the label's own spacing.
    m_weakest = weak.isEmpty() ? QStringLiteral("苦手　なし")
                               : QStringLiteral("苦手　") + weak.join(QStringLiteral("　"));
    m_again = QChar(kAgainKey) + QStringLiteral("：もう一度");

    // Rebuilt from scratch on each report, in painted order: heading, one line per table row,
    // weakest, play again. trimmed() drops the trailing space left by an empty change.
    m_rows.clear();
    m_rows << QStringLiteral("今回 最高 平均");
    for (const Row &r : m_table)
        m_rows << QStringList{r.name, r.now, r.best, r.average, r.change}.join(' ').trimmed();
    m_rows << m_weakest << m_again;
    update();
}

int placeResultStrip(ResultStrip &strip, const std::optional<RunReport> &report, bool on)
{
    // A hidden strip returns 0, so the window keeps its height.
    if (!on || !report) {
        strip.hide();
        return 0;
    }
    // The report is set before show(), so the first paint already has figures.
    strip.setReport(*report);
    const QRect area = Screen::playArea();
    // QRect's bottom() is the last row inside the area, so +1 starts the strip on the first row
    // below it.
    strip.setGeometry(area.left(), area.bottom() + 1, area.width(), ResultStrip::kHeight);
    strip.show();
    strip.raise();
    return ResultStrip::kHeight;
}

void ResultStrip::writeState(StateWriter &out, const QString &prefix) const
{
    writeCommon(out, prefix);
    // Each line goes under prefix.row(i), starting at 0 for the heading.
    for (int i = 0; i < m_rows.size(); ++i)
        out.add(prefix + QStringLiteral(".row(%1)").arg(i), m_rows[i]);
}

void ResultStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FingerColors::kStrip);
    p.setRenderHint(QPainter::TextAntialiasing);
    constexpr int kLine = 17;
    constexpr int kTop = 4;
    // Name, this run, best, recent average, change: the columns' right edges.
    constexpr int kColumns[] = {70, 150, 220, 290, 360};
    p.setFont(screenFont(8));
    p.setPen(kDim);
    const QString heads[] = {QString(), QStringLiteral("今回"), QStringLiteral("最高"),
                             QStringLiteral("平均（10回）"), QString()};
    // Only the three figure columns get headings. Each heading spans from the previous column's
    // right edge to its own.
    for (int c = 1; c < 4; ++c)
        p.drawText(QRect(kColumns[c - 1], kTop, kColumns[c] - kColumns[c - 1], kLine),
                   Qt::AlignRight | Qt::AlignVCenter, heads[c]);
    int y = kTop + kLine;
    for (const Row &r : m_table) {
        const QString cells[] = {r.name, r.now, r.best, r.average};
        for (int c = 0; c < 4; ++c) {
            // This run's figure is a point larger and bold, to set it apart from best and average.
            p.setFont(screenFont(c == 1 ? 10 : 9, c == 1));
            p.setPen(c == 0 || c == 1 ? kText : kDim);
            // The name starts 12 px in and is left-aligned; the figures are right-aligned within
            // their bands.
            const int left = c == 0 ? 12 : kColumns[c - 1];
            p.drawText(QRect(left, y, kColumns[c] - left, kLine),
                       (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, cells[c]);
        }
        if (!r.change.isEmpty()) {
            p.setFont(screenFont(9, true));
            // Dim for no change, green for up, red for down.
            p.setPen(r.same ? kDim : r.up ? kUp : kDown);
            p.drawText(QRect(kColumns[3], y, kColumns[4] - kColumns[3], kLine),
                       Qt::AlignRight | Qt::AlignVCenter, r.change);
        }
        y += kLine;
    }
    // The weakest keys and the play-again key sit 24 px right of the table, at two heights,
    // clipped 16 px short of the strip's right edge.
    const int right = width() - 16;
    p.setFont(screenFont(11, true));
    p.setPen(kText);
    p.drawText(QRect(kColumns[4] + 24, kTop + 6, right - kColumns[4] - 24, 24),
               Qt::AlignLeft | Qt::AlignVCenter, m_weakest);
    p.setFont(screenFont(10));
    p.setPen(kDim);
    p.drawText(QRect(kColumns[4] + 24, kTop + 38, right - kColumns[4] - 24, 24),
               Qt::AlignLeft | Qt::AlignVCenter, m_again);
}

} // namespace ks
