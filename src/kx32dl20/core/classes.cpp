#include "core/classes.h"

namespace {

bool unregisterClass(HINSTANCE instance, const char* name, HBRUSH* brush) {
    WNDCLASSEXA record{};
    record.cbSize = sizeof record;
    if (!GetClassInfoExA(instance, name, &record)) return false;
    if (!UnregisterClassA(name, instance)) return false;
    if (brush) *brush = record.hbrBackground;
    return true;
}

}  // namespace

void unregisterPickerClasses(HINSTANCE instance) {
    // A host that unloads the library and loads it again (maybe at another address) would
    // otherwise find classes whose window procedures point into the unloaded image.
    unregisterClass(instance, "MURDLG", nullptr);  // its brush is a stock object
    HBRUSH brush = nullptr;
    // The brush is the class's own only once the class is gone; a system colour index
    // (COLOR_x + 1) is no object and is not deleted.
    if (unregisterClass(instance, "LEAD", &brush) && brush && GetObjectType(brush) == OBJ_BRUSH) {
        DeleteObject(brush);
    }
}
