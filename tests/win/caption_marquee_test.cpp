// The skinned caption band and the scrolling title, in running pickers.
#include <gtest/gtest.h>

#include <string>

#include "core/session.h"
#include "folders.h"
#include "marquee.h"
#include "pixels.h"
#include "platform/outside.h"
#include "scripted.h"
#include "window/caption.h"

using kxtest::PickerScript;

namespace {

class CaptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::resetPickerForTest();
        folder = kxtest::makeFolder("caption", {"a.txt"});
    }
    PickRequest request(const std::string& title) const {
        PickRequest r;
        r.startSpec = kxtest::wide(folder.path() + "*.*");
        r.title = kxtest::wide(title);
        r.buttonCaptions = kxtest::wide("Cancel|Open");
        return r;
    }
    kxtest::TempFolder folder;
};

// Measures in the font TQCAPTIONFONT returns, on the given window. The height is required by the
// call and dropped.
int textWidth(HWND window, const std::string& text) {
    int width = 0, height = 0;
    TQGETTEXTEXTENT(window, TQCAPTIONFONT(), text, width, height);
    return width;
}

TEST_F(CaptionTest, ScrollingTitleGetsItsSpacesAndTimer) {
    struct Row {
        const char* name;
        std::string title;
        std::string shown;
        bool marquee;
    };
    // A single leading hash turns scrolling on and is removed, so "##A" shows "#A". A lone hash
    // leaves no text to show but still starts the timer.
    const Row rows[] = {
        {"hash title scrolls", "#Pictures", "Pictures", true},
        {"only one hash is removed", "##A", "#A", true},
        {"a lone hash: empty caption, running timer", "#", "", true},
        {"plain title: no timer", "Pictures", "Pictures", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PickerScript script;
        script
            .then([&] {
                auto& s = session();
                char text[64] = {};
                GetWindowTextA(s.frameWindow, text, sizeof text);
                EXPECT_EQ(text, row.shown) << "the window text has no marquee spaces";
                RECT client{};
                GetClientRect(s.frameWindow, &client);
                // Without a marquee both fields must be 0. KillTimer serves as a probe: it fails
                // when the window has no timer with that id.
                if (!row.marquee) {
                    EXPECT_EQ(s.marqueeLength, 0);
                    EXPECT_EQ(s.captionWidthLimit, 0);
                    EXPECT_FALSE(KillTimer(s.frameWindow, 2));
                    return;
                }
                EXPECT_EQ(s.captionWidthLimit, client.right);
                // The expected number of spaces is worked out from the same three widths: the
                // client area, the shown title and one space. For "Pictures" marqueeLength is then
                // 8 plus that number.
                const int spaces =
                    kx::marqueeSpaceCount(client.right, textWidth(s.frameWindow, row.shown),
                                          textWidth(s.frameWindow, " "));
                EXPECT_GT(spaces, 0);
                EXPECT_EQ(s.marqueeLength, static_cast<int>(row.shown.size()) + spaces);
                EXPECT_TRUE(KillTimer(s.frameWindow, 2)) << "timer 2 runs";
            })
            .click(1);
        // The script's step refers to row, so the picker has to run within this pass of the loop.
        kxtest::runPicker(request(row.title), "", script);
    }
}

TEST_F(CaptionTest, TicksAdvanceWrapAndLeaveTheCaptionAndClientAlone) {
    PickerScript script;
    script
        .then([] {
            auto& s = session();
            KillTimer(s.frameWindow, 2);  // the test drives the ticks itself
            SendMessageA(s.frameWindow, WM_NCPAINT, 1, 0);
            const std::string painted = kxtest::narrow(s.captionText);
            EXPECT_EQ(painted.substr(0, 8), "Pictures") << "a paint takes the window text";
            EXPECT_EQ(painted, std::string("Pictures").append(painted.size() - 8, ' '));
            EXPECT_EQ(static_cast<int>(painted.size()), s.marqueeLength)
                << "and keeps the marquee's spaces";
            s.marqueePos = 0;
            ValidateRect(s.frameWindow, nullptr);
            for (int tick = 1; tick <= 3; ++tick) {
                SendMessageA(s.frameWindow, WM_TIMER, 2, 0);
                EXPECT_EQ(s.marqueePos, tick);
                EXPECT_EQ(kxtest::narrow(s.captionText), painted);
            }
            EXPECT_FALSE(GetUpdateRect(s.frameWindow, nullptr, FALSE))
                << "a tick repaints only the band";
            s.marqueePos = s.marqueeLength;
            SendMessageA(s.frameWindow, WM_TIMER, 99, 0);
            EXPECT_EQ(s.marqueePos, 1) << "wraps past marqueeLength, whatever the timer id";
        })
        .click(1);
    kxtest::runPicker(request("#Pictures"), "", script);
}

// The band's inside, in window coordinates, away from its edge.
RECT bandInside(HWND frame) {
    // Only the window's width is used, as the result is relative to its own corner. With frame
    // metrics of 4, a small caption of 16 and a window 300 wide, x0 is 4 and y0 is 3, giving left
    // 5, top 4, right 292 and bottom 17. Right and bottom are exclusive, as usual for a RECT.
    RECT window{};
    GetWindowRect(frame, &window);
    const int x0 = GetSystemMetrics(SM_CXFRAME);
    const int y0 = GetSystemMetrics(SM_CYFRAME) - 1;
    const int w = window.right - window.left;
    return RECT{x0 + 1, y0 + 1, w - x0 - 4, y0 + GetSystemMetrics(SM_CYSMCAPTION) - 2};
}

TEST_F(CaptionTest, BandIsPaintedInActiveAndInactiveColours) {
    PickerScript script;
    script
        .then([] {
            auto& s = session();
            struct Row {
                const char* name;
                BOOL active;
                int fill;
            };
            // The inactive row comes first, so the second message really changes the state back to
            // active.
            const Row rows[] = {{"inactive", FALSE, 104}, {"active", TRUE, 103}};
            for (const auto& row : rows) {
                SCOPED_TRACE(row.name);
                SendMessageA(s.frameWindow, WM_NCACTIVATE, row.active, 0);
                // The active state is stored as -1, not 1, so code that reads it must not compare
                // with 1.
                EXPECT_EQ(s.captionActive, row.active ? -1 : 0);
                const RECT band = bandInside(s.frameWindow);
                const kxtest::Capture picture = kxtest::captureWindow(s.frameWindow);
                // The last three columns lie beyond the short title, so every pixel there must
                // have the fill colour. Over the whole band some pixels must differ, which proves
                // that the title is drawn.
                const RECT rightEnd{band.right - 3, band.top, band.right, band.bottom};
                const int area =
                    (rightEnd.right - rightEnd.left) * (rightEnd.bottom - rightEnd.top);
                EXPECT_EQ(picture.count(rightEnd, TQGETSYSCOLOR(row.fill)), area);
                EXPECT_GT(picture.count(band, TQGETSYSCOLOR(row.fill)), 0);
                const int all = (band.right - band.left) * (band.bottom - band.top);
                EXPECT_LT(picture.count(band, TQGETSYSCOLOR(row.fill)), all) << "the title shows";
            }
        })
        .click(1);
    kxtest::runPicker(request("Pictures"), "", script);
}

TEST_F(CaptionTest, MarqueeTextIsCutToTheWidthLimit) {
    PickerScript script;
    script
        .then([] {
            auto& s = session();
            KillTimer(s.frameWindow, 2);
            SendMessageA(s.frameWindow, WM_NCACTIVATE, TRUE, 0);
            const COLORREF fill = TQGETSYSCOLOR(103);
            const RECT band = bandInside(s.frameWindow);
            const int all = (band.right - band.left) * (band.bottom - band.top);

            s.captionWidthLimit = 1;  // narrower than any character: no text
            s.marqueePos = 0;
            advanceMarquee(s.frameWindow);
            EXPECT_EQ(kxtest::captureWindow(s.frameWindow).count(band, fill), all);

            // A limit of a few characters leaves the right part of the band empty.
            s.captionWidthLimit = 20;
            s.marqueePos = 0;
            advanceMarquee(s.frameWindow);
            const kxtest::Capture cut = kxtest::captureWindow(s.frameWindow);
            EXPECT_LT(cut.count(band, fill), all);
            const RECT beyond{band.left + 24, band.top, band.right, band.bottom};
            EXPECT_EQ(cut.count(beyond, fill),
                      (beyond.right - beyond.left) * (beyond.bottom - beyond.top));
            EXPECT_EQ(kxtest::narrow(s.captionText).substr(0, 25), "A long title that scrolls")
                << "a tick leaves it";
            EXPECT_EQ(s.captionText.size(), static_cast<std::size_t>(s.marqueeLength));
        })
        .click(1);
    kxtest::runPicker(request("#A long title that scrolls"), "", script);
}

// After any number of caption paints the title's end and its start stay apart by the appended
// spaces: with a few spaces still to scroll off, the band begins with their width blank and the
// title follows.
TEST_F(CaptionTest, MarqueeKeepsAGapBetweenTheTitlesEndAndItsStart) {
    PickerScript script;
    script
        .then([] {
            auto& s = session();
            KillTimer(s.frameWindow, 2);
            SendMessageA(s.frameWindow, WM_NCACTIVATE, TRUE, 0);
            const int spaceWidth = textWidth(s.frameWindow, " ");
            const int titleWidth = textWidth(s.frameWindow, "Pictures");
            const COLORREF fill = TQGETSYSCOLOR(103);
            const RECT band = bandInside(s.frameWindow);
            const auto blank = [&](int from, int to) {
                const RECT part{band.left + from, band.top, band.left + to, band.bottom};
                const int area = (part.right - part.left) * (part.bottom - part.top);
                return kxtest::captureWindow(s.frameWindow).count(part, fill) == area;
            };
            constexpr int kLeading = 6;  // spaces left before the title comes round again
            const int gap = kLeading * spaceWidth;
            ASSERT_GT(s.marqueeLength, 8 + kLeading);
            for (int paints = 1; paints <= 2; ++paints) {
                SCOPED_TRACE(paints);
                SendMessageA(s.frameWindow, WM_NCPAINT, 1, 0);
                s.marqueePos = s.marqueeLength - kLeading;  // the tick moves it one on
                advanceMarquee(s.frameWindow);
                EXPECT_TRUE(blank(0, gap - 1)) << "the spaces' width is blank";
                EXPECT_FALSE(blank(gap, gap + titleWidth)) << "then the title";
                s.marqueePos = s.marqueeLength;  // wraps to 1: the title unrotated
                advanceMarquee(s.frameWindow);
                EXPECT_FALSE(blank(0, gap - 1)) << "the title starts the band";
            }
        })
        .click(1);
    kxtest::runPicker(request("#Pictures"), "", script);
}

}  // namespace
