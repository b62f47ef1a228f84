// Numbered window properties and the two that change how a control looks.
#include "winprop.h"
#include "winpropinternal.h"

#include <cstdio>

namespace {

// Each number uses two properties: the value, and a marker telling a stored 0 from none.
struct PropNames {
    char value[24];
    char marker[28];
};

// Number 34 gives "KX.Prop.34" and "KX.Prop.34.set". The buffers hold even the longest int, 11
// characters with its sign, so names are not cut short and cannot collide.
PropNames namesOf(int number) {
    PropNames names;
    std::snprintf(names.value, sizeof(names.value), "KX.Prop.%d", number);
    std::snprintf(names.marker, sizeof(names.marker), "KX.Prop.%d.set", number);
    return names;
}

bool isChild(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0; }

void applyBorder(HWND window, std::int32_t kind) {
    LONG style = GetWindowLongA(window, GWL_STYLE);
    LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    LONG newStyle = style;
    // Both edge styles are cleared first, so switching kinds does not pile up borders: 0 leaves
    // none, 1 sets WS_BORDER, 2 sets the client edge.
    LONG newExStyle = exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
    // WS_BORDER is half of WS_CAPTION; a captioned child keeps it.
    if (!(style & WS_DLGFRAME)) newStyle = (style & ~WS_BORDER) | (kind == 1 ? WS_BORDER : 0);
    if (kind == 2) newExStyle |= WS_EX_CLIENTEDGE;
    if (newStyle == style && newExStyle == exStyle) return;
    SetWindowLongA(window, GWL_STYLE, newStyle);
    SetWindowLongA(window, GWL_EXSTYLE, newExStyle);
    // Windows caches frame data, so new style bits show only after SWP_FRAMECHANGED.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Refused values are stopped before anything is stored. The border property is limited to child
// windows; numbers without a case take any value.
bool accepts(HWND window, int number, std::int32_t value) {
    switch (number) {
        case kPropSkinBorder:
            return isChild(window) && value >= 0 && value <= 2;
        case kPropItemIndent:
            return value >= 0 && value <= kMaxItemIndent;
        default:
            return true;
    }
}

}  // namespace

int KXSETWINDOWPROPERTY(HWND window, int number, std::int32_t& value) {
    if (!window || !IsWindow(window) || number < 0 || number > kMaxPropNumber) return 0;
    std::int32_t v = value;
    if (!accepts(window, number, v)) return 0;
    PropNames names = namesOf(number);
    // Widening through intptr_t keeps the sign, so -1 comes back as -1 when kxWindowProperty
    // narrows it again.
    auto raw = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(v));
    if (!SetPropA(window, names.value, raw) ||
        !SetPropA(window, names.marker, reinterpret_cast<HANDLE>(1))) {
        RemovePropA(window, names.value);
        return 0;
    }
    if (number == kPropSkinBorder) applyBorder(window, v);
    // This must follow the SetPropA calls: reframing a list box reads the indent back through
    // kxWindowProperty at once.
    if (number == kPropItemIndent) winprop::applyIndent(window, v);
    return 1;
}

std::int32_t kxWindowProperty(HWND window, int number, std::int32_t fallback) {
    if (!window || number < 0 || number > kMaxPropNumber) return fallback;
    PropNames names = namesOf(number);
    // GetPropA returns null both for a missing property and for a stored 0, so the marker decides
    // whether the fallback applies.
    if (!GetPropA(window, names.marker)) return fallback;
    return static_cast<std::int32_t>(
        reinterpret_cast<std::intptr_t>(GetPropA(window, names.value)));
}
