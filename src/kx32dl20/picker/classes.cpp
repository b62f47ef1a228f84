// The classes stay registered for the life of the process (or until the library is unloaded),
// so from the second picker on the registration fails and the first registration serves.
#include "picker/classes.h"

#include <windows.h>

#include "core/session.h"
#include "kx32dl20.h"
#include "platform/outside.h"

namespace {

constexpr wchar_t kPreviewClass[] = L"LEAD";
constexpr COLORREF kPreviewBackground = RGB(223, 223, 223);

// Unicode classes: the frame and the pane get UTF-16 text, and a code-page host that reads them
// with the narrow calls gets its page's form.
WNDCLASSEXW classRecord(WNDPROC procedure, HBRUSH background, const wchar_t* name) {
    auto& s = session();
    WNDCLASSEXW record{};
    record.cbSize = sizeof(WNDCLASSEXW);
    record.style = CS_HREDRAW | CS_VREDRAW;
    record.lpfnWndProc = procedure;
    record.hInstance = s.instanceHandle;
    record.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    record.hbrBackground = background;
    record.lpszClassName = name;
    return record;
}

}  // namespace

void registerFrameClass() {
    copyToFixed(session().zBuffer, kZBufferSize, "MURDLG");
    const WNDCLASSEXW record = classRecord(
        KXGETDIRLIST, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)), kFrameClassName);
    RegisterClassExW(&record);
}

void registerPreviewClass() {
    copyToFixed(session().zBuffer, kZBufferSize, "LEAD");
    HBRUSH brush = CreateSolidBrush(kPreviewBackground);
    const WNDCLASSEXW record = classRecord(PICPROC, brush, kPreviewClass);
    // The class keeps the brush while it is registered; a second registration fails and its
    // brush would otherwise leak at every picker.
    if (!RegisterClassExW(&record)) TQDELETEOBJECT(brush);
}
