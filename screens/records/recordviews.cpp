/*
 * Draws the records window's three custom widgets: a line chart of one value per run, a keyboard
 * whose keys are coloured by miss rate or median time, and a table of runs. Each setter stores its
 * input and calls update(), so the drawing happens only in paintEvent. Each widget's writeState
 * puts what it shows into the state lines under its prefix. The keyboard turns each key's figures
 * into one of five steps through stepOf and colours it with RecordColors::heat. The table never
 * holds the whole list: it asks its row source for just the rows that fit, again each time the
 * view scrolls or is resized.
 */
#include "recordviews.h"

#include "shell/guidestrip.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ks {

namespace {

// Every widget here draws with this one face, sized in pixels rather than points so the layout is
// the same at any screen resolution.
QFont screenFont(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A step for the axis that gives three to five grid lines: 1, 2 or 5 times
// a power of ten.
double niceStep(double span)
{
    // A zero or negative span would reach log10 of zero or less, so it gets a step of 1 instead.
    if (span <= 0)
        return 1;
    const double rough = span / 4;
    // The power of ten at or below a quarter of the span. For span 120: rough 30, power 10, and 10
    // and 20 fall short, so the step is 50.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough)
            return factor * power;
    }
    // Reached when a quarter of the span is more than five times its power. For span 37: rough
    // 9.25, power 1, and 1, 2 and 5 all fall short, so the step is 10.
    return 10 * power;
}

} // namespace

// Where a miss rate or a median time falls on the five steps. The bounds are
// chosen so a practised player's keys are green and a key missed one time in
// five, or taking over half a second, is red.
int stepOf(KeyMeasure measure, double value)
{
    // Both lists rise, and the step is how many bounds the value reaches, a value equal to a bound
    // counting as reached. A miss rate of 0.07 passes 0.02 and 0.05 but not 0.10, so it is step 2;
    // a median of 560 ms is step 4.
    static constexpr double kMissBounds[] = {0.02, 0.05, 0.10, 0.20};
    static constexpr double kSlowBounds[] = {200, 300, 400, 550};
    const double *bounds = measure == KeyMeasure::MissRate ? kMissBounds : kSlowBounds;
    int step = 0;
    while (step < 4 && value >= bounds[step])
        ++step;
    return step;
}

QColor RecordColors::heat(int step)
{
    // Bolt Yellow's highlight and base, then orange, red and wine: lightness
    // L* 95, 86, 65, 45, 28, falling at every step under normal vision and
    // under simulated protanopia, deuteranopia and tritanopia alike.
    static const QColor kSteps[kHeatSteps] = {
        {0xFF, 0xF3, 0xA0}, {0xFF, 0xD2, 0x3C}, {0xEE, 0x7E, 0x3A},
        {0xC2, 0x3A, 0x3A}, {0x7A, 0x1E, 0x40},
    };
    // Steps out of range take the nearest end colour.
    return kSteps[std::clamp(step, 0, kHeatSteps - 1)];
}

QColor RecordColors::heatText(int step)
{
    // The three lightest steps take dark ink, the two darkest take white.
    return std::clamp(step, 0, kHeatSteps - 1) < 3 ? Ink : White;
}

ChartView::ChartView(QWidget *parent, const QString &name, int index)
    : QWidget(parent), WidgetControl(name, index, *this)
{
    // The widget promises to paint every pixel itself, which paintEvent does by filling black
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// A bestIndex outside the values draws no best mark. decimals sets both the best label and the
// values in the state lines.
void ChartView::setSeries(const QString &title, const QString &unit, std::vector<double> values,
                          int bestIndex, const QColor &color, int decimals)
{
    m_title = title;
    m_unit = unit;
    m_values = std::move(values);
    m_best = bestIndex;
    m_color = color;
    m_decimals = decimals;
    update();
}

void ChartView::setEmptyText(const QString &text)
{
    m_emptyText = text;
    update();
}

void ChartView::setReferences(std::vector<Reference> references)
{
    m_references = std::move(references);
    update();
}

void ChartView::setWindow(int firstNumber, const QString &note)
{
    // Run numbers under the points count up from here, never from below 1.
    m_firstNumber = std::max(firstNumber, 1);
    m_note = note;
    update();
}

void ChartView::writeState(StateWriter &out, const QString &prefix) const
{
    writeCommon(out, prefix);
    QStringList values;
    // Values are written with the chart's own decimals, separated by spaces.
    for (double v : m_values)
        values << QString::number(v, 'f', m_decimals);
    out.add(prefix + QStringLiteral(".title"), m_title);
    out.add(prefix + QStringLiteral(".values"), values.join(' '));
    out.add(prefix + QStringLiteral(".best"), QString::number(m_best));
    // The empty text is written only when there is nothing to plot.
    if (m_values.empty())
        out.add(prefix + QStringLiteral(".empty"), m_emptyText);
    if (!m_note.isEmpty())
        out.add(prefix + QStringLiteral(".note"), m_note);
}

void ChartView::paintEvent(QPaintEvent *)
{
    using namespace RecordColors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);

    // Inset by one pixel so the frame's one-pixel pen is not cut off at the widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(Grey, 1));
    p.drawRoundedRect(frame, 6, 6);
    p.setFont(screenFont(13, true));
    p.setPen(m_color);
    p.drawText(QRectF(12, 4, width() - 24, 20), Qt::AlignLeft | Qt::AlignVCenter,
               m_title + QStringLiteral("（") + m_unit + QStringLiteral("）"));
    if (!m_note.isEmpty()) {
        p.setFont(screenFont(11));
        p.setPen(SteelShade);
        // The note shares the title's strip, right-aligned.
        p.drawText(QRectF(12, 4, width() - 24, 20), Qt::AlignRight | Qt::AlignVCenter, m_note);
    }

    // 52 pixels on the left for the axis numbers, and room under the plot for the run numbers.
    const QRectF plot(52, 30, width() - 70, height() - 54);
    if (m_values.empty()) {
        p.setPen(SteelShade);
        p.setFont(screenFont(13));
        p.drawText(plot, Qt::AlignCenter, m_emptyText);
        return;
    }

    // The axis from a round number below the lowest value to one above the
    // highest, so the line never touches the frame.
    auto [lowAt, highAt] = std::minmax_element(m_values.begin(), m_values.end());
    double lowest = *lowAt;
    double highest = *highAt;
    // References widen the axis too, so their lines always fall inside the plot.
    for (const Reference &r : m_references) {
        lowest = std::min(lowest, r.value);
        highest = std::max(highest, r.value);
    }
    // The span is at least 1 and at least a tenth of the highest value, so a flat series still
    // gets an axis. All values 50: span 5, step 2, bottom 50, top 50, so top becomes 52.
    double step = niceStep(std::max(highest - lowest, std::max(1.0, highest * 0.1)));
    double bottom = std::floor(lowest / step) * step;
    double top = std::ceil(highest / step) * step;
    if (top <= bottom)
        top = bottom + step;
    // The axis never starts below zero.
    if (bottom < 0)
        bottom = 0;
    // Maps bottom to the plot's lower edge and top to its upper edge.
    const auto yOf = [&](double v) {
        return plot.bottom() - (v - bottom) / (top - bottom) * plot.height();
    };
    const int count = static_cast<int>(m_values.size());
    const auto xOf = [&](int i) {
        // A single point sits in the middle, which also keeps count - 1 from being a divisor of
        // zero.
        return count == 1 ? plot.center().x() : plot.left() + plot.width() * i / (count - 1);
    };

    p.setFont(screenFont(11));
    // Half a step of slack lets the top line through despite rounding in the repeated additions.
    // Steps under 1 get one decimal on their numbers.
    for (double v = bottom; v <= top + step / 2; v += step) {
        const double y = yOf(v);
        p.setPen(QPen(GreyShade, 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(SteelShade);
        p.drawText(QRectF(4, y - 8, plot.left() - 10, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(v, 'f', step < 1 ? 1 : 0));
    }
    // Run numbers under the first and the last point, and a few between.
    const int labelEvery = std::max(1, count / 6);
    for (int i = 0; i < count; i += labelEvery) {
        // The last run is always numbered: one too near it would overlap.
        if (i != count - 1 && (count - 1 - i) * 2 < labelEvery)
            continue;
        p.drawText(QRectF(xOf(i) - 24, plot.bottom() + 2, 48, 16), Qt::AlignCenter,
                   QString::number(m_firstNumber + i));
    }
    // The last point is numbered here when the stride does not land on it; with 200 points, 199
    // leaves 1 over 33.
    if ((count - 1) % labelEvery != 0) {
        p.drawText(QRectF(xOf(count - 1) - 24, plot.bottom() + 2, 48, 16), Qt::AlignCenter,
                   QString::number(m_firstNumber + count - 1));
    }

    // The references under the line, dashed and dim, each named above its
    // line in a column of its own, so lines close together stay readable.
    p.setFont(screenFont(9));
    // Each reference name gets a 92-pixel column counted in from the right, the last reference
    // rightmost. With two, the first stands at right − 184 and the second at right − 92.
    constexpr double kLabelWidth = 92;
    const auto references = static_cast<double>(m_references.size());
    p.setPen(QPen(SteelShade, 1, Qt::DashLine));
    for (const Reference &r : m_references)
        p.drawLine(QPointF(plot.left(), yOf(r.value)), QPointF(plot.right(), yOf(r.value)));
    p.setPen(SteelShade);
    for (std::size_t i = 0; i < m_references.size(); ++i) {
        const Reference &r = m_references[i];
        const double y = yOf(r.value);
        const double left = plot.right() - (references - static_cast<double>(i)) * kLabelWidth;
        const QRectF label(left, y - 15, kLabelWidth - 4, 14);
        // On black, so the lines of the other references never cross it.
        p.fillRect(label.adjusted(kLabelWidth - 4 - p.fontMetrics().horizontalAdvance(r.label) - 4,
                                  0, 0, 0),
                   Qt::black);
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, r.label);
    }
    p.setFont(screenFont(11));

    QPainterPath line;
    // One path through the points in run order, then a dot over each point.
    for (int i = 0; i < count; ++i) {
        const QPointF at(xOf(i), yOf(m_values[static_cast<std::size_t>(i)]));
        if (i == 0)
            line.moveTo(at);
        else
            line.lineTo(at);
    }
    p.setPen(QPen(m_color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    for (int i = 0; i < count; ++i)
        p.drawEllipse(QPointF(xOf(i), yOf(m_values[static_cast<std::size_t>(i)])), 2.5, 2.5);

    // A ring and a label mark the best point only when its index is one of the plotted values.
    if (m_best >= 0 && m_best < count) {
        const QPointF at(xOf(m_best), yOf(m_values[static_cast<std::size_t>(m_best)]));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(BoltYellow, 2));
        p.drawEllipse(at, 6, 6);
        const QString text =
            QStringLiteral("最高 ") +
            QString::number(m_values[static_cast<std::size_t>(m_best)], 'f', m_decimals);
        p.setFont(screenFont(12, true));
        const double textWidth = QFontMetricsF(p.font()).horizontalAdvance(text) + 4;
        // Keeps the label's left edge within the plot's width.
        const double x = std::clamp(at.x() - textWidth / 2, plot.left(), plot.right() - textWidth);
        // The label goes 26 pixels above the point, unless the point lies within two pixels of the
        // plot's top; then it goes 8 pixels below.
        const double y = at.y() - 26 < plot.top() - 24 ? at.y() + 8 : at.y() - 26;
        p.drawText(QRectF(x, y, textWidth, 18), Qt::AlignCenter, text);
    }
}

KeyboardView::KeyboardView(QWidget *parent, const QString &name, int index)
    : QWidget(parent), WidgetControl(name, index, *this)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void KeyboardView::setFigures(std::vector<KeyFigures> figures)
{
    m_figures = std::move(figures);
    update();
}

void KeyboardView::setKind(KeyboardKind kind)
{
    m_kind = kind;
    update();
}

void KeyboardView::setMeasure(KeyMeasure measure)
{
    m_measure = measure;
    update();
}

std::vector<KeyboardView::KeyTally> KeyboardView::tallies() const
{
    // One tally per key of the current layout, in layout order. Figures for characters that are
    // not on that layout are dropped.
    std::vector<KeyTally> out(keyboardKeys(m_kind).size());
    for (const KeyFigures &f : m_figures) {
        // Several figures can map to one key. Their asked and missed counts add up, but speed
        // comes from whichever figure has more timed presses.
        const std::optional<std::size_t> key = keyOf(m_kind, f.key);
        if (!key)
            continue;
        KeyTally &t = out[*key];
        t.asked += f.asked;
        t.misses += f.misses;
        // A key's capital and its letter share the key: the one typed more
        // often speaks for its speed.
        if (f.timed > t.timed) {
            t.timed = f.timed;
            t.medianMs = f.medianMs;
        }
    }
    return out;
}

double KeyboardView::unit() const
{
    double columns = 0;
    for (const KeyCap &key : keyboardKeys(m_kind))
        columns = std::max(columns, key.place.right());
    // Key size in pixels. The width must hold the row that reaches furthest right, measured in key
    // units; the height must hold five rows plus 30 pixels for the legend. The smaller of the two
    // keeps the keys square.
    return std::min((width() - 8) / columns, (height() - 30) / 5.0);
}

QPointF KeyboardView::origin() const
{
    double columns = 0;
    for (const KeyCap &key : keyboardKeys(m_kind))
        columns = std::max(columns, key.place.right());
    // Centred across the width, two pixels from the top.
    return {(width() - unit() * columns) / 2, 2};
}

QRectF KeyboardView::capRect(std::size_t key) const
{
    const KeyCap &cap = keyboardKeys(m_kind).at(key);
    const double size = unit();
    const QPointF at = origin();
    // Each cap is inset two pixels on every side, leaving four pixels between neighbours, and is
    // one unit tall whatever its width.
    return {at.x() + cap.place.x * size + 2, at.y() + cap.place.y * size + 2,
            cap.place.width * size - 4, size - 4};
}

// One entry per layout key: −1 when the key has nothing for the current measure, otherwise its
// step.
std::vector<int> KeyboardView::steps() const
{
    std::vector<int> out;
    for (const KeyTally &t : tallies()) {
        if (m_measure == KeyMeasure::MissRate)
            out.push_back(t.asked > 0 ? stepOf(m_measure, double(t.misses) / t.asked) : -1);
        else
            out.push_back(t.timed > 0 ? stepOf(m_measure, t.medianMs) : -1);
    }
    return out;
}

void KeyboardView::writeState(StateWriter &out, const QString &prefix) const
{
    writeCommon(out, prefix);
    out.add(prefix + QStringLiteral(".layout"),
            m_kind == KeyboardKind::Jis ? QStringLiteral("JIS") : QStringLiteral("US"));
    out.add(prefix + QStringLiteral(".measure"), m_measure == KeyMeasure::MissRate
                                                     ? QStringLiteral("miss rate")
                                                     : QStringLiteral("slowness"));
    QStringList hot;
    const std::vector<KeyCap> &keys = keyboardKeys(m_kind);
    const std::vector<int> keySteps = steps();
    // Only keys that have figures are written, as label:step.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keySteps[i] >= 0)
            hot << keyCapLabel(keys[i].plain, m_kind) + ':' + QString::number(keySteps[i]);
    }
    out.add(prefix + QStringLiteral(".keys"), hot.join(' '));
}

void KeyboardView::paintEvent(QPaintEvent *)
{
    using namespace RecordColors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);

    const std::vector<KeyCap> &keys = keyboardKeys(m_kind);
    const std::vector<KeyTally> keyTallies = tallies();
    const std::vector<int> keySteps = steps();

    const QFont figureFont = screenFont(10);
    const QFontMetricsF figureMetrics(figureFont);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const QRectF cap = capRect(i);
        const int step = keySteps[i];
        // Keys with no figures take the grey style rather than a heat colour.
        if (step < 0) {
            p.setPen(QPen(NoFiguresEdge, 1.5));
            p.setBrush(NoFigures);
        } else {
            p.setPen(QPen(Ink, 2));
            p.setBrush(heat(step));
        }
        p.drawRoundedRect(cap, 5, 5);
        // The letter and the figure under it are stacked line box on line
        // box, the pair centred in the key, so the two never touch at any
        // scale; the letter stands at the same height on every key.
        const QFont letterFont = screenFont(keys[i].plain == U' ' ? 12 : 16, true);
        const QFontMetricsF letterMetrics(letterFont);
        const double gap = 1;
        const double stack = letterMetrics.height() + gap + figureMetrics.height();
        // The letter and figure pair is centred; if it is taller than the key, it starts at the
        // key's top.
        const double top = cap.top() + std::max(0.0, (cap.height() - stack) / 2);
        p.setPen(step < 0 ? NoFiguresText : heatText(step));
        p.setFont(letterFont);
        p.drawText(QRectF(cap.left(), top, cap.width(), letterMetrics.height()),
                   Qt::AlignHCenter | Qt::AlignTop, keyCapLabel(keys[i].plain, m_kind));
        const KeyTally &t = keyTallies[i];
        QString figure;
        // The miss rate is shown as a rounded percent: 3 misses of 40 is 7.5, shown as 8%. The
        // median is shown in whole milliseconds.
        if (m_measure == KeyMeasure::MissRate && t.asked > 0)
            figure = QString::number(std::lround(100.0 * t.misses / t.asked)) + '%';
        else if (m_measure == KeyMeasure::Slowness && t.timed > 0)
            figure = QString::number(std::lround(t.medianMs));
        if (!figure.isEmpty()) {
            p.setFont(figureFont);
            p.drawText(QRectF(cap.left(), top + letterMetrics.height() + gap, cap.width(),
                              figureMetrics.height()),
                       Qt::AlignHCenter | Qt::AlignTop, figure);
        }
    }

    // The legend: the five steps from few to many.
    const double y = origin().y() + 5 * unit() + 6;
    p.setFont(screenFont(12));
    p.setPen(Steel);
    const QString low =
        m_measure == KeyMeasure::MissRate ? QStringLiteral("少ない") : QStringLiteral("速い");
    const QString high =
        m_measure == KeyMeasure::MissRate ? QStringLiteral("多い") : QStringLiteral("遅い");
    // Five 40-pixel swatches, 44 pixels apart, make a strip about 220 pixels wide, centred by
    // starting 110 pixels left of the middle. The words for low and high stand on either side.
    const double legendX = width() / 2.0 - 110;
    p.drawText(QRectF(legendX - 70, y, 64, 18), Qt::AlignRight | Qt::AlignVCenter, low);
    for (int s = 0; s < kHeatSteps; ++s) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(heat(s));
        p.drawRoundedRect(QRectF(legendX + s * 44, y + 2, 40, 14), 3, 3);
    }
    p.setPen(Steel);
    p.drawText(QRectF(legendX + 5 * 44 + 4, y, 64, 18), Qt::AlignLeft | Qt::AlignVCenter, high);
    p.setBrush(NoFigures);
    p.setPen(QPen(NoFiguresEdge, 1.5));
    // The no-figures swatch and its word are pinned to the right edge.
    p.drawRoundedRect(QRectF(width() - 118, y + 2, 24, 14), 3, 3);
    p.setPen(NoFiguresText);
    p.drawText(QRectF(width() - 90, y, 90, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("記録なし"));
}

RunTable::RunTable(QWidget *parent, const QString &name, int index)
    : QWidget(parent), WidgetControl(name, index, *this)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void RunTable::setColumns(QStringList headers, std::vector<int> widths)
{
    m_headers = std::move(headers);
    m_widths = std::move(widths);
    update();
}

void RunTable::setRows(int count, RowSource source)
{
    // A negative count is taken as zero. Setting rows always goes back to the top and fetches what
    // now shows.
    m_count = std::max(count, 0);
    m_source = std::move(source);
    m_first = 0;
    fetchShown();
}

void RunTable::setRows(std::vector<QStringList> rows)
{
    const int count = static_cast<int>(rows.size());
    // Wraps a whole list as a row source that hands out slices. fetchShown asks only for a first
    // row below the count, and for at most the rows that remain. With 10 rows, first 8 and wanted
    // 5, it gives 2.
    setRows(count, [rows = std::move(rows)](int first, int wanted) {
        const auto from = rows.begin() + first;
        return std::vector<QStringList>(from,
                                        from + std::min<std::ptrdiff_t>(wanted, rows.end() - from));
    });
}

void RunTable::fetchShown()
{
    // Only the rows that fit are asked for, each time the view moves or is resized. With no
    // source, or nothing left to show, the shown rows are empty.
    const int wanted = std::min(visibleRows(), m_count - m_first);
    m_shown = m_source && wanted > 0 ? m_source(m_first, wanted) : std::vector<QStringList>();
    update();
}

void RunTable::resizeEvent(QResizeEvent *)
{
    // More room shows more rows, and the last of them may be needed.
    setFirstRow(m_first);
}

namespace {
constexpr int kRowHeight = 22;
constexpr int kHeaderHeight = 26;
constexpr int kTableMargin = 6;
constexpr int kCellPadding = 3;
constexpr int kScrollMark = 6; // the scroll mark's strip at the right edge
constexpr int kTablePixels = 13;
constexpr int kSmallestPixels = 9;
} // namespace

int RunTable::totalWidth() const
{
    // Left margin, plus the column widths, plus the scroll mark's strip.
    return kTableMargin + std::accumulate(m_widths.begin(), m_widths.end(), 0) + kScrollMark;
}

// Returns the largest size from 13 down to 9 pixels at which the text fits its column when bold. 0
// means it does not fit even at 9, or the column does not exist.
int RunTable::cellPixelSize(const QString &text, int column) const
{
    if (column < 0 || column >= static_cast<int>(m_widths.size()))
        return 0;
    // Headers are bold: measured bold, the plain rows fit all the more.
    const double room = m_widths[static_cast<std::size_t>(column)] - 2 * kCellPadding;
    for (int pixels = kTablePixels; pixels >= kSmallestPixels; --pixels) {
        if (QFontMetricsF(screenFont(pixels, true)).horizontalAdvance(text) <= room)
            return pixels;
    }
    return 0;
}

int RunTable::visibleRows() const
{
    // Never fewer than one row. Height 246: (246 − 26) / 22 gives 10.
    return std::max(1, (height() - kHeaderHeight) / kRowHeight);
}

void RunTable::setFirstRow(int first)
{
    // Clamped so the last screen is full: with 25 rows and 10 visible, the first row is at most
    // 15.
    m_first = std::clamp(first, 0, std::max(0, rowCount() - visibleRows()));
    fetchShown();
}

QStringList RunTable::shownRows() const
{
    QStringList out;
    for (const QStringList &row : m_shown)
        out << row.join(QStringLiteral(" | "));
    return out;
}

void RunTable::writeState(StateWriter &out, const QString &prefix) const
{
    writeCommon(out, prefix);
    out.add(prefix + QStringLiteral(".rows"), QString::number(rowCount()));
    out.add(prefix + QStringLiteral(".first"), QString::number(m_first));
    const QStringList shown = shownRows();
    for (int i = 0; i < shown.size(); ++i)
        out.add(prefix + QStringLiteral(".row(%1)").arg(m_first + i), shown[i]);
}

void RunTable::paintEvent(QPaintEvent *)
{
    using namespace RecordColors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);

    const auto drawRow = [&](const QStringList &cells, double y, double h, bool bold) {
        double x = kTableMargin;
        for (int c = 0; c < cells.size() && c < static_cast<int>(m_widths.size()); ++c) {
            const double w = m_widths[static_cast<std::size_t>(c)];
            // The first three columns and the last are left-aligned; the ones between are
            // right-aligned.
            const bool left = c <= 2 || c == cells.size() - 1;
            const QRectF box(x + kCellPadding, y, w - 2 * kCellPadding, h);
            const int pixels = cellPixelSize(cells[c], c);
            const QFont font = screenFont(pixels > 0 ? pixels : kSmallestPixels, bold);
            p.setFont(font);
            // Text that fits is drawn at its fitted size; text that does not is drawn at the
            // smallest size and cut short with an ellipsis.
            p.drawText(box, (left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                       pixels > 0
                           ? cells[c]
                           : QFontMetricsF(font).elidedText(cells[c], Qt::ElideRight, box.width()));
            x += w;
        }
    };

    p.setPen(BoltYellow);
    // The headers are drawn bold in yellow, with a rule under them.
    drawRow(m_headers, 0, kHeaderHeight - 2, true);
    p.setPen(QPen(SteelShade, 1));
    p.drawLine(QPointF(4, kHeaderHeight - 1), QPointF(width() - 4, kHeaderHeight - 1));

    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        const double y = kHeaderHeight + static_cast<double>(i) * kRowHeight;
        // Stripes follow the place on screen, so scrolling moves the rows under them.
        if (i % 2 == 1)
            p.fillRect(QRectF(4, y, width() - 8, kRowHeight), GreyShade);
        p.setPen(Steel);
        drawRow(m_shown[i], y, kRowHeight, false);
    }
    // Where the view lies in the whole list.
    if (rowCount() > visibleRows()) {
        const double track = height() - kHeaderHeight - 4;
        const double h = track * visibleRows() / rowCount();
        const double y = kHeaderHeight + 2 + track * m_first / rowCount();
        p.fillRect(QRectF(width() - 5, y, 3, h), SteelShade);
    }
}

} // namespace ks
