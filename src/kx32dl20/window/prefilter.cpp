// The modal loop's keyboard pre-filter: Tab order, and the keys handed to the frame (Enter,
// Escape, Backspace and F5).
#include "window/prefilter.h"

#include "core/session.h"
#include "kx32dl20.h"

namespace {

// Places 1..n of the Tab order; the storage's highest place, 0 when nothing was registered.
int tabPlaces() {
    const auto size = static_cast<int>(session().TabOrderList.size());
    return size > 0 ? size - 1 : 0;
}

// Place of window among places 1..n; 0 when it is not registered or is a null handle.
int placeOf(HWND window, int places) {
    if (!window) return 0;
    const auto& list = session().TabOrderList;
    for (int place = 1; place <= places; ++place) {
        if (list[place] == window) return place;
    }
    return 0;
}

int32_t tabStep() {
    const HWND focus = GetFocus();
    const HWND parent = focus ? GetParent(focus) : nullptr;
    const bool backwards = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const int places = tabPlaces();

    int current = placeOf(focus, places);
    if (current == 0) current = placeOf(parent, places);
    if (current == 0 && parent) current = placeOf(GetParent(parent), places);
    if (current == 0) current = places;  // an unregistered focus counts as the last place
    if (current == 0) return 0;          // nothing registered: the key goes on as usual

    if (backwards) {
        current = current - 1 < 1 ? places : current - 1;
    } else {
        current = current + 1 > places ? 1 : current + 1;
    }
    const HWND target = session().TabOrderList[current];
    SetFocus(target);
    // The entry field reached from the keyboard has its whole text selected, as in the
    // platform's dialogs, so typing replaces it; a click still places the caret.
    if (target && target == session().nameField && session().nameEntryMode)
        SendMessageA(target, EM_SETSEL, 0, -1);
    return 1;
}

}  // namespace

void registerTabStop(HWND window) {
    auto& s = session();
    s.tabCount += 1;
    // Exactly places 0..tabCount: places beyond a new picker's count are dropped, the rest
    // are overwritten as the registrations come in.
    s.TabOrderList.resize(static_cast<std::size_t>(s.tabCount) + 1);
    s.TabOrderList[s.tabCount] = window;
}

extern "C" int32_t __stdcall DLDIALOGMESSAGE(HWND /*frame*/, MSG* message) {
    if (!message || message->message != WM_KEYDOWN) return 0;
    try {
        switch (message->wParam) {
            case VK_RETURN:
            case VK_ESCAPE:
                // Handed to the frame directly; the key is still translated and dispatched.
                KXGETDIRLIST(message->hwnd, message->message, message->wParam, message->lParam);
                return 0;
            case VK_TAB:
                return tabStep();
            case VK_BACK:
            case VK_F5:
                // Consumed where the frame used it (in a list); the entry fields edit with it.
                return KXGETDIRLIST(message->hwnd, message->message, message->wParam,
                                    message->lParam) != 0
                           ? 1
                           : 0;
            default:
                return 0;
        }
    } catch (...) {
        return 0;
    }
}
