#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ks {

enum class KeyboardKind
{
    Jis,
    Us,
};

// The finger that types a key in touch typing, from the left little finger
// to the right little finger; both thumbs share the space bar.
enum class Finger : std::uint8_t
{
    LeftLittle,
    LeftRing,
    LeftMiddle,
    LeftIndex,
    Thumb,
    RightIndex,
    RightMiddle,
    RightRing,
    RightLittle,
};
inline constexpr int kFingerCount = 9;

// Whether a finger belongs to the left hand (the thumbs count as neither).
bool isLeftHand(Finger finger);
bool isRightHand(Finger finger);

// Where a key lies, in key widths from the top left of the number row.
struct KeyPlace
{
    double x = 0;
    double y = 0;
    double width = 1;
    double height = 1;

    double right() const { return x + width; }
};

// One key of the picture: where it lies, the characters it types without
// and with Shift, and the finger that types it.
struct KeyCap
{
    KeyPlace place;
    char32_t plain = 0;
    char32_t shifted = 0;
    Finger finger = Finger::Thumb;
};

// The keys a romaji player types, on a JIS or a US keyboard: the number row,
// the three letter rows and the space bar. Modifier keys are left out.
const std::vector<KeyCap> &keyboardKeys(KeyboardKind kind);

// The two Shift keys, left and right, for a picture that shows them.
struct ShiftKeys
{
    KeyPlace left;
    KeyPlace right;
};
ShiftKeys shiftKeys(KeyboardKind kind);

// The key that types c (a capital on its letter key), or none.
std::optional<std::size_t> keyOf(KeyboardKind kind, char32_t c);

// What the hands do to type one character: the key, and whether Shift is
// held, by the little finger of the other hand.
struct KeyStroke
{
    std::size_t key = 0;
    Finger finger = Finger::Thumb;
    bool shift = false;
    Finger shiftFinger = Finger::Thumb; // the little finger on the Shift key, when shift

    bool operator==(const KeyStroke &) const = default;
};
std::optional<KeyStroke> strokeFor(KeyboardKind kind, char32_t c);

// The stroke for the next key of a romaji guide (the rest still to type, as
// a matcher shows it): none once nothing is left or for a character no key
// types.
std::optional<KeyStroke> nextStroke(KeyboardKind kind, std::string_view guide);

// The player's keyboard as far as it can be told: the X keyboard layouts
// ("jp", or "us,jp": the first is the one in use), else the locale ("ja_JP"
// has JIS keyboards); US when neither tells.
KeyboardKind keyboardKindFor(std::string_view xkbLayouts, std::string_view locale);

} // namespace ks
