// The strip under the play area: colours every player can tell apart, and a
// key lit or flashed repainting only what changed.
#include "shell/guidestrip.h"

#include "support/colourvision.h"

#include <QApplication>
#include <QPaintEvent>

#include <gtest/gtest.h>

namespace ks {
namespace {

using test::contrastRatio;
using test::deltaE76;
using test::labAsSeen;

constexpr Finger kOneHand[] = {Finger::LeftLittle, Finger::LeftRing, Finger::LeftMiddle,
                               Finger::LeftIndex, Finger::Thumb};

// Every pair of finger colours stays far apart under normal vision and the
// three common deficiencies, and each carries its own number of dots.
TEST(FingerColors, EveryPairIsApartUnderEveryVision)
{
    for (const test::Vision vision : test::kVisions) {
        for (const Finger a : kOneHand) {
            for (const Finger b : kOneHand) {
                if (a >= b)
                    continue;
                const double d = deltaE76(labAsSeen(FingerColors::of(a), vision),
                                          labAsSeen(FingerColors::of(b), vision));
                EXPECT_GE(d, 20) << test::visionName(vision) << " " << static_cast<int>(a) << " "
                                 << static_cast<int>(b);
                EXPECT_NE(FingerColors::dotsOf(a), FingerColors::dotsOf(b));
            }
        }
    }
    // The two hands share the colours, finger for finger.
    EXPECT_EQ(FingerColors::of(Finger::LeftIndex), FingerColors::of(Finger::RightIndex));
    EXPECT_EQ(FingerColors::of(Finger::LeftLittle), FingerColors::of(Finger::RightLittle));
}

// Every key's label reads at 4.5:1 or more: on its finger's colour, on a lit
// key's white and on the flash.
TEST(FingerColors, EveryLabelMeetsTheContrastOfBodyText)
{
    for (const Finger finger : kOneHand)
        EXPECT_GE(contrastRatio(FingerColors::kLabel, FingerColors::of(finger)), 4.5);
    EXPECT_GE(contrastRatio(FingerColors::kLabel, Qt::white), 4.5);
    EXPECT_GE(contrastRatio(Qt::white, FingerColors::kWrong), 4.5);
    EXPECT_GE(contrastRatio(Qt::white, FingerColors::kStrip), 4.5);
}

// Collects the rectangles the strip paints.
class PaintSpy : public QObject
{
public:
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// A key lit, moved on or flashed repaints that key, its old place and the
// hands, never the whole keyboard.
TEST(GuideStrip, OnlyTheKeysThatChangeArePainted)
{
    QWidget window;
    window.resize(640, 200);
    GuideStrip strip(&window, QStringLiteral("Guide"));
    strip.configure(true, true, KeyboardKind::Us);
    strip.setGeometry(0, 0, 640, GuideStrip::heightFor(true, true));
    window.show();
    QApplication::processEvents();
    PaintSpy spy;
    strip.installEventFilter(&spy);
    const int whole = strip.width() * strip.height();
    const auto area = [](const QRegion &region) {
        int sum = 0;
        for (const QRect &r : region)
            sum += r.width() * r.height();
        return sum;
    };

    for (const char *guide : {"ka", "a", "A", "", "a"}) {
        spy.painted = QRegion();
        strip.showNext(guide);
        QApplication::processEvents();
        EXPECT_LT(area(spy.painted), whole / 3) << guide;
    }
    spy.painted = QRegion();
    strip.showNext("a"); // no change at all
    QApplication::processEvents();
    EXPECT_TRUE(spy.painted.isEmpty());

    strip.flashWrong(U'x');
    QApplication::processEvents();
    EXPECT_LT(area(spy.painted), whole / 10);
    EXPECT_FALSE(spy.painted.isEmpty());
}

} // namespace
} // namespace ks
