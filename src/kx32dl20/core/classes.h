// Removal of the picker's window classes when the library is unloaded.
#pragma once
#include <windows.h>

// Unregisters "MURDLG" and "LEAD" of instance and deletes the brush "LEAD" was registered
// with. A class that is not registered, or still has windows, is left as it is.
void unregisterPickerClasses(HINSTANCE instance);
