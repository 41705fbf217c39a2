#pragma once

#include "controls.h"
#include "core/keyboardlayout.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

// How a key's character is printed on its cap: capitals for letters, the
// yen sign for a JIS keyboard's "\\", スペース for the space bar.
QString keyCapLabel(char32_t c, KeyboardKind kind);

// The finger colours: one per finger of a hand, the same on both hands,
// told apart under the three common colour-vision deficiencies; a key of
// each carries as many dots as its finger is far from the index finger
// (none on the space bar), so the colour is never the only cue.
namespace FingerColors {
QColor of(Finger finger);
int dotsOf(Finger finger);
inline const QColor kLabel{0x1A, 0x1A, 0x1A}; // every key's letter
inline const QColor kStrip{0x1E, 0x1E, 0x1E}; // behind the keys
inline const QColor kWrong{0xB0, 0x00, 0x20}; // a wrong key, flashed
QString nameOf(Finger finger);                // "左手の人差し指"
} // namespace FingerColors

// The strip under the 640 × 480 play area: the problem's reading in
// hiragana with the part already typed marked, and a keyboard coloured by
// finger with the next key lit, the fingers to use on a pair of hands, and
// a wrong key flashed. Either part may be off; with both off the strip
// takes no room. Only the keys that change are painted again.
class GuideStrip final : public QWidget, public WidgetControl
{
public:
    GuideStrip(QWidget *parent, const QString &name, int index = -1);

    // The strip's height in pixels for the parts shown.
    static int heightFor(bool keyboard, bool reading);

    void configure(bool keyboard, bool reading, KeyboardKind kind);

    // Lights the key of the guide's next character (none for an empty guide).
    void showNext(std::string_view guide);
    // Lights the key of every letter (the speed tester's targets on screen).
    void showLetters(std::u32string_view letters);
    // Flashes the key typed by mistake, until endFlash.
    void flashWrong(char32_t typed);
    void endFlash();

    // The reading, one piece per kana unit of the problem, and how many
    // pieces are typed.
    void setReading(std::vector<QString> pieces, std::size_t typed);
    void markReading(std::size_t typed);

    void writeState(StateWriter &out, const QString &prefix) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Lit
    {
        std::vector<std::size_t> keys;
        bool leftShift = false;
        bool rightShift = false;
        std::vector<Finger> fingers;

        bool operator==(const Lit &) const = default;
    };

    QRectF keyRect(const KeyPlace &place) const;
    QRect keyArea(const KeyPlace &place) const;
    QRect readingArea() const;
    QRect handsArea() const;
    void light(Lit lit);
    void updateLit(const Lit &lit);
    void renderBase();
    void paintKey(QPainter &p, const KeyPlace &place, const QString &label, Finger finger, bool lit,
                  bool home) const;
    void paintHands(QPainter &p, const std::vector<Finger> &lit) const;
    void paintReading(QPainter &p) const;

    bool m_keyboard = false;
    bool m_reading = false;
    KeyboardKind m_kind = KeyboardKind::Us;
    Lit m_lit;
    std::optional<std::size_t> m_flash;
    std::vector<QString> m_pieces;
    std::size_t m_typedPieces = 0;
    QPixmap m_base; // the keys unlit and the hands, at the screen's pixel ratio
};

} // namespace ks
