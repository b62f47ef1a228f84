// The wait cursor shown while a list fills. The caller's next cursor change restores it.
#include "general.h"

void KXCURSORWAIT() { SetCursor(LoadCursorA(nullptr, IDC_WAIT)); }
