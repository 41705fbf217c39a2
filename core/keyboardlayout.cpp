#include "keyboardlayout.h"

#include "utf8.h"

namespace ks {

namespace {

struct RowOfKeys
{
    double indent; // in key widths, from the left edge
    std::u32string_view plain;
    std::u32string_view shifted;
    // One digit per key: the finger as numbered by Finger.
    std::string_view fingers;
};

std::vector<KeyCap> build(std::initializer_list<RowOfKeys> rows)
{
    std::vector<KeyCap> keys;
    double top = 0;
    for (const RowOfKeys &row : rows) {
        for (std::size_t i = 0; i < row.plain.size(); ++i)
            keys.push_back({KeyPlace{row.indent + static_cast<double>(i), top, 1, 1}, row.plain[i],
                            row.shifted[i], static_cast<Finger>(row.fingers[i] - '0')});
        top += 1;
    }
    // The space bar, under the letters from c to m.
    keys.push_back({KeyPlace{3.75, top, 5.5, 1}, U' ', U' ', Finger::Thumb});
    return keys;
}

// The columns every touch-typing course teaches: 1, q, a and z under the left
// little finger, 5, t, g and b with 4 under the left index, 6 and 7 under the
// right index, and every key right of 0 under the right little finger.
constexpr std::string_view kNumberRow = "0123355678888";
constexpr std::string_view kLetterRow = "0123355678888";

} // namespace

bool isLeftHand(Finger finger)
{
    return finger < Finger::Thumb;
}

bool isRightHand(Finger finger)
{
    return finger > Finger::Thumb;
}

const std::vector<KeyCap> &keyboardKeys(KeyboardKind kind)
{
    // Each row starts where the keyboard's own row starts: after Tab (1.5
    // keys), Caps Lock (1.75) and Shift (2.25 on US, 2.25 on JIS). A US
    // keyboard's number row begins with "`", under the left little finger
    // as is the 1 beside it.
    static const std::vector<KeyCap> jis =
        build({{0, U"1234567890-^\\", U"!\"#$%&'() =~|", kNumberRow},
               {1.5, U"qwertyuiop@[", U"QWERTYUIOP`{", kLetterRow},
               {1.75, U"asdfghjkl;:]", U"ASDFGHJKL+*}", kLetterRow},
               {2.25, U"zxcvbnm,./\\", U"ZXCVBNM<>?_", kLetterRow}});
    static const std::vector<KeyCap> us =
        build({{0, U"`1234567890-=", U"~!@#$%^&*()_+", "0012335567888"},
               {1.5, U"qwertyuiop[]\\", U"QWERTYUIOP{}|", kLetterRow},
               {1.75, U"asdfghjkl;'", U"ASDFGHJKL:\"", kLetterRow},
               {2.25, U"zxcvbnm,./", U"ZXCVBNM<>?", kLetterRow}});
    return kind == KeyboardKind::Jis ? jis : us;
}

ShiftKeys shiftKeys(KeyboardKind kind)
{
    // Left Shift fills the bottom row up to z; the right one starts after
    // the row's last key.
    const double rightStart = kind == KeyboardKind::Jis ? 2.25 + 11 : 2.25 + 10;
    return {KeyPlace{0, 3, 2.25, 1}, KeyPlace{rightStart, 3, 14.5 - rightStart, 1}};
}

std::optional<std::size_t> keyOf(KeyboardKind kind, char32_t c)
{
    const std::vector<KeyCap> &keys = keyboardKeys(kind);
    // JIS has two "\" keys (¥ and ろ); the first, on the number row, is the
    // one a romaji table's "\" is typed on.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].plain == c || (keys[i].shifted == c && c != U' '))
            return i;
    }
    return std::nullopt;
}

std::optional<KeyStroke> strokeFor(KeyboardKind kind, char32_t c)
{
    const std::optional<std::size_t> key = keyOf(kind, c);
    if (!key)
        return std::nullopt;
    const KeyCap &cap = keyboardKeys(kind)[*key];
    KeyStroke stroke{*key, cap.finger};
    if (cap.plain != c) {
        stroke.shift = true;
        // The other hand holds Shift; a key under the right hand takes the
        // left Shift, and the left hand's keys the right one.
        stroke.shiftFinger = isRightHand(cap.finger) ? Finger::LeftLittle : Finger::RightLittle;
    }
    return stroke;
}

std::optional<KeyStroke> nextStroke(KeyboardKind kind, std::string_view guide)
{
    if (guide.empty())
        return std::nullopt;
    return strokeFor(kind, firstUtf8Char(guide).code);
}

KeyboardKind keyboardKindFor(std::string_view xkbLayouts, std::string_view locale)
{
    if (!xkbLayouts.empty()) {
        const std::string_view first = xkbLayouts.substr(0, xkbLayouts.find(','));
        return first == "jp" ? KeyboardKind::Jis : KeyboardKind::Us;
    }
    return locale.substr(0, 2) == "ja" ? KeyboardKind::Jis : KeyboardKind::Us;
}

} // namespace ks
