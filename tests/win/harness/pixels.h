// Pixels of drawn windows for tests: a window (or DC) copied into a 32-bit DIB, colour probes
// and PNG/BMP files of what was captured.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kxtest {

class Capture {
public:
    Capture() = default;
    // Copies width x height pixels of dc starting at (x, y).
    Capture(HDC dc, int x, int y, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    // CLR_INVALID outside the capture.
    COLORREF pixel(int x, int y) const;
    // Pixels within box (right and bottom exclusive, clipped to the capture) whose channels
    // all lie within tolerance of colour.
    int count(const RECT& box, COLORREF colour, int tolerance = 0) const;

    bool saveBmp(const std::string& path) const;
    bool savePng(const std::string& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;  // 0x00RRGGBB, top-down
};

// The client area of a window, as it is on the screen.
Capture captureClient(HWND window);
// The whole window, frame and caption included.
Capture captureWindow(HWND window);
// A DC's pixels from (0, 0), e.g. a memory DC.
Capture captureDc(HDC dc, int width, int height);

// True when every channel of a and b differs by at most tolerance.
bool nearColour(COLORREF a, COLORREF b, int tolerance);

// Number of GDI objects of this process: a scan of the handle table (GetGuiResources is not
// counted under Wine).
int gdiObjectCount();

}  // namespace kxtest
