/*
 * Draws the kana chart on the records' kana page and keeps its cursor and its pinned set. Places
 * are numbered row by row across the gojuon table, and kanaAt turns a place into its kana, empty
 * for a gap or past the end; the cursor moves over places but stops only on filled ones. Each
 * setter stores its data and calls update(), so paintEvent redraws everything from m_figures,
 * m_measure, m_pinned and m_cursor: a cell per kana coloured by stepOf, its figure, the pin dots,
 * the cursor ring, then a side panel built from detail(). figuresOf is a linear search and runs
 * twice per cell while painting.
 */
#include "kanachartview.h"

#include "core/records/gojuon.h"
#include "shell/units.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace ks {

namespace {

// Counts every place of the table, gaps included.
constexpr std::size_t kPlaces = kGojuonRows * kGojuonColumns;

std::string_view kanaAt(std::size_t place)
{
    // A place past the last one gives an empty view, the same as a gap, so callers test only for
    // empty.
    return place < kPlaces ? gojuonRows()[place / kGojuonColumns][place % kGojuonColumns]
                           : std::string_view();
}

} // namespace

KanaChartView::KanaChartView(QWidget *parent, const QString &name, int index)
    : QWidget(parent), WidgetControl(name, index, *this)
{
    // paintEvent fills the whole rect black before it draws, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void KanaChartView::setFigures(const std::vector<KanaRunFigures> &figures)
{
    m_figures = figures;
    update();
}

void KanaChartView::setMeasure(KeyMeasure measure)
{
    m_measure = measure;
    update();
}

void KanaChartView::setPinned(std::vector<std::string> pinned)
{
    m_pinned = std::move(pinned);
    update();
}

void KanaChartView::moveCursor(int kana)
{
    // Round the chart, passing its empty places by.
    const int step = kana < 0 ? -1 : 1;
    // Each pass moves one filled kana: the inner loop keeps stepping while it lands on a gap.
    // Adding kPlaces − 1 goes back one place without the unsigned index going below zero. Example:
    // moveCursor(-2) from place 0 wraps to the last filled place, then moves to the filled one
    // before it. A count of zero moves nothing but still repaints.
    for (int moved = 0; moved != kana; moved += step) {
        do
            m_cursor = (m_cursor + (step > 0 ? 1 : kPlaces - 1)) % kPlaces;
        while (kanaAt(m_cursor).empty());
    }
    update();
}

void KanaChartView::moveRow(int rows)
{
    const auto row = static_cast<int>(m_cursor / kGojuonColumns);
    const int count = static_cast<int>(kGojuonRows);
    // Adding count after rows % count keeps the sum positive for any backward move, so rows wrap
    // both ways; the cursor lands on column 0 of the new row. Example: from row 0, moving by −1
    // gives (0 − 1 + count) % count, the last row.
    m_cursor = static_cast<std::size_t>((row + rows % count + count) % count) * kGojuonColumns;
    update();
}

std::string KanaChartView::cursorKana() const
{
    return std::string(kanaAt(m_cursor));
}

const KanaRunFigures *KanaChartView::figuresOf(std::string_view kana) const
{
    for (const KanaRunFigures &f : m_figures) {
        if (f.kana == kana)
            return &f;
    }
    return nullptr;
}

int KanaChartView::stepOf(std::string_view kana) const
{
    const KanaRunFigures *f = figuresOf(kana);
    // No figures, or figures with no key, give -1, which the painter draws in the no-figures
    // colours.
    if (!f || f->keys == 0)
        return -1;
    if (m_measure == KeyMeasure::MissRate)
        return ks::stepOf(m_measure, static_cast<double>(f->misses) / f->keys);
    return f->timed > 0 ? ks::stepOf(m_measure, f->totalMs / f->timed) : -1;
}

QString KanaChartView::figureText(const KanaRunFigures &f) const
{
    const QLocale c = QLocale::c();
    if (m_measure == KeyMeasure::MissRate)
        return c.toString(100.0 * f.misses / f.keys, 'f', 0) + QStringLiteral("%");
    // A dash when no key of this kana was timed.
    return f.timed > 0 ? c.toString(f.totalMs / f.timed, 'f', 0) : QStringLiteral("—");
}

QStringList KanaChartView::detail() const
{
    const std::string kana = cursorKana();
    const bool pinned = std::find(m_pinned.begin(), m_pinned.end(), kana) != m_pinned.end();
    QStringList lines{QString::fromStdString(kana)};
    const QLocale c = QLocale::c();
    if (const KanaRunFigures *f = figuresOf(kana); f && f->keys > 0) {
        lines << QStringLiteral("ミス率 %1%（%2打中%3回）")
                     .arg(c.toString(100.0 * f->misses / f->keys, 'f', 1))
                     .arg(f->keys)
                     .arg(f->misses);
        lines << (f->timed > 0 ? QStringLiteral("1打 平均%1ミリ秒")
                                     .arg(c.toString(f->totalMs / f->timed, 'f', 0))
                               : QStringLiteral("1打の速さ　—"));
    } else {
        // The empty line keeps the pin hint at index 3 for a kana not yet typed.
        lines << QStringLiteral("まだ打っていません") << QString();
    }
    lines << (pinned ? QStringLiteral("ドリルに固定中（Returnで解除）")
                     : QStringLiteral("Returnでドリルに固定"));
    return lines;
}

void KanaChartView::writeState(StateWriter &out, const QString &prefix) const
{
    writeCommon(out, prefix);
    // The cursor is written as its kana, not as its place number.
    out.add(prefix + QStringLiteral(".cursor"), QString::fromStdString(cursorKana()));
    QStringList pinned;
    for (const std::string &k : m_pinned)
        pinned << QString::fromStdString(k);
    // The pinned kana are joined by spaces, in m_pinned's order.
    out.add(prefix + QStringLiteral(".pinned"), pinned.join(' '));
}

void KanaChartView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    constexpr double kCellWidth = 74;
    constexpr double kCellHeight = 21;
    constexpr double kGap = 3;
    for (std::size_t place = 0; place < kPlaces; ++place) {
        const std::string_view kana = kanaAt(place);
        if (kana.empty())
            continue;
        const std::size_t rowIndex = place / kGojuonColumns; // whole rows
        const auto row = static_cast<double>(rowIndex);
        const auto column = static_cast<double>(place % kGojuonColumns);
        // The voiced rows stand a little apart from the 五十音.
        const double top = row * (kCellHeight + 1) + (row >= 10 ? 8 : 0);
        // kGap trims each cell to 71 wide so neighbouring cells do not touch.
        const QRectF cell(column * kCellWidth, top, kCellWidth - kGap, kCellHeight);
        const int step = stepOf(kana);
        if (step >= 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(RecordColors::heat(step));
        } else {
            p.setPen(QPen(RecordColors::NoFiguresEdge, 1));
            p.setBrush(RecordColors::NoFigures);
        }
        // The half-pixel inset keeps a one-pixel edge inside the cell.
        p.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        const QColor text = step >= 0 ? RecordColors::heatText(step) : RecordColors::NoFiguresText;
        p.setPen(text);
        p.setFont(screenFont(11, true));
        p.drawText(cell.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(kana.data(), static_cast<qsizetype>(kana.size())));
        // A figure is printed only for a kana with judged keys, so figureText never divides by
        // zero.
        if (const KanaRunFigures *f = figuresOf(kana); f && f->keys > 0) {
            p.setFont(screenFont(8));
            p.drawText(cell.adjusted(0, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter,
                       figureText(*f));
        }
        if (std::find(m_pinned.begin(), m_pinned.end(), kana) != m_pinned.end()) {
            // The pin: a dot ringed in the window's yellow, as well as on the side.
            p.setPen(QPen(RecordColors::Ink, 1));
            p.setBrush(RecordColors::BoltYellow);
            p.drawEllipse(QPointF(cell.left() + 30, cell.center().y()), 4, 4);
        }
        // The ring is drawn after the fill, text and pin, so it stays on top of them.
        if (place == m_cursor) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(RecordColors::White, 2.5));
            p.drawRoundedRect(cell.adjusted(-1, -1, 1, 1), 4, 4);
        }
    }
    // The cursor's kana and figures, beside the chart.
    const QStringList lines = detail();
    // The side panel starts 18 pixels right of the chart's last column and takes the rest of the
    // width.
    const double left = kGojuonColumns * kCellWidth + 18;
    const QRectF side(left, 0, width() - left, height());
    p.setPen(RecordColors::White);
    p.setFont(screenFont(40, true));
    p.drawText(QRectF(side.left(), 8, side.width(), 70), Qt::AlignLeft | Qt::AlignVCenter,
               lines.value(0));
    p.setFont(screenFont(11));
    p.setPen(RecordColors::Steel);
    for (int i = 1; i < lines.size(); ++i)
        p.drawText(QRectF(side.left(), 80 + (i - 1) * 24, side.width(), 22),
                   Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    QStringList pinned;
    for (const std::string &k : m_pinned)
        pinned << QString::fromStdString(k);
    p.setPen(RecordColors::BoltYellow);
    // Starts below the third detail line, at 80 + 3 × 24 + 12 = 164, and wraps within 44 pixels.
    p.drawText(QRectF(side.left(), 80 + 3 * 24 + 12, side.width(), 44),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("固定中：") +
                   (pinned.isEmpty() ? QStringLiteral("なし") : pinned.join(QStringLiteral("　"))));
    // The steps, light to dark, under the side's text.
    p.setFont(screenFont(8));
    p.setPen(RecordColors::Steel);
    const QString scale = m_measure == KeyMeasure::MissRate
                              ? QStringLiteral("ミス率　2%・5%・10%・20%")
                              : QStringLiteral("ミリ秒　200・300・400・550");
    p.drawText(QRectF(side.left(), height() - 48, side.width(), 16), Qt::AlignLeft, scale);
    // One 30-pixel swatch per heat step, 34 pixels apart, from the first step on the left.
    for (int s = 0; s < RecordColors::kHeatSteps; ++s) {
        p.setPen(Qt::NoPen);
        p.setBrush(RecordColors::heat(s));
        p.drawRect(QRectF(side.left() + s * 34, height() - 28, 30, 14));
    }
}

} // namespace ks
