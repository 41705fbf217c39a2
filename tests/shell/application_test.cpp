// What the process sets up before the first screen.
#include "shell/application.h"

#include "core/appdir.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ks {
namespace {

struct ScaleCase
{
    const char *ini;      // keystorm.ini, or none
    const char *already;  // QT_SCALE_FACTOR before, or unset
    const char *expected; // QT_SCALE_FACTOR after, or unset
};

// The player's window size becomes Qt's scale factor; one the desktop's user
// set wins, and the default sets nothing.
TEST(WindowScale, ThePlayersSizeBecomesQtsScaleFactor)
{
    const ScaleCase cases[] = {
        {nullptr, nullptr, nullptr},
        {"[window]\r\nscale=1\r\n", nullptr, nullptr},
        {"[window]\r\nscale=1.5\r\n", nullptr, "1.5"},
        {"[window]\r\nscale=2\r\n", nullptr, "2"},
        {"[window]\r\nscale=3\r\n", nullptr, nullptr},
        {"[window]\r\nscale=2\r\n", "1.25", "1.25"},
    };
    for (const ScaleCase &c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no file");
        test::TempDir dir;
        if (c.ini)
            dir.write("keystorm.ini", c.ini);
        test::ScopedEnv env("QT_SCALE_FACTOR", "");
        if (c.already)
            ::setenv("QT_SCALE_FACTOR", c.already, 1);
        else
            ::unsetenv("QT_SCALE_FACTOR");
        applyWindowScale(AppDir(dir.root()));
        const char *after = std::getenv("QT_SCALE_FACTOR");
        if (c.expected) {
            ASSERT_NE(after, nullptr);
            EXPECT_STREQ(after, c.expected);
        } else {
            EXPECT_EQ(after, nullptr);
        }
    }
}

} // namespace
} // namespace ks
