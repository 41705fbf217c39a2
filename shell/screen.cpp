/*
 * Holds one game screen and the window it lives in. load builds a ScreenWindow, gives it a fixed
 * border and the desktop's colour, lets the screen create its controls, then centres it.
 * destroyWindow drops the controls at once and deletes the window later. Every control is listed
 * in m_controls for lookup and state dumps; the ones Screen makes itself (overlays, timers, sound
 * players, menu items) are also owned in m_ownedControls. Mouse moves, the close button, clicks,
 * ticks and menu actions all pass through the host's dispatch and are dropped unless the screen is
 * still loaded. Sizes are given in twips and turned into pixels by twips and twipsRect.
 */
#include "screen.h"

#include "dialogs.h"
#include "screenhost.h"
#include "screenwindow.h"
#include "units.h"

#include <QCloseEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>

Q_LOGGING_CATEGORY(lcPlay, "ks.play", QtWarningMsg)

namespace ks {

ScreenClient::ScreenClient(Screen &screen, QWidget *parent) : QWidget(parent), m_screen(screen)
{
    // Moves then arrive without a button held.
    setMouseTracking(true);
}

void ScreenClient::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    ScreenHost &host = m_screen.host();
    // The loaded check runs when the host runs the call, not when the move arrived.
    host.dispatch([this] {
        if (m_screen.isLoaded())
            m_screen.Form_MouseMove();
    });
}

ScreenWindow::ScreenWindow(Screen &screen)
    : m_screen(screen), m_client(new ScreenClient(screen, this))
{
    // Closing neither deletes the window, which destroyWindow handles, nor ends the application.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    m_client->setAutoFillBackground(true);
    setWindowTitle(QString());
}

QMenuBar *ScreenWindow::menuBar()
{
    // The menu bar is made on first use. fitToClient then moves the client down by the bar's
    // height.
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(this);
        // A non-native bar stays inside the window, so its height counts in fitToClient.
        m_menuBar->setNativeMenuBar(false);
        fitToClient();
    }
    return m_menuBar;
}

void ScreenWindow::setClientSize(QSize size)
{
    m_client->resize(size);
    fitToClient();
    // A screen that grows as it loads (a guide strip under its play area)
    // is centred at its final size; one already in view stays put.
    if (!isVisible())
        centreOnDesktop();
}

void ScreenWindow::fitToClient()
{
    // With a 640 × 480 client and a bar 22 px high, the client sits at y 22 and the window is
    // fixed at 640 × 502.
    const int top = m_menuBar ? m_menuBar->sizeHint().height() : 0;
    if (m_menuBar)
        m_menuBar->setGeometry(0, 0, m_client->width(), top);
    m_client->move(0, top);
    setFixedSize(m_client->width(), m_client->height() + top);
}

void ScreenWindow::setBackColor(const QColor &color)
{
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, color);
    m_client->setPalette(palette);
}

void ScreenWindow::centreOnDesktop()
{
    if (const QScreen *desktop = QGuiApplication::primaryScreen()) {
        const QRect area = desktop->availableGeometry();
        // A window taller than the desktop keeps its top, and the play
        // area's, in view.
        const QPoint centred = area.center() - QPoint(width() / 2, height() / 2);
        move(centred.x(), std::max(centred.y(), area.top()));
    }
}

void ScreenWindow::closeEvent(QCloseEvent *event)
{
    // The window's close button unloads the screen, as the screens expect.
    event->ignore();
    ScreenHost &host = m_screen.host();
    // By default closeRequested has the host unload the screen. Subclasses may override it to ask
    // first.
    host.dispatch([&] {
        if (m_screen.isLoaded())
            m_screen.closeRequested();
    });
}

Screen *screenOf(QWidget *widget)
{
    // Walks up from the widget through its parents until it finds a screen's window or another
    // top-level window.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *window = dynamic_cast<ScreenWindow *>(w))
            return &window->screen();
        // A message box or file dialog is parented to a screen's window but
        // is a window of its own: its keys are not the screen's.
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

Screen::Screen(ScreenHost &host, QString name) : m_host(host), m_name(std::move(name)) {}

Screen::~Screen()
{
    destroyWindow();
}

bool Screen::isShown() const
{
    // False before load and after destroyWindow, when there is no window.
    return m_window && m_window->isVisible();
}

QWidget *Screen::window() const
{
    return m_window.get();
}

QWidget *Screen::client() const
{
    return m_window ? m_window->client() : nullptr;
}

Control *Screen::control(const QString &id) const
{
    // The first control with the id wins; null when none has it.
    for (Control *c : m_controls) {
        if (c->id() == id)
            return c;
    }
    return nullptr;
}

// These default handlers do nothing; screens override the ones they need.
void Screen::Form_KeyDown(int &, int) {}
void Screen::closeRequested()
{
    m_host.unload(*this);
}
void Screen::Form_KeyPress(int &) {}
void Screen::writeVariables(StateWriter &) const {}

Services &Screen::services() const
{
    return m_host.services();
}

void Screen::writeState(StateWriter &out) const
{
    // Before load there is no window, and the caption dumps as empty.
    const QString caption = m_window ? m_window->windowTitle() : QString();
    out.add(m_name + QStringLiteral(".caption"), caption);
    out.add(m_name + QStringLiteral(".visible"),
            isShown() ? QStringLiteral("1") : QStringLiteral("0"));
    out.add(m_name + QStringLiteral(".loaded"),
            isLoaded() ? QStringLiteral("1") : QStringLiteral("0"));
    for (const Control *c : m_controls)
        c->writeState(out, m_name + '.' + c->id());
    writeVariables(out);
}

void Screen::setCaption(const QString &caption)
{
    // Like the other window setters, this needs load to have made the window.
    m_window->setWindowTitle(caption);
}

void Screen::setGameScreen(const QString &caption, Border border)
{
    setCaption(caption);
    setBorder(border);
    // 9600 × 7200 twips is the 640 × 480 play area that playArea also reports.
    setClientSize(9600, 7200);
    setBackColor(Qt::black);
}

QRect Screen::playArea()
{
    return ks::twipsRect(0, 0, 9600, 7200);
}

void Screen::setClientSize(int widthTwips, int heightTwips)
{
    m_window->setClientSize(QSize(twips(widthTwips), twips(heightTwips)));
}

void Screen::setBorder(Border border)
{
    Qt::WindowFlags flags;
    // Fixed alone has a minimise button; Tool and None get no program icon; None has no frame at
    // all.
    switch (border) {
    case Border::Fixed:
        flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        m_window->setWindowIcon(m_host.programIcon());
        break;
    case Border::Result:
        flags =
            Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        m_window->setWindowIcon(m_host.programIcon());
        break;
    case Border::Tool:
        flags =
            Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    case Border::None:
        flags = Qt::Tool | Qt::FramelessWindowHint;
        break;
    case Border::Dialog:
        flags =
            Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        m_window->setWindowIcon(m_host.programIcon());
        break;
    }
    m_window->setWindowFlags(flags);
}

void Screen::setBackColor(const QColor &color)
{
    m_window->setBackColor(color);
}

Label *Screen::addLabel(const Place &place, const QString &caption, const LabelStyle &style,
                        QWidget *parent)
{
    auto *label = add<Label>(place.name, place.index, place.twips, parent);
    label->setFontPoints(style.points, style.bold);
    label->setForeColor(style.fore);
    // An invalid back colour means the label draws no background.
    if (style.back.isValid())
        label->setBackColor(style.back);
    else
        label->setTransparent(true);
    label->setTextAlign(style.align);
    label->setItalic(style.italic);
    label->setBorder(style.border);
    label->setCaption(caption);
    // Called after every style setter, once the label is fully described.
    label->finishSetUp();
    return label;
}

Label *Screen::addBubble(const Place &box, const Place &label, double points, bool bold,
                         QWidget *parent)
{
    // The label is added after the shape, so it stacks above the bubble; it starts empty with
    // black text.
    auto *shape = add<Shape>(box.name, box.index, box.twips, parent);
    shape->setKind(ShapeKind::RoundedRectangle);
    shape->setFillColor(HouseColour::BubbleFill);
    shape->setBorderColor(HouseColour::BubbleBorder);
    shape->setBorderWidth(2);
    return addLabel(label, QString(), {points, bold, Qt::black}, parent);
}

Image *Screen::addImage(const Place &place, const Picture &picture, QWidget *parent)
{
    auto *image = add<Image>(place.name, place.index, place.twips, parent);
    image->setPicture(picture);
    return image;
}

OverlayImage *Screen::addOverlay(const QString &name, Image *under, const Picture &picture,
                                 const QColor &background)
{
    // An overlay belongs to the image under it, not to a parent widget, so it is made here rather
    // than through add.
    auto overlay = std::make_unique<OverlayImage>(*under, name);
    overlay->setPicture(picture, background);
    OverlayImage *raw = overlay.get();
    m_controls.push_back(raw);
    m_ownedControls.push_back(std::move(overlay));
    return raw;
}

TimerControl *Screen::addTimer(const QString &name, int interval, bool enabled,
                               std::function<void()> handler)
{
    // The timer runs on the services' clock, and its ticks go through handlerOf like every other
    // event.
    auto timer = std::make_unique<TimerControl>(services().clock, name);
    timer->onTick = handlerOf(std::move(handler));
    timer->setInterval(interval);
    timer->setEnabled(enabled);
    TimerControl *raw = timer.get();
    m_controls.push_back(raw);
    m_ownedControls.push_back(std::move(timer));
    return raw;
}

SoundPlayer *Screen::addSoundPlayer(const QString &name, SoundRole role)
{
    // The player is tagged with both this screen's name and its own.
    auto player = std::make_unique<SoundPlayer>(services().sound, m_name, name, role);
    SoundPlayer *raw = player.get();
    m_controls.push_back(raw);
    m_ownedControls.push_back(std::move(player));
    return raw;
}

QMenu *Screen::addMenu(const QString &title)
{
    return m_window->menuBar()->addMenu(title);
}

Label *Screen::addMenuBarLabel(const Place &place, const LabelStyle &style)
{
    QMenuBar *bar = m_window->menuBar();
    Label *label = addLabel(place, QString(), style, bar);
    // The label is sized from its twips place, since the corner widget is not laid out by twips.
    label->setFixedSize(twipsRect(place.twips).size());
    // Clear of the window's edge, as the menus are of its other edge.
    label->setContentsMargins(0, 0, 8, 0);
    bar->setCornerWidget(label, Qt::TopRightCorner);
    return label;
}

MenuItem *Screen::addMenuItem(QMenu *menu, const QString &name, const QString &caption,
                              const QKeySequence &shortcut, std::function<void()> handler)
{
    QAction *action = menu->addAction(caption);
    action->setShortcut(shortcut);
    // The shortcut fires only while this screen's window is active, not from another screen's
    // window.
    action->setShortcutContext(Qt::WindowShortcut);
    auto item = std::make_unique<MenuItem>(action, name, handlerOf(std::move(handler)));
    MenuItem *raw = item.get();
    m_controls.push_back(raw);
    m_ownedControls.push_back(std::move(item));
    return raw;
}

void Screen::onClick(WidgetControl *control, std::function<void()> handler)
{
    control->m_click = handlerOf(std::move(handler));
}

void Screen::onMouseMove(WidgetControl *control, std::function<void()> handler)
{
    control->m_mouseMove = handlerOf(std::move(handler));
}

void Screen::onChange(VScrollBar *bar, std::function<void()> handler)
{
    bar->m_change = handlerOf(std::move(handler));
}

void Screen::onChange(Slider *slider, std::function<void()> handler)
{
    slider->m_change = handlerOf(std::move(handler));
}

void Screen::onFocusIn(WidgetControl *control, std::function<void()> handler)
{
    control->m_focusIn = handlerOf(std::move(handler));
}

void Screen::tellAndClose(const QString &text)
{
    // The screen unloads only once the player dismisses the message.
    services().dialogs.message(window(), text, [this] { m_host.unload(*this); });
}

void Screen::traceReady(const QString &detail) const
{
    if (detail.isEmpty())
        qCDebug(lcPlay).noquote() << m_name << "ready";
    else
        qCDebug(lcPlay).noquote() << m_name << "ready" << detail;
}

std::function<void()> Screen::handlerOf(std::function<void()> handler)
{
    // A timer tick or click that arrives after unload runs nothing. One that arrives while loaded
    // is handed to the host to run.
    return [this, handler = std::move(handler)] {
        if (isLoaded())
            m_host.dispatch(handler);
    };
}

QRect Screen::twipsRect(QRect t)
{
    return ks::twipsRect(t.x(), t.y(), t.width(), t.height());
}

void Screen::load()
{
    // The window must exist before createControls, because each added control needs it. Centring
    // comes last, once controls may have resized the client.
    m_window = std::make_unique<ScreenWindow>(*this);
    setBorder(Border::Fixed);
    // The desktop's own window colour, as a dialog has it.
    setBackColor(QGuiApplication::palette().color(QPalette::Window));
    createControls();
    m_window->centreOnDesktop();
}

void Screen::destroyWindow()
{
    // The list is cleared first, so no lookup or state dump reaches a control that is being
    // destroyed.
    m_controls.clear();
    // Timers and players go now: they must not tick or sound for a window
    // that is gone.
    m_ownedControls.clear();
    if (!m_window)
        return;
    // The window itself goes once the event that closed it is over: a key or
    // click that unloads its own screen is still being delivered to it.
    m_window->hide();
    // release() leaves m_window null, so isShown turns false and a second call returns early.
    m_window.release()->deleteLater();
}

} // namespace ks
