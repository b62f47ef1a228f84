// Scoped device contexts for the list fills and the folder entries' drawing.
#pragma once
#include <windows.h>

namespace lists {

// A DC made with CreateICA or CreateCompatibleDC, deleted on the way out.
class OwnedDc {
public:
    explicit OwnedDc(HDC dc) : dc_(dc) {}
    ~OwnedDc() {
        if (dc_) DeleteDC(dc_);
    }
    OwnedDc(const OwnedDc&) = delete;
    OwnedDc& operator=(const OwnedDc&) = delete;
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HDC dc_;
};

// Selects an object into a DC and puts the previous one back on the way out.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~Selection() {
        if (old_ && old_ != HGDI_ERROR) SelectObject(dc_, old_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    bool selected() const { return old_ && old_ != HGDI_ERROR; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace lists
