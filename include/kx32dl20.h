/*
 * KX32DL20 - a modal, skinned file picker for 32-bit Windows hosts.
 *
 * String ABI
 * ----------
 * Every text crosses the boundary as an OLE BSTR holding 8-bit ANSI bytes: allocate it with
 * SysAllocStringByteLen(bytes, length) and read its length with SysStringByteLen. The byte
 * length is the length; a terminator is not looked for and embedded zero bytes are data.
 *
 *  - Text argument (BSTR, by value): the library owns the BSTR you pass and frees it before it
 *    returns, on every path. Do not use or free it afterwards. A null BSTR is the empty text.
 *  - Host string variable (BSTR*, by reference): the library reads *var, frees it and stores a
 *    new BSTR there; free that one yourself with SysFreeString. A null BSTR* is ignored. *var
 *    may be null (the empty text).
 *
 * Every argument and result is 32 bits wide and every export is __stdcall with an undecorated
 * upper-case name (KXPICKF, not _KXPICKF@52). Link with libKX32DL20.dll.a (MinGW),
 * KX32DL20.lib (Microsoft's linker) or use GetProcAddress with the plain name.
 *
 * BASIC-style hosts declare the exports with byte strings passed by value and by reference;
 * KX32DL20.bas holds the Declare line of every export and an example. For instance:
 *
 *   Declare Function KXPICKF Lib "KX32DL20.DLL" (ByVal owner As Long, ByVal startSpec As String,
 *       ByVal title As String, ByVal filterList As String, ByVal buttonCaptions As String,
 *       ByVal fileLabel As String, ByVal folderLabel As String, ByVal filterLabel As String,
 *       ByVal previewLabel As String, ByVal nameLabel As String, ByVal nameMode As Long,
 *       chosenPath As String, nameInOut As String) As Long
 *   Declare Sub KXPICKINFILE Lib "KX32DL20.DLL" (textVar As String, ByVal setFlag As Long)
 *   Declare Function KXPICKMULTI Lib "KX32DL20.DLL" (ByVal value As Long) As Long
 *
 * Only one picker runs at a time in a process: a KXPICKF call made while another picker is
 * open (from this thread or any other) returns 0 at once and leaves the host's variables
 * alone. HOST-AUTHORS.txt, beside this header in the package, lists what else a host may
 * notice on faults and unusual input, and the lines that build its example host, pick.c.
 */
#ifndef KX32DL20_H
#define KX32DL20_H

#include <windows.h>
#include <oleauto.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Control ids inside the picker's frame window (class "MURDLG"), for hosts that script or
 * inspect it: button k (from 1) has the id KXPICK_ID_BUTTON_BASE + k. */
enum {
    KXPICK_ID_FILE_LIST = 1,
    KXPICK_ID_FOLDER_LIST = 2,
    KXPICK_ID_FILTER_COMBO = 3,
    KXPICK_ID_NAME_FIELD = 4,
    KXPICK_ID_BUTTON_BASE = 4
};

/* Shows one modal picker over owner (0 for none) and returns the number of the button that
 * ended it (1 for the first caption), or 0 when it ended otherwise.
 *   startSpec       folder and file pattern, e.g. "C:\DATA\*.TXT"
 *   title           caption, cut to 255 bytes; a leading "#" is not shown and makes the
 *                   (cut) title scroll
 *   filterList      "description|mask|description|mask..." for the filter box; may be empty;
 *                   a mask may hold several patterns, "*.JPG;*.PNG" (see HOST-AUTHORS.txt)
 *   buttonCaptions  "Cancel|Open|..." in button order
 *   fileLabel ... nameLabel   labels; a non-empty folderLabel adds the folder-and-drive list,
 *                   previewLabel the picture preview, nameLabel the name field
 *   nameMode        non-zero: editable name field; 2 also lists names without extension
 *   chosenPath      receives the chosen path; in multi-select mode paths each followed by "|";
 *                   empty when the file list shows no chosen file (an empty list, for one)
 *   nameInOut       initial name ("prefix|name" preselects the file prefix) and the final name
 */
int32_t __stdcall KXPICKF(HWND owner, BSTR startSpec, BSTR title, BSTR filterList,
                          BSTR buttonCaptions, BSTR fileLabel, BSTR folderLabel, BSTR filterLabel,
                          BSTR previewLabel, BSTR nameLabel, int32_t nameMode, BSTR* chosenPath,
                          BSTR* nameInOut);

/* Text settings: setFlag non-zero stores *textVar, 0 replaces *textVar with the stored text.
 *   KXPICKINFILE    index file whose keys the file list shows instead of a folder ("" = none);
 *                   a relative name is looked up in the picker's folder
 *   KXPICKLASTFILE  index file listed last (written by every index listing)
 *   KXFILTERCHOICE  filter mask in force when the last picker filled its list
 *   KXPICKFILTER    extensions left out, e.g. ".BAK|.TMP" (stored as ".BAK|.TMP|")
 *   KXUSEFILTER     extensions alone admitted, e.g. ".GIF.BMP" (stored as ".GIF|.BMP|")
 * Extensions match upper-case only. */
void __stdcall KXPICKINFILE(BSTR* textVar, int32_t setFlag);
void __stdcall KXPICKLASTFILE(BSTR* textVar, int32_t setFlag);
void __stdcall KXFILTERCHOICE(BSTR* textVar, int32_t setFlag);
void __stdcall KXPICKFILTER(BSTR* textVar, int32_t setFlag);
void __stdcall KXUSEFILTER(BSTR* textVar, int32_t setFlag);

/* One-shot requests for the next picker: multi-select, and natural-size preview. A call finds
 * a pending request, clears it and returns -1; otherwise it stores value (non-zero = request)
 * and returns 0. */
int32_t __stdcall KXPICKMULTI(int32_t value);
int32_t __stdcall KXNOTICONISE(int32_t value);

/* The picker's own window procedures and keyboard pre-filter; hosts do not call them. */
LRESULT __stdcall KXGETDIRLIST(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT __stdcall PICPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int32_t __stdcall DLDIALOGMESSAGE(HWND frame, MSG* message);
BOOL __stdcall LIBMAIN(HINSTANCE instance, DWORD reason, LPVOID reserved);

#ifdef __cplusplus
} /* extern "C" */

#include <string>

/* C++ helpers for hosts. */
namespace kx32dl20 {

/* A BSTR holding the bytes of text; pass it by value (the library frees it). */
inline BSTR text(const std::string& text) {
    return SysAllocStringByteLen(text.data(), static_cast<UINT>(text.size()));
}

/* The bytes a host variable holds. */
inline std::string bytes(BSTR value) {
    return value ? std::string(reinterpret_cast<const char*>(value), SysStringByteLen(value))
                 : std::string();
}

/* Owns a host string variable: pass &var.value, read var.str(). */
struct Variable {
    BSTR value = nullptr;
    Variable() = default;
    explicit Variable(const std::string& initial) : value(text(initial)) {}
    ~Variable() { SysFreeString(value); }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;
    std::string str() const { return bytes(value); }
};

}  // namespace kx32dl20
#endif

#endif /* KX32DL20_H */
