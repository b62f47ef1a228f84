// The classes stay registered for the life of the process (or until the library is unloaded),
// so from the second picker on the registration fails and the first registration serves.
#include "picker/classes.h"

#include <windows.h>

#include "core/session.h"
#include "kx32dl20.h"
#include "platform/outside.h"

namespace {

constexpr char kFrameClass[] = "MURDLG";
constexpr char kPreviewClass[] = "LEAD";
constexpr COLORREF kPreviewBackground = RGB(223, 223, 223);

WNDCLASSEXA classRecord(WNDPROC procedure, HBRUSH background) {
    auto& s = session();
    WNDCLASSEXA record{};
    record.cbSize = sizeof(WNDCLASSEXA);
    record.style = CS_HREDRAW | CS_VREDRAW;
    record.lpfnWndProc = procedure;
    record.hInstance = s.instanceHandle;
    record.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    record.hbrBackground = background;
    record.lpszClassName = s.zBuffer;
    return record;
}

}  // namespace

void registerFrameClass() {
    copyToFixed(session().zBuffer, kZBufferSize, kFrameClass);
    const WNDCLASSEXA record =
        classRecord(KXGETDIRLIST, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    RegisterClassExA(&record);
}

void registerPreviewClass() {
    copyToFixed(session().zBuffer, kZBufferSize, kPreviewClass);
    HBRUSH brush = CreateSolidBrush(kPreviewBackground);
    const WNDCLASSEXA record = classRecord(PICPROC, brush);
    // The class keeps the brush while it is registered; a second registration fails and its
    // brush would otherwise leak at every picker.
    if (!RegisterClassExA(&record)) TQDELETEOBJECT(brush);
}
