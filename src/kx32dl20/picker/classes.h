// Registration of the picker's window classes "MURDLG" (frame) and "LEAD" (preview pane).
#pragma once

// Registers "MURDLG" with KXGETDIRLIST; an existing registration is left as it is.
void registerFrameClass();
// Registers "LEAD" with PICPROC and its grey background brush; when the class exists already
// the new brush is deleted at once.
void registerPreviewClass();

inline constexpr wchar_t kFrameClassName[] = L"MURDLG";
