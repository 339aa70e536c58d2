/*
 * Tests opening links at two levels: the application's check of the URL scheme, seen through the
 * last link and the log, and the function that starts a system program for a link, seen through
 * the process table in /proc.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/link_opener.h"

namespace pounce::testing {
namespace {

TEST(Links, TheSchemeIsCheckedWhateverItsCase) {
    Engine engine;
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"HTTP://EXAMPLE.COM", true},
        {"hTtPs://example.com", true},
        {"javascript:alert(1)", false},
        {"http:/example.com", false},
        {"ftp://example.com", false},
        {"", false},
        {" https://example.com", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The cases share one engine, so a refused link must leave the last opened one in place.
        const std::string before = engine.application().lastLink();
        const std::size_t lines = engine.log().lines().size();
        engine.application().openURL(c.url);
        if (c.opens) {
            EXPECT_EQ(engine.application().lastLink(), c.url);
            EXPECT_EQ(engine.log().lines().size(), lines);
        } else {
            EXPECT_EQ(engine.application().lastLink(), before);
            // Must hold before back() is called, which is undefined on an empty log.
            ASSERT_EQ(engine.log().lines().size(), lines + 1);
            EXPECT_EQ(engine.log().lines().back(),
                      std::string("Refused to open a link that is not http or https: ") + c.url);
        }
    }
}

// A finished child that nobody waits for stays in the process table as a zombie; each link the
// desktop build opens must be waited for.
TEST(Links, TheDesktopOpenerIsWaitedForOnceItEnds) {
    // The program `true` exits at once, so the child soon needs to be waited for.
    const auto pid = openWithSystem("https://example.com", "true");
    ASSERT_TRUE(pid);
    const std::string proc = "/proc/" + std::to_string(*pid);
    struct stat st;
    bool gone = false;
    // Polls for up to 500 times 20 ms, about 10 seconds, and stops as soon as the entry is gone.
    for (int i = 0; i < 500 && !gone; ++i) {
        // A zombie still has its /proc entry, so stat fails only once the child has been waited
        // for.
        gone = ::stat(proc.c_str(), &st) != 0;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(gone) << "the opener is still in the process table";
    // A program that cannot be started must give no process id.
    EXPECT_FALSE(openWithSystem("https://example.com", "/no/such/opener"));
}

}  // namespace
}  // namespace pounce::testing
