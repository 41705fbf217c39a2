/*
 * Draws a guide strip: an optional line showing the reading, and an optional keyboard with every
 * key coloured by the finger that types it, plus a pair of hands. configure sets which parts are
 * shown and clears all state. The unlit keyboard and hands are painted once into m_base. Each
 * paintEvent copies the exposed part of that pixmap, then draws the reading, the lit keys, the lit
 * fingers and the flashed key on top. showNext, showLetters, flashWrong and the reading setters
 * only change state and invalidate the small rectangles that differ, so a keystroke repaints a few
 * keys rather than the whole strip.
 */
#include "guidestrip.h"

#include "units.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>

namespace ks {

namespace {

// Reading line height; heightFor and every top offset below add it only when the reading is shown.
constexpr int kReadingHeight = 36;
constexpr int kKeyboardHeight = 154; // five rows of keys and the margins around them
constexpr double kUnit = 28;         // one key, in pixels
constexpr double kKeyboardLeft = 12;
constexpr double kKeyboardWidth = 14.5; // in keys: the widest row with its Shift
// Room for both hands, which paintHands draws 2 and 102 pixels from the area's left edge.
constexpr int kHandsWidth = 196;

// Colour of reading pieces already typed; kCurrent marks the next piece and its underline.
const QColor kTyped{0x9A, 0x9A, 0x9A};
const QColor kCurrent{0xFF, 0xD2, 0x3C};
const QColor kPalm{0x4A, 0x4A, 0x4A};
const QColor kKeyEdge{0x0C, 0x0C, 0x0C};

// Little, ring, middle and index finger of either hand, then the thumbs.
// Apart by ΔE*ab 23 or more under normal vision and simulated protanopia,
// deuteranopia and tritanopia; the label's contrast on each is 7:1 or more.
constexpr std::array<QRgb, 5> kFingerTints = {0xBA8FFF, 0x7AACBE, 0xF8C515, 0xFF8365, 0xE0E0E0};

// Maps a finger to its slot in the tint, dot and name tables, so a finger gets the same slot on
// either hand. Thumb, and any value not listed, falls through to slot 4.
int tintIndex(Finger finger)
{
    switch (finger) {
    case Finger::LeftLittle:
    case Finger::RightLittle:
        return 0;
    case Finger::LeftRing:
    case Finger::RightRing:
        return 1;
    case Finger::LeftMiddle:
    case Finger::RightMiddle:
        return 2;
    case Finger::LeftIndex:
    case Finger::RightIndex:
        return 3;
    case Finger::Thumb:
        break;
    }
    return 4;
}

// One-character finger label shown on each bar of the drawn hands.
QString shortName(Finger finger)
{
    static const QString names[] = {QStringLiteral("小"), QStringLiteral("薬"),
                                    QStringLiteral("中"), QStringLiteral("人"),
                                    QStringLiteral("親")};
    return names[tintIndex(finger)];
}

} // namespace

// For example, 'q' becomes 'Q' (U'q' - U'a' + U'A'). Any character not handled here is shown as
// the single code point it is.
QString keyCapLabel(char32_t c, KeyboardKind kind)
{
    if (c == U' ')
        return QStringLiteral("スペース");
    if (c >= U'a' && c <= U'z')
        return QString(QChar(static_cast<char16_t>(c - U'a' + U'A')));
    // A JIS keyboard prints the yen sign on the key that types "\\"; the
    // screens' Japanese font draws "\\" as a yen sign too, so a US key gets
    // the full-width backslash, which it draws as one.
    if (c == U'\\')
        return kind == KeyboardKind::Jis ? QStringLiteral("¥") : QStringLiteral("＼");
    return QString::fromUcs4(&c, 1);
}

namespace FingerColors {

QColor of(Finger finger)
{
    // Both hands share one tint per finger, because the table is indexed by tintIndex.
    return QColor::fromRgb(kFingerTints[static_cast<std::size_t>(tintIndex(finger))]);
}

// (4 - slot) % 5 gives little 4, ring 3, middle 2, index 1 and thumb 0 dots.
int dotsOf(Finger finger)
{
    return (4 - tintIndex(finger)) % 5;
}

QString nameOf(Finger finger)
{
    static const QString fingers[] = {QStringLiteral("小指"), QStringLiteral("薬指"),
                                      QStringLiteral("中指"), QStringLiteral("人差し指"),
                                      QStringLiteral("親指")};
    // The thumb is neither left- nor right-handed, so it keeps the bare name.
    const QString &name = fingers[tintIndex(finger)];
    if (isLeftHand(finger))
        return QStringLiteral("左手の") + name;
    if (isRightHand(finger))
        return QStringLiteral("右手の") + name;
    return name;
}

} // namespace FingerColors

GuideStrip::GuideStrip(QWidget *parent, const QString &name, int index)
    : QWidget(parent), WidgetControl(name, index, *this)
{
    // paintEvent always blits a full-size base pixmap over the exposed rect, so Qt can skip
    // erasing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Stays hidden until configure turns on at least one part.
    hide();
}

int GuideStrip::heightFor(bool keyboard, bool reading)
{
    // For example, both parts give 36 + 154 = 190 pixels and the keyboard alone gives 154.
    return (reading ? kReadingHeight : 0) + (keyboard ? kKeyboardHeight : 0);
}

void GuideStrip::configure(bool keyboard, bool reading, KeyboardKind kind)
{
    m_keyboard = keyboard;
    m_reading = reading;
    m_kind = kind;
    // The lit keys, flash and reading all refer to the old layout or problem, so they are dropped.
    // Clearing m_base makes the next paint rebuild it for the new kind and parts.
    m_lit = {};
    m_flash.reset();
    m_pieces.clear();
    m_typedPieces = 0;
    m_base = QPixmap();
    setVisible(keyboard || reading);
    update();
}

QRect GuideStrip::readingArea() const
{
    return m_reading ? QRect(0, 0, width(), kReadingHeight) : QRect();
}

QRectF GuideStrip::keyRect(const KeyPlace &place) const
{
    // The keyboard starts 6 pixels below the reading line, or below the top when there is no
    // reading.
    const double top = (m_reading ? kReadingHeight : 0) + 6;
    // Each cap is inset 1.5 pixels on every side, leaving a 3-pixel gap between neighbours. For
    // example, x 2, y 1, width 1 with the reading shown gives (69.5, 71.5, 25, 25).
    return {kKeyboardLeft + place.x * kUnit + 1.5, top + place.y * kUnit + 1.5,
            place.width * kUnit - 3, place.height * kUnit - 3};
}

QRect GuideStrip::keyArea(const KeyPlace &place) const
{
    // The lit frame reaches a little outside the cap.
    return keyRect(place).toAlignedRect().adjusted(-3, -3, 3, 3);
}

QRect GuideStrip::handsArea() const
{
    const int top = (m_reading ? kReadingHeight : 0) + 6;
    // Just right of the widest row: int(12 + 14.5 × 28) + 10 = 428.
    const int left = static_cast<int>(kKeyboardLeft + kKeyboardWidth * kUnit) + 10;
    return {left, top, kHandsWidth, kKeyboardHeight - 12};
}

void GuideStrip::showNext(std::string_view guide)
{
    Lit lit;
    if (m_keyboard) {
        // An empty guide, or one with no stroke on this keyboard, leaves lit empty, so light()
        // unlights whatever was lit.
        if (const std::optional<KeyStroke> stroke = nextStroke(m_kind, guide)) {
            lit.keys.push_back(stroke->key);
            lit.fingers.push_back(stroke->finger);
            if (stroke->shift) {
                (stroke->shiftFinger == Finger::LeftLittle ? lit.leftShift : lit.rightShift) = true;
                lit.fingers.push_back(stroke->shiftFinger);
            }
        }
    }
    light(std::move(lit));
}

void GuideStrip::showLetters(std::u32string_view letters)
{
    Lit lit;
    if (m_keyboard) {
        for (const char32_t c : letters) {
            const std::optional<KeyStroke> stroke = strokeFor(m_kind, c);
            // Characters without a stroke are skipped, and a key shared by several letters is lit
            // once. Shift is never lit here, and each finger is listed once.
            if (!stroke ||
                std::find(lit.keys.begin(), lit.keys.end(), stroke->key) != lit.keys.end())
                continue;
            lit.keys.push_back(stroke->key);
            if (std::find(lit.fingers.begin(), lit.fingers.end(), stroke->finger) ==
                lit.fingers.end())
                lit.fingers.push_back(stroke->finger);
        }
    }
    light(std::move(lit));
}

void GuideStrip::light(Lit lit)
{
    // Returning on an equal state keeps repeated calls from invalidating anything.
    if (lit == m_lit)
        return;
    // The old keys are invalidated before m_lit is replaced, so they are repainted unlit from the
    // base. The new keys are invalidated afterwards so they are painted lit.
    updateLit(m_lit);
    if (m_lit.fingers != lit.fingers)
        update(handsArea());
    m_lit = std::move(lit);
    updateLit(m_lit);
}

void GuideStrip::updateLit(const Lit &lit)
{
    const std::vector<KeyCap> &keys = keyboardKeys(m_kind);
    for (const std::size_t key : lit.keys)
        update(keyArea(keys[key].place));
    if (lit.leftShift)
        update(keyArea(shiftKeys(m_kind).left));
    if (lit.rightShift)
        update(keyArea(shiftKeys(m_kind).right));
}

void GuideStrip::flashWrong(char32_t typed)
{
    if (!m_keyboard)
        return;
    // Invalidates any earlier flash first, so that key returns to normal in the same repaint.
    endFlash();
    // A character with no key on this layout leaves m_flash empty, and nothing flashes.
    m_flash = keyOf(m_kind, typed);
    if (m_flash)
        update(keyArea(keyboardKeys(m_kind)[*m_flash].place));
}

void GuideStrip::endFlash()
{
    if (!m_flash)
        return;
    update(keyArea(keyboardKeys(m_kind)[*m_flash].place));
    m_flash.reset();
}

void GuideStrip::setReading(std::vector<QString> pieces, std::size_t typed)
{
    m_pieces = std::move(pieces);
    // typed is clamped to the number of pieces, so paintReading's comparisons never point past the
    // end.
    m_typedPieces = std::min(typed, m_pieces.size());
    update(readingArea());
}

void GuideStrip::markReading(std::size_t typed)
{
    typed = std::min(typed, m_pieces.size());
    // An unchanged count causes no repaint of the reading line.
    if (typed == m_typedPieces)
        return;
    m_typedPieces = typed;
    update(readingArea());
}

void GuideStrip::writeState(StateWriter &out, const QString &prefix) const
{
    writeCommon(out, prefix);
    out.add(prefix + QStringLiteral(".keyboard"), !m_keyboard ? QStringLiteral("off")
                                                  : m_kind == KeyboardKind::Jis
                                                      ? QStringLiteral("JIS")
                                                      : QStringLiteral("US"));
    QStringList lit;
    const std::vector<KeyCap> &keys = keyboardKeys(m_kind);
    // Lit keys are reported by their printed labels joined with spaces, followed by the Shift
    // keys. Nothing lit gives an empty string.
    for (const std::size_t key : m_lit.keys)
        lit << keyCapLabel(keys[key].plain, m_kind);
    if (m_lit.leftShift)
        lit << QStringLiteral("左Shift");
    if (m_lit.rightShift)
        lit << QStringLiteral("右Shift");
    out.add(prefix + QStringLiteral(".lit"), lit.join(' '));
    QStringList fingers;
    for (const Finger finger : m_lit.fingers)
        fingers << FingerColors::nameOf(finger);
    out.add(prefix + QStringLiteral(".fingers"), fingers.join(' '));
    out.add(prefix + QStringLiteral(".flash"),
            m_flash ? keyCapLabel(keys[*m_flash].plain, m_kind) : QString());
    QString reading;
    if (m_reading) {
        // A "|" goes before the first untyped piece. For example, pieces か, な with one typed give
        // "か|な". When every piece is typed, no bar appears.
        for (std::size_t i = 0; i < m_pieces.size(); ++i)
            reading += (i == m_typedPieces ? QStringLiteral("|") : QString()) + m_pieces[i];
    }
    out.add(prefix + QStringLiteral(".reading"), reading);
}

void GuideStrip::paintKey(QPainter &p, const KeyPlace &place, const QString &label, Finger finger,
                          bool lit, bool home) const
{
    const QRectF cap = keyRect(place);
    const QColor tint = FingerColors::of(finger);
    // A lit key is white inside, with a 3.5-pixel frame in its finger's tint grown 1 pixel past
    // the cap. That frame is why keyArea pads by 3 pixels.
    if (lit) {
        p.setPen(QPen(tint, 3.5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(cap.adjusted(-1, -1, 1, 1), 4, 4);
    } else {
        p.setPen(QPen(kKeyEdge, 1));
        p.setBrush(tint);
        p.drawRoundedRect(cap, 4, 4);
    }
    p.setPen(FingerColors::kLabel);
    // Multi-character labels such as "Shift" or スペース get the smaller size so they fit the cap.
    p.setFont(screenFont(label.size() > 1 ? 7 : 9, true));
    // The letter sits under the dots, so the two never touch.
    p.drawText(cap.adjusted(0, 5, 0, 0), Qt::AlignCenter, label);
    // The second cue: the finger's dots along the top edge.
    p.setPen(Qt::NoPen);
    p.setBrush(FingerColors::kLabel);
    const int dots = FingerColors::dotsOf(finger);
    for (int d = 0; d < dots; ++d)
        p.drawEllipse(QPointF(cap.center().x() + (d - (dots - 1) / 2.0) * 4.5, cap.top() + 4), 1.4,
                      1.4);
    // A short bar near the bottom edge marks a home key; callers pass this only for f and j.
    if (home)
        p.drawRect(QRectF(cap.center().x() - 4, cap.bottom() - 4, 8, 2));
}

void GuideStrip::paintHands(QPainter &p, const std::vector<Finger> &lit) const
{
    const QRect area = handsArea();
    // A common baseline; each finger bar's length reaches up from it.
    const double base = area.top() + 100;
    const auto hand = [&](double left, bool leftHand) {
        // From the left: little, ring, middle, index, thumb on the left
        // hand; thumb, index, middle, ring, little on the right.
        static constexpr std::array<double, 4> kLengths = {58, 72, 78, 72};
        p.setPen(Qt::NoPen);
        p.setBrush(kPalm);
        p.drawRoundedRect(QRectF(left, base - 6, 78, 30), 8, 8);
        for (int i = 0; i < 5; ++i) {
            // The right hand runs in mirror order, so its thumb comes first (i = 0, slot 4).
            const int slot = leftHand ? i : 4 - i;
            const bool thumb = slot == 4;
            const Finger finger =
                thumb      ? Finger::Thumb
                : leftHand ? static_cast<Finger>(slot)
                           : static_cast<Finger>(static_cast<int>(Finger::RightLittle) - slot);
            // Bars sit 18 pixels apart, and each thumb is nudged 4 pixels toward the palm's outer
            // side.
            const double x = left + i * 18 + (thumb ? (leftHand ? 4 : -4) : 0);
            const double length = thumb ? 44 : kLengths[static_cast<std::size_t>(slot)];
            // Thumbs are short and start 20 pixels above the baseline. The other bars end at the
            // baseline, so longer fingers reach higher.
            const double top = thumb ? base - 20 : base - length;
            const QRectF bar(x, top, 15, length);
            // The Finger value already tells the hands apart, but both hands' thumbs are the same
            // value. A lit thumb therefore lights on both hands, and a non-thumb finger lights
            // only on its own hand.
            const bool on = std::find(lit.begin(), lit.end(), finger) != lit.end() &&
                            (thumb || isLeftHand(finger) == leftHand);
            if (on) {
                p.setPen(QPen(FingerColors::of(finger), 3.5));
                p.setBrush(Qt::white);
            } else {
                p.setPen(QPen(kKeyEdge, 1));
                p.setBrush(FingerColors::of(finger));
            }
            p.drawRoundedRect(bar, 7, 7);
            p.setPen(FingerColors::kLabel);
            p.setFont(screenFont(8, true));
            p.drawText(QRectF(bar.left(), bar.top() + 4, bar.width(), 16), Qt::AlignHCenter,
                       shortName(finger));
            p.setPen(Qt::NoPen);
            p.setBrush(FingerColors::kLabel);
            for (int d = 0; d < FingerColors::dotsOf(finger); ++d)
                p.drawEllipse(QPointF(bar.center().x(), bar.top() + 24 + d * 6), 1.6, 1.6);
        }
        p.setPen(Qt::white);
        p.setFont(screenFont(8));
        p.drawText(QRectF(left, base + 24, 78, 16), Qt::AlignHCenter,
                   leftHand ? QStringLiteral("左手") : QStringLiteral("右手"));
    };
    hand(area.left() + 2, true);
    hand(area.left() + 102, false);
}

void GuideStrip::renderBase()
{
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels and tagged with the ratio, so it stays sharp on
    // high-density screens.
    m_base = QPixmap(size() * ratio);
    m_base.setDevicePixelRatio(ratio);
    m_base.fill(FingerColors::kStrip);
    // Without the keyboard the base is only the background behind the reading.
    if (!m_keyboard)
        return;
    QPainter p(&m_base);
    p.setRenderHint(QPainter::Antialiasing);
    for (const KeyCap &key : keyboardKeys(m_kind))
        paintKey(p, key.place, keyCapLabel(key.plain, m_kind), key.finger, false,
                 key.plain == U'f' || key.plain == U'j');
    const ShiftKeys shifts = shiftKeys(m_kind);
    paintKey(p, shifts.left, QStringLiteral("Shift"), Finger::LeftLittle, false, false);
    paintKey(p, shifts.right, QStringLiteral("Shift"), Finger::RightLittle, false, false);
    // Hands are painted with nothing lit, so paintEvent only redraws them when some finger is lit.
    paintHands(p, {});
}

void GuideStrip::paintReading(QPainter &p) const
{
    const QRect area = readingArea().adjusted(12, 0, -12, 0);
    const QFont font = screenFont(14);
    const QFontMetricsF metrics(font);
    p.setFont(font);
    // The part still to type stays in view: typed kana drop off the left
    // when the whole reading is wider than the strip.
    std::size_t first = 0;
    const auto widthFrom = [&](std::size_t from) {
        double w = 0;
        for (std::size_t i = from; i < m_pieces.size(); ++i)
            w += metrics.horizontalAdvance(m_pieces[i]);
        return w;
    };
    // Typed pieces are dropped from the front until the rest fits. Untyped pieces are never
    // dropped. For example, 40 pieces 20 pixels wide in a 600-pixel area with 15 typed give first
    // = 10, because 30 × 20 = 600 fits.
    while (first < m_typedPieces && widthFrom(first) > area.width())
        ++first;
    double x = area.left();
    // This baseline centres the text's ascent and descent vertically in the line.
    const double baseline = area.top() + (area.height() + metrics.ascent() - metrics.descent()) / 2;
    for (std::size_t i = first; i < m_pieces.size(); ++i) {
        const double w = metrics.horizontalAdvance(m_pieces[i]);
        // Pieces that would run past the right edge are not drawn; drawing stops at the first one
        // that does not fit.
        if (x + w > area.right())
            break;
        p.setPen(i < m_typedPieces ? kTyped : i == m_typedPieces ? kCurrent : QColor(Qt::white));
        p.drawText(QPointF(x, baseline), m_pieces[i]);
        if (i == m_typedPieces)
            p.fillRect(QRectF(x, baseline + 4, w, 2), kCurrent);
        x += w;
    }
}

void GuideStrip::paintEvent(QPaintEvent *event)
{
    // The base is rebuilt when it was cleared, or when the widget's size or pixel ratio has
    // changed since it was made.
    if (m_base.isNull() || m_base.deviceIndependentSize().toSize() != size() ||
        m_base.devicePixelRatio() != devicePixelRatioF())
        renderBase();
    QPainter p(this);
    // Only the exposed rectangle is copied; the source rectangle is scaled by the ratio because
    // the pixmap is in device pixels.
    p.drawPixmap(event->rect(), m_base,
                 QRectF(event->rect().topLeft() * m_base.devicePixelRatio(),
                        event->rect().size() * m_base.devicePixelRatio()));
    // The reading is drawn over the background after the blit, because the base holds only the
    // background there.
    if (m_reading && event->rect().intersects(readingArea()))
        paintReading(p);
    if (!m_keyboard)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const std::vector<KeyCap> &keys = keyboardKeys(m_kind);
    for (const std::size_t key : m_lit.keys) {
        const KeyCap &cap = keys[key];
        // A lit key outside the exposed rectangle is skipped; light() already invalidated every
        // key that changed.
        if (event->rect().intersects(keyArea(cap.place)))
            paintKey(p, cap.place, keyCapLabel(cap.plain, m_kind), cap.finger, true,
                     cap.plain == U'f' || cap.plain == U'j');
    }
    const ShiftKeys shifts = shiftKeys(m_kind);
    if (m_lit.leftShift)
        paintKey(p, shifts.left, QStringLiteral("Shift"), Finger::LeftLittle, true, false);
    if (m_lit.rightShift)
        paintKey(p, shifts.right, QStringLiteral("Shift"), Finger::RightLittle, true, false);
    // With no lit finger the unlit hands already in the base are left as they are.
    if (!m_lit.fingers.empty() && event->rect().intersects(handsArea()))
        paintHands(p, m_lit.fingers);
    // The flash is drawn last, so it covers the key even when that key is also lit.
    if (m_flash) {
        const KeyCap &cap = keys[*m_flash];
        const QRectF rect = keyRect(cap.place);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(FingerColors::kWrong);
        p.drawRoundedRect(rect, 4, 4);
        p.setPen(Qt::white);
        p.setFont(screenFont(10, true));
        p.drawText(rect.adjusted(0, 5, 0, 0), Qt::AlignCenter, keyCapLabel(cap.plain, m_kind));
    }
}

} // namespace ks
