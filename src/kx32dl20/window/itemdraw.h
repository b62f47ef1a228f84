// Owner-drawn folder-and-drive entries. Each returns true when it handled the record.
#pragma once
#include <windows.h>

bool measureFolderItem(LPARAM lParam);
bool drawFolderItem(LPARAM lParam);
