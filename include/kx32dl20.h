/*
 * KX32DL20 - a modal, skinned file picker for 32-bit Windows hosts.
 *
 * Two families of exports
 * -----------------------
 * Every export that takes text comes twice: the ANSI exports (KXPICKF, KXPICKINFILE ...) for
 * hosts whose strings are bytes in the ANSI code page, and the wide exports (KXPICKFW,
 * KXPICKINFILEW ...) for hosts that hold Unicode text. A host that holds Unicode text should
 * call the wide ones: they take and return every name exactly, whatever the code page. Both
 * families pass texts as OLE BSTRs, but they differ in what a BSTR holds and in who frees it.
 *
 * ANSI exports: a BSTR holds 8-bit ANSI bytes. Allocate it with SysAllocStringByteLen(bytes,
 * length) and read its length with SysStringByteLen. The byte length is the length; a
 * terminator is not looked for and embedded zero bytes are data.
 *
 *  - Text argument (BSTR, by value): the library owns the BSTR you pass and frees it before it
 *    returns, on every path. Do not use or free it afterwards. A null BSTR is the empty text.
 *  - Host string variable (BSTR*, by reference): the library reads *var, frees it and stores a
 *    new BSTR there; free that one yourself with SysFreeString. A null BSTR* is ignored. *var
 *    may be null (the empty text).
 *
 * Wide exports: a BSTR holds UTF-16 (SysAllocString / SysAllocStringLen; SysStringLen is the
 * length in UTF-16 units, and embedded zeros are data). Ownership is COM's, so a marshaller's
 * BSTR conversions work unchanged:
 *
 *  - Text argument (BSTR, by value): [in]. The BSTR stays yours: the library never frees it;
 *    free it yourself after the call. A null BSTR is the empty text.
 *  - Host string variable (BSTR*, by reference): [in, out]. The library reads *var; when it
 *    writes the variable it frees the old BSTR and stores a new one, which you free. A null
 *    BSTR* is ignored; *var may be null (the empty text).
 *
 * The two families share one settings store: a text set wide reads back exactly through the
 * wide call and in the code page's form through the ANSI one; a text set ANSI reads back byte
 * for byte through the ANSI call and converted from the code page through the wide one.
 * KXPICKMULTI and KXNOTICONISE take no text and serve both families.
 *
 * .NET hosts: declare the wide exports, with [MarshalAs(UnmanagedType.BStr)] for by-value texts
 * and for `ref string` variables (KX32DL20.cs in the package holds those declarations). Never
 * declare the ANSI KXPICKF with UnmanagedType.AnsiBStr by value: the marshaller frees each
 * by-value BSTR after the call, and the ANSI library has already freed it, so every call would
 * free each text twice and corrupt the host's heap.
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
 * A BASIC host's String is UTF-16 inside, so it can call the wide exports without any
 * conversion: KX32DL20.bas declares their texts ByVal As Long, passed StrPtr(s), and their
 * variables ByVal As Long, passed VarPtr(s) (the address of the String variable, a BSTR*).
 *
 * Only one picker runs at a time in a process: a KXPICKF or KXPICKFW call made while another
 * picker is open (from this thread or any other) returns 0 at once and leaves the host's
 * variables alone. HOST-AUTHORS.txt, beside this header in the package, lists what else a host
 * may notice on faults and unusual input, and the lines that build its example hosts, pick.c
 * and pickw.c.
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

/* The wide twins: the same arguments and behaviour with UTF-16 BSTRs, by-value texts left to
 * the caller (see the top of this file). KXPICKFW shows and returns every name exactly as the
 * file system holds it (case kept, never a short name); an entry whose path is longer than
 * MAX_PATH - 1 (259) UTF-16 units is not listed, since a plain CreateFileW could not open it.
 * Index files stay bytes: their keys are read in the ANSI code page. */
int32_t __stdcall KXPICKFW(HWND owner, BSTR startSpec, BSTR title, BSTR filterList,
                           BSTR buttonCaptions, BSTR fileLabel, BSTR folderLabel, BSTR filterLabel,
                           BSTR previewLabel, BSTR nameLabel, int32_t nameMode, BSTR* chosenPath,
                           BSTR* nameInOut);
void __stdcall KXPICKINFILEW(BSTR* textVar, int32_t setFlag);
void __stdcall KXPICKLASTFILEW(BSTR* textVar, int32_t setFlag);
void __stdcall KXFILTERCHOICEW(BSTR* textVar, int32_t setFlag);
void __stdcall KXPICKFILTERW(BSTR* textVar, int32_t setFlag);
void __stdcall KXUSEFILTERW(BSTR* textVar, int32_t setFlag);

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
#include <utility>

/* C++ helpers for hosts. */
namespace kx32dl20 {

/* ANSI exports. */

/* A BSTR holding the bytes of text; pass it by value to an ANSI export (the library frees it). */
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

/* Wide exports. */

/* An owning UTF-16 BSTR for a by-value text of a wide export. The wide exports never free such
 * a text, so it is freed here, when the temporary goes at the end of the call's statement:
 *   KXPICKFW(owner, wtext(L"C:\\DATA\\*.TXT"), wtext(L"Open"), ...); */
class wtext {
public:
    explicit wtext(const std::wstring& text)
        : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    explicit wtext(const wchar_t* text) : value_(text ? SysAllocString(text) : nullptr) {}
    ~wtext() { SysFreeString(value_); }
    wtext(wtext&& other) noexcept : value_(other.value_) { other.value_ = nullptr; }
    wtext& operator=(wtext&& other) noexcept {
        std::swap(value_, other.value_);
        return *this;
    }
    wtext(const wtext&) = delete;
    wtext& operator=(const wtext&) = delete;
    operator BSTR() const { return value_; }

private:
    BSTR value_;
};

/* The UTF-16 text a wide host variable holds, embedded zeros included. */
inline std::wstring wide(BSTR value) {
    return value ? std::wstring(value, SysStringLen(value)) : std::wstring();
}

/* Owns a wide host string variable: pass &var.value, read var.str(). */
struct WideVariable {
    BSTR value = nullptr;
    WideVariable() = default;
    explicit WideVariable(const std::wstring& initial)
        : value(SysAllocStringLen(initial.data(), static_cast<UINT>(initial.size()))) {}
    ~WideVariable() { SysFreeString(value); }
    WideVariable(const WideVariable&) = delete;
    WideVariable& operator=(const WideVariable&) = delete;
    std::wstring str() const { return wide(value); }
};

}  // namespace kx32dl20

#if __cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)
#include <type_traits>

namespace kx32dl20 {
template <class... Arguments>
inline constexpr bool anyWtext =
    (std::is_same_v<std::remove_cv_t<std::remove_reference_t<Arguments>>, wtext> || ...);
}  // namespace kx32dl20

/* A wtext handed to the ANSI KXPICKF would be freed twice (by the library, then by wtext): such
 * a call does not compile. */
template <class... Arguments, std::enable_if_t<kx32dl20::anyWtext<Arguments...>, int> = 0>
int32_t KXPICKF(Arguments&&...) = delete;
#endif
#endif

#endif /* KX32DL20_H */
