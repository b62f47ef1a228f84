// Moving the picker to a drive, the parent folder or a sub-folder.
#pragma once

void navigateFolder();
