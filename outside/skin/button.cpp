// Skinned push buttons: owner-drawn BUTTON windows with hot tracking, Enter as a click and
// cached face bitmaps.
#include "buttonface.h"
#include "handles.h"
#include "skin.h"
#include "skinstate.h"

#include <algorithm>

namespace skin {

// Subclasses owner-drawn BUTTON windows and paints them from cached bitmaps. TQBUT3D creates the
// window, ties a record to it through a window property and the shared list, then installs
// buttonProc, which tracks the hot flag and drops stale faces. For the parent's WM_DRAWITEM,
// drawSkinButton picks a state and blits the face that buttonFace rendered for it. The record
// lives until WM_NCDESTROY; findButton trusts the property's pointer only while the list still
// holds that record for that window.
SkinButton* findButton(HWND window) {
    if (!window) return nullptr;
    auto* tagged = static_cast<SkinButton*>(GetPropA(window, kButtonProp));
    if (!tagged) return nullptr;
    for (const auto& button : skinState().buttons)
        if (button.get() == tagged && button->window == window) return tagged;
    return nullptr;
}

void freeButtonFaces(SkinButton& button) {
    for (HBITMAP& face : button.faces) {
        if (face) DeleteObject(face);
        face = nullptr;
    }
}

void forgetButton(HWND window) {
    auto& list = skinState().buttons;
    auto it = std::find_if(list.begin(), list.end(),
                           [window](const auto& button) { return button->window == window; });
    if (it == list.end()) return;
    freeButtonFaces(**it);
    RemovePropA(window, kButtonProp);
    list.erase(it);
}

namespace {

// The parent handles the message before SendMessageA returns and may destroy the button in doing
// so, so a caller must not touch the SkinButton afterwards.
void notifyClick(HWND button) {
    HWND parent = GetParent(button);
    if (!parent || !IsWindowEnabled(button)) return;
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

void setHot(SkinButton& button, bool hot) {
    if (button.hot == hot) return;
    button.hot = hot;
    InvalidateRect(button.window, nullptr, FALSE);
}

void onMouseMove(SkinButton& button) {
    if (button.hot) return;
    // One request yields one WM_MOUSELEAVE, so each entry of the mouse arms it anew. If arming
    // fails the button stays un-hot, as nothing would clear the flag later.
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, button.window, 0};
    if (TrackMouseEvent(&track)) setHot(button, true);
}

LRESULT CALLBACK buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    SkinButton* button = findButton(window);
    if (!button) return DefWindowProcW(window, message, wParam, lParam);
    WNDPROC old = button->oldProc;
    switch (message) {
        case WM_MOUSEMOVE:
            onMouseMove(*button);
            break;
        case WM_MOUSELEAVE:
            setHot(*button, false);
            break;
        case WM_LBUTTONDBLCLK:
            // An owner-drawn button reports a quick second click as a double-click instead of
            // a click; as a push button it is simply pressed again.
            message = WM_LBUTTONDOWN;
            break;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) {
                if (!(lParam & (1 << 30))) notifyClick(window);
                return 0;
            }
            break;
        case WM_GETDLGCODE: {
            LRESULT code = CallWindowProcW(old, window, message, wParam, lParam);
            const MSG* msg = reinterpret_cast<const MSG*>(lParam);
            if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
                code |= DLGC_WANTMESSAGE;
            return code;
        }
        case WM_SETTEXT:
        case WM_SETFONT:
            freeButtonFaces(*button);
            break;
        case WM_ENABLE:
            InvalidateRect(window, nullptr, FALSE);
            break;
        case WM_NCDESTROY: {
            LRESULT result = CallWindowProcW(old, window, message, wParam, lParam);
            forgetButton(window);
            return result;
        }
        default:
            break;
    }
    return CallWindowProcW(old, window, message, wParam, lParam);
}

HBITMAP buttonFace(SkinButton& button, FaceState state, SIZE size, HDC reference) {
    if (button.faceSize.cx != size.cx || button.faceSize.cy != size.cy) {
        freeButtonFaces(button);
        button.faceSize = size;
    }
    HBITMAP& face = button.faces[static_cast<int>(state)];
    if (face) return face;
    kx::GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(reference, size.cx, size.cy));
    kx::MemoryDc dc(reference);
    if (!bitmap || !dc.get()) return nullptr;
    {
        kx::SelectGuard select(dc.get(), bitmap.get());
        auto font = reinterpret_cast<HFONT>(SendMessageA(button.window, WM_GETFONT, 0, 0));
        paintButtonFace(dc.get(), {0, 0, size.cx, size.cy}, state, button.face3D,
                        TQGETCTLTEXTW(button.window), font ? font : TQDEFAULTFONT(), button.dpi);
    }
    face = bitmap.release();
    return face;
}

}  // namespace

LRESULT drawSkinButton(const DRAWITEMSTRUCT& item) {
    if (item.CtlType != ODT_BUTTON) return 0;
    SkinButton* button = findButton(item.hwndItem);
    if (!button || !item.hDC) return 0;
    FaceState state = FaceState::normal;
    if (item.itemState & ODS_DISABLED)
        state = FaceState::disabled;
    else if (item.itemState & ODS_SELECTED)
        state = FaceState::pressed;
    else if (button->hot)
        state = FaceState::hot;
    const RECT& r = item.rcItem;
    SIZE size = {r.right - r.left, r.bottom - r.top};
    if (size.cx <= 0 || size.cy <= 0) return TRUE;
    if (HBITMAP face = buttonFace(*button, state, size, item.hDC)) {
        kx::MemoryDc source(item.hDC);
        kx::SelectGuard select(source.get(), face);
        BitBlt(item.hDC, r.left, r.top, size.cx, size.cy, source.get(), 0, 0, SRCCOPY);
    } else {
        // Out of bitmaps: paint straight onto the button.
        auto font = reinterpret_cast<HFONT>(SendMessageA(button->window, WM_GETFONT, 0, 0));
        paintButtonFace(item.hDC, r, state, button->face3D, TQGETCTLTEXTW(button->window),
                        font ? font : TQDEFAULTFONT(), button->dpi);
    }
    if ((item.itemState & ODS_FOCUS) && state != FaceState::disabled)
        paintFocusRing(item.hDC, r, button->dpi);
    return TRUE;
}

}  // namespace skin

HWND TQBUT3D(HWND parent, std::string_view caption, HFONT font, int x, int y, int width, int height,
             int id, TQButtonOptions& options) {
    std::wstring wide;
    if (!caption.empty() && caption.size() < 0x10000) {
        const int length = static_cast<int>(caption.size());
        wide.resize(static_cast<std::size_t>(
            std::max(0, MultiByteToWideChar(CP_ACP, 0, caption.data(), length, nullptr, 0))));
        if (!wide.empty())
            MultiByteToWideChar(CP_ACP, 0, caption.data(), length, wide.data(),
                                static_cast<int>(wide.size()));
    }
    return TQBUT3D(parent, std::wstring_view(wide), font, x, y, width, height, id, options);
}

// A Unicode button, so a caption shows whatever characters it holds.
HWND TQBUT3D(HWND parent, std::wstring_view caption, HFONT font, int x, int y, int width,
             int height, int id, TQButtonOptions& options) {
    using namespace skin;
    if (!IsWindow(parent)) return nullptr;
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    HWND window = CreateWindowExW(0, L"BUTTON", std::wstring(caption).c_str(),
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, x, y, width,
                                  height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  instance, nullptr);
    if (!window) return nullptr;
    auto record = std::make_unique<SkinButton>();
    record->window = window;
    record->face3D = options.bytes[kButtonOption3D] != 0;
    record->oldProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    if (!record->oldProc || !SetPropA(window, kButtonProp, record.get())) {
        DestroyWindow(window);
        return nullptr;
    }
    skinState().buttons.push_back(std::move(record));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&buttonProc));
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font : TQDEFAULTFONT()),
                 FALSE);
    return window;
}

void TQSETBUTTONDPI(HWND button, int dpi) {
    skin::SkinButton* record = skin::findButton(button);
    if (!record || dpi <= 0 || record->dpi == dpi) return;
    record->dpi = dpi;
    // buttonFace compares sizes but not dpi, so at an unchanged size it would go on using faces
    // drawn for the old dpi.
    skin::freeButtonFaces(*record);
    InvalidateRect(button, nullptr, FALSE);
}
