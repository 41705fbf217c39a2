/*
 * Implements the screen controls. Each wraps a Qt widget, action, timer or sound player, adds the
 * name and index it is dumped under, and writes its state as key=value lines into a StateWriter.
 * The widget controls share writeCommon for visibility and geometry. Mouse events reach the
 * screen's handlers in one of two ways: handleMouse, for widgets with no mouse handling of their
 * own, or afterOwnMouse, after widgets that handle the mouse themselves; either way a mouse move
 * is accepted and stops at the control. OverlayImage has no widget and changes what its Image
 * shows, and VScrollBar converts values so its range may run either way.
 */
#include "controls.h"

#include "soundservice.h"
#include "units.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <string_view>
#include <utility>

namespace ks {

namespace {

// Booleans are dumped as "1" or "0".
QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// A 40 by 20 widget at (10, 5) gives "10,5,40,20".
QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

QString Control::id() const
{
    // Any negative index leaves the name bare; name Image1 with index 2 gives "Image1(2)".
    return m_index < 0 ? m_name : QStringLiteral("%1(%2)").arg(m_name).arg(m_index);
}

WidgetControl::WidgetControl(QString name, int index, QWidget &widget)
    : Control(std::move(name), index), m_widget(widget)
{
    // Without tracking Qt sends moves only while a button is held, so the mouse-move handler would
    // run only during drags.
    m_widget.setMouseTracking(true);
}

void WidgetControl::writeCommon(StateWriter &out, const QString &prefix) const
{
    // isHidden reports the widget's own hidden flag, so a control inside a hidden parent still
    // dumps as visible.
    out.add(prefix + QStringLiteral(".visible"), flag(!m_widget.isHidden()));
    out.add(prefix + QStringLiteral(".rect"), rectText(m_widget.geometry()));
}

// Handlers are copied before they run: a click may unload the screen and with
// it this control.
void WidgetControl::runClick() const
{
    if (const std::function<void()> handler = m_click)
        handler();
}

void WidgetControl::runFocusIn() const
{
    // Copied for the same reason as the click handler; an empty handler does nothing.
    if (const std::function<void()> handler = m_focusIn)
        handler();
}

bool WidgetControl::handleMouse(QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        afterOwnMouse(event);
        return true;
    }
    // A release counts as a click only with the left button and a click handler set; otherwise it
    // returns false and the widget's own handling sees it.
    if (event->type() == QEvent::MouseButtonRelease && m_click &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        runClick();
        return true;
    }
    return false;
}

void WidgetControl::afterOwnMouse(QEvent *event)
{
    // Every other event passes untouched, so callers may call this after each event.
    if (event->type() != QEvent::MouseMove)
        return;
    // An accepted move is not passed on to the parent widget, the screen beneath.
    event->accept();
    if (const std::function<void()> handler = m_mouseMove)
        handler();
}

Image::Image(QWidget *parent, const QString &name, int index)
    : QLabel(parent), WidgetControl(name, index, *this)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Transparent pixels of the picture show what lies under the image.
    setAttribute(Qt::WA_TranslucentBackground);
}

void Image::setPicture(const Picture &picture)
{
    // The Picture is kept for its name in the dump and because OverlayImage reads the picture of
    // the image beneath it.
    m_picture = picture;
    setPixmap(picture.pixmap);
}

void Image::writeState(StateWriter &out, const QString &prefix) const
{
    writeCommon(out, prefix);
    out.add(prefix + QStringLiteral(".picture"), m_picture.name);
}

bool Image::event(QEvent *event)
{
    // Events that handleMouse claims never reach QLabel.
    return handleMouse(event) || QLabel::event(event);
}

namespace {

QPixmap laidOn(const QPixmap &picture, const QColor &background)
{
    // The copy keeps the picture's device pixel ratio, so a high-resolution picture keeps its size
    // on screen; its transparent pixels take the background colour.
    QPixmap opaque(picture.size());
    opaque.setDevicePixelRatio(picture.devicePixelRatio());
    opaque.fill(background);
    QPainter painter(&opaque);
    painter.drawPixmap(0, 0, picture);
    return opaque;
}

} // namespace

OverlayImage::OverlayImage(Image &under, const QString &name, int index)
    : Control(name, index), m_under(under)
{}

void OverlayImage::setPicture(const Picture &picture, const QColor &background)
{
    m_picture = picture;
    // This reads the image's current picture, so the image needs its own picture before this call.
    m_lit = laidOn(m_under.picture().pixmap, background);
    m_over = laidOn(picture.pixmap, background);
    // Opaque now: nothing behind the image needs painting when it changes.
    m_under.setAttribute(Qt::WA_TranslucentBackground, false);
    m_under.setAttribute(Qt::WA_OpaquePaintEvent, true);
    // The pixmap shown follows the current visibility, so a hidden overlay leaves the image's own
    // picture in view.
    m_under.setPixmap(m_visible ? m_over : m_lit);
}

void OverlayImage::setVisible(bool visible)
{
    // An unchanged visibility skips setPixmap and the repaint it would cause.
    if (visible == m_visible)
        return;
    m_visible = visible;
    m_under.setPixmap(visible ? m_over : m_lit);
}

void OverlayImage::writeState(StateWriter &out, const QString &prefix) const
{
    out.add(prefix + QStringLiteral(".visible"), flag(m_visible));
    // With no widget of its own, the overlay dumps the geometry of the image beneath it.
    out.add(prefix + QStringLiteral(".rect"), rectText(m_under.geometry()));
    out.add(prefix + QStringLiteral(".picture"), m_picture.name);
}

Panel::Panel(QWidget *parent, const QString &name, int index)
    : QWidget(parent), WidgetControl(name, index, *this)
{}

void Panel::setBackColor(const QColor &color)
{
    m_back = color;
    update();
}

void Panel::setPicture(const Picture &picture)
{
    m_picture = picture;
    update();
}

void Panel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A default-constructed QColor is invalid, so a panel given no back colour paints no fill.
    if (m_back.isValid())
        painter.fillRect(rect(), m_back);
    if (!m_picture.isNull())
        painter.drawPixmap(0, 0, m_picture.pixmap);
}

void Panel::writeState(StateWriter &out, const QString &prefix) const
{
    writeCommon(out, prefix);
    out.add(prefix + QStringLiteral(".picture"), m_picture.name);
    // An empty value stands for no back colour.
    out.add(prefix + QStringLiteral(".back"), m_back.isValid() ? bgrText(m_back) : QString());
}

bool Panel::event(QEvent *event)
{
    if (event->type() == QEvent::Wheel && m_wheelTarget)
        return QCoreApplication::sendEvent(m_wheelTarget, event);
    return handleMouse(event) || QWidget::event(event);
}

TextBox::TextBox(QWidget *parent, const QString &name, int index)
    : QLineEdit(parent), WidgetControl(name, index, *this)
{
    setFont(screenFont(9, false));
}

void TextBox::setTakesKeysOnly(bool keysOnly)
{
    m_keysOnly = keysOnly;
    // The attribute alone is not enough: QLineEdit answers the input
    // method's ImEnabled query itself, and fcitx5 and ibus both ask.
    setAttribute(Qt::WA_InputMethodEnabled, !keysOnly);
    setInputMethodHints(keysOnly ? Qt::ImhLatinOnly | Qt::ImhNoPredictiveText |
                                       Qt::ImhNoAutoUppercase | Qt::ImhPreferLowercase
                                 : Qt::ImhNone);
    // Only a focused box needs the input method to ask again; an unfocused one is asked when focus
    // arrives.
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

QVariant TextBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (m_keysOnly && query == Qt::ImEnabled)
        return false;
    return QLineEdit::inputMethodQuery(query);
}

void TextBox::inputMethodEvent(QInputMethodEvent *event)
{
    // An input method that composes regardless is not let in.
    if (m_keysOnly) {
        event->ignore();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void TextBox::setFontPoints(double points)
{
    setFont(screenFont(points, false));
}

void TextBox::writeState(StateWriter &out, const QString &prefix) const
{
    // The text comes before the common keys; that is the order the lines take in the dump.
    out.add(prefix + QStringLiteral(".text"), text());
    writeCommon(out, prefix);
}

bool TextBox::event(QEvent *event)
{
    // The window's menu shortcuts come before a text box's own key bindings
    // (on X11 Ctrl+E moves to the end of the line): Ctrl+E leaves the romaji
    // editor even from inside a box.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The comparison uses the key together with its modifiers, so Ctrl+E matches only an
        // action whose shortcut is Ctrl+E.
        const QKeySequence pressed(key->keyCombination());
        for (const QAction *action : window()->findChildren<QAction *>()) {
            if (action->isEnabled() && action->shortcut() == pressed) {
                // An override left unaccepted lets Qt hand the key to the window's shortcut, and
                // returning true keeps QLineEdit from accepting it.
                event->ignore();
                return true;
            }
        }
    }
    const bool result = QLineEdit::event(event);
    // The focus-in handler runs after QLineEdit has taken the focus.
    if (event->type() == QEvent::FocusIn)
        runFocusIn();
    afterOwnMouse(event);
    // Moves count as handled even when QLineEdit did not take them, matching the accept in
    // afterOwnMouse.
    return result || event->type() == QEvent::MouseMove;
}

Button::Button(QWidget *parent, const QString &name, int index)
    : OwnMouseControl(parent, name, index)
{
    setFont(screenFont(9, false));
    // clicked comes from a mouse click and from keyboard activation alike; both run the handler
    // through runClick.
    connect(this, &QPushButton::clicked, this, [this] { runClick(); });
}

void Button::writeState(StateWriter &out, const QString &prefix) const
{
    out.add(prefix + QStringLiteral(".caption"), text());
    writeCommon(out, prefix);
}

CheckBox::CheckBox(QWidget *parent, const QString &name, int index)
    : OwnMouseControl(parent, name, index)
{
    setFont(screenFont(9, false));
    connect(this, &QCheckBox::clicked, this, [this] { runClick(); });
}

void CheckBox::writeState(StateWriter &out, const QString &prefix) const
{
    out.add(prefix + QStringLiteral(".caption"), text());
    out.add(prefix + QStringLiteral(".value"), QString::number(value()));
    writeCommon(out, prefix);
}

RadioButton::RadioButton(QWidget *parent, const QString &name, int index)
    : OwnMouseControl(parent, name, index)
{
    setFont(screenFont(9, false));
    connect(this, &QRadioButton::clicked, this, [this] { runClick(); });
}

void RadioButton::writeState(StateWriter &out, const QString &prefix) const
{
    out.add(prefix + QStringLiteral(".caption"), text());
    out.add(prefix + QStringLiteral(".value"),
            isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    writeCommon(out, prefix);
}

Slider::Slider(QWidget *parent, const QString &name, int index)
    : OwnMouseControl(parent, name, index)
{
    setOrientation(Qt::Horizontal);
    // A drag is one change, heard once the slider is let go.
    setTracking(false);
    connect(this, &QSlider::valueChanged, this, [this] {
        // With tracking off, valueChanged arrives for keys, clicks and the handle's release, not
        // on every step of a drag.
        if (const std::function<void()> handler = m_change)
            handler();
    });
}

void Slider::writeState(StateWriter &out, const QString &prefix) const
{
    out.add(prefix + QStringLiteral(".value"), QString::number(value()));
    writeCommon(out, prefix);
}

Frame::Frame(QWidget *parent, const QString &name, int index) : OwnMouseControl(parent, name, index)
{
    setFont(screenFont(9, false));
}

void Frame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // Starting the box half a text line down makes the line run through the middle of the title.
    const int top = metrics.height() / 2;
    // An etched line: a shadow and, one pixel in, a highlight.
    const QRect box(0, top, width() - 2, height() - top - 2);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(box);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(box.translated(1, 1));
    const QString text = title();
    if (text.isEmpty())
        return;
    // The title starts 6 pixels in with 2 pixels to spare, and the window colour fill hides the
    // line behind it.
    const QRect label(6, 0, metrics.horizontalAdvance(text) + 4, metrics.height());
    painter.fillRect(label, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(label, Qt::AlignCenter, text);
}

void Frame::writeState(StateWriter &out, const QString &prefix) const
{
    out.add(prefix + QStringLiteral(".caption"), title());
    writeCommon(out, prefix);
}

VScrollBar::VScrollBar(QWidget *parent, const QString &name, int index)
    : OwnMouseControl(parent, name, index)
{
    setOrientation(Qt::Vertical);
    // Dragging moves nothing until the thumb is released.
    setTracking(false);
    connect(this, &QScrollBar::valueChanged, this, [this] {
        // This guard silences the handler while setRange moves the value itself.
        if (m_emitting)
            return;
        if (const std::function<void()> handler = m_change)
            handler();
    });
}

int VScrollBar::mirrored(int value) const
{
    // With min 100 and max 0, the game value 30 becomes Qt's 70, and 70 becomes 30 again; with max
    // at or above min, values pass unchanged.
    return m_max < m_min ? m_min + m_max - value : value;
}

void VScrollBar::setRange(int min, int max)
{
    m_min = min;
    m_max = max;
    m_emitting = true;
    // QScrollBar needs its minimum at or below its maximum, so the two ends are passed in sorted
    // order.
    QScrollBar::setRange(std::min(min, max), std::max(min, max));
    QScrollBar::setValue(mirrored(min)); // a new bar stands at its minimum
    m_emitting = false;
}

void VScrollBar::setSteps(int small, int large)
{
    setSingleStep(small);
    setPageStep(large);
}

int VScrollBar::value() const
{
    return mirrored(QScrollBar::value());
}

void VScrollBar::setValue(int value)
{
    // The game value is converted before Qt stores it, so value() gives it back unchanged.
    QScrollBar::setValue(mirrored(value));
}

void VScrollBar::writeState(StateWriter &out, const QString &prefix) const
{
    out.add(prefix + QStringLiteral(".value"), QString::number(value()));
    writeCommon(out, prefix);
}

Shape::Shape(QWidget *parent, const QString &name, int index)
    : QWidget(parent), WidgetControl(name, index, *this)
{
    // Clicks pass through the shape to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setKind(ShapeKind kind)
{
    m_kind = kind;
    update();
}

void Shape::setBorderColor(const QColor &color)
{
    m_border = color;
    update();
}

void Shape::setFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

void Shape::setBorderWidth(int pixels)
{
    // A width of zero or less becomes 1.
    m_width = std::max(pixels, 1);
    update();
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Antialiasing is used only for rounded corners, so square edges stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, m_kind == ShapeKind::RoundedRectangle);
    QPen pen(m_border, m_width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The pen is centred on the path, so pulling the path in by half the width keeps the stroke
    // inside; a width of 3 pulls it in by 1.5 pixels.
    const qreal inset = m_width / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(m_fill.isValid() ? QBrush(m_fill) : QBrush(Qt::NoBrush));
    if (m_kind == ShapeKind::RoundedRectangle) {
        // The corner radius is a sixth of the shorter side; a 60 by 30 box gives 5.
        const qreal radius = std::min(box.width(), box.height()) / 6.0;
        painter.drawRoundedRect(box, radius, radius);
    } else {
        painter.drawRect(box);
    }
}

void Shape::writeState(StateWriter &out, const QString &prefix) const
{
    writeCommon(out, prefix);
    out.add(prefix + QStringLiteral(".fore"), bgrText(m_border));
    out.add(prefix + QStringLiteral(".back"), m_fill.isValid() ? bgrText(m_fill) : QString());
}

Line::Line(QWidget *parent, const QString &name, int index)
    : QWidget(parent), WidgetControl(name, index, *this)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Line::setPoints(QPoint from, QPoint to)
{
    m_from = from;
    m_to = to;
    // The widget covers the bounding box of the points, one pixel bigger so the end pixels are
    // included: (10,10) to (20,10) gives an 11 by 1 widget at (10,10).
    setGeometry(QRect(from, to).normalized().adjusted(0, 0, 1, 1));
    update();
}

void Line::setBorderColor(const QColor &color)
{
    m_color = color;
    update();
}

void Line::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color);
    // The points are in the parent's pixels; subtracting the widget's position makes them the
    // widget's own.
    painter.drawLine(m_from - pos(), m_to - pos());
}

void Line::writeState(StateWriter &out, const QString &prefix) const
{
    writeCommon(out, prefix);
    out.add(prefix + QStringLiteral(".fore"), bgrText(m_color));
}

MenuItem::MenuItem(QAction *action, const QString &name, std::function<void()> onClick)
    : Control(name, -1), m_action(action)
{
    // The handler is held by the connection, not by this item: it may
    // unload the screen, and this item with it, while it runs.
    QObject::connect(action, &QAction::triggered, action,
                     [handler = std::move(onClick)] { handler(); });
}

void MenuItem::writeState(StateWriter &out, const QString &prefix) const
{
    out.add(prefix + QStringLiteral(".caption"), m_action->text());
    out.add(prefix + QStringLiteral(".visible"), flag(m_action->isVisible()));
    // The checked key is written only for checkable items.
    if (m_action->isCheckable())
        out.add(prefix + QStringLiteral(".checked"), flag(m_action->isChecked()));
}

TimerControl::TimerControl(Clock &clock, const QString &name, int index)
    : Control(name, index), Timer(clock)
{}

void TimerControl::writeState(StateWriter &out, const QString &prefix) const
{
    out.add(prefix + QStringLiteral(".enabled"), flag(isEnabled()));
    out.add(prefix + QStringLiteral(".interval"), QString::number(interval()));
}

SoundPlayer::SoundPlayer(SoundService &sound, const QString &owner, const QString &name,
                         SoundRole role)
    : Control(name, -1), m_sound(sound), m_player(sound.createPlayer(owner + '.' + id(), role))
{}

SoundPlayer::~SoundPlayer()
{
    // The player made in the constructor goes with the control.
    m_sound.destroyPlayer(m_player);
}

void SoundPlayer::send(SoundCommand command)
{
    // Each command carries the current file name, so setFileName must come before open or play to
    // take effect.
    m_sound.command(m_player, command, m_fileName);
}

void SoundPlayer::writeState(StateWriter &out, const QString &prefix) const
{
    out.add(prefix + QStringLiteral(".file"), m_fileName);
}

} // namespace ks
