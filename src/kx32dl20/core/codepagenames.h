// Names of the active code page in UTF-16 and the upper-case table the file system compares
// names by, for matching file masks as the platform's search does.
#pragma once
#include "filemask.h"

// Built once, on first use from any thread; both members are always set.
const kx::CodePageNames& codePageNames();
