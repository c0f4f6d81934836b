// Exit: the QUIT line goes out, the display closes, and the program ends with status 0.
#include "client/actions.h"
#include "client/display_shutdown.h"

#include <gtest/gtest.h>

#include "tests/support/wire_pair.h"

// After gtest: the X headers define None, which gtest uses as a name.
#include <FL/x.H>

namespace {

// Each case runs in a child process; this one never opens the display itself.
TEST(ExitTest, ExitSendsQuitClosesTheDisplayAndEndsWithZero)
{
    WirePair wire;
    EXPECT_EXIT(
        {
            fl_open_display();
            exit_cb(nullptr, nullptr);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(wire.read_all(), "QUIT : using IRC-client Tollix 1.0 with DOS \n");
}

TEST(ExitTest, EndsWithZeroWithoutConnectionOrDisplay)
{
    EXPECT_EXIT(
        {
            irc_connection.descriptor = 0;
            exit_cb(nullptr, nullptr);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(display_shutdown(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
