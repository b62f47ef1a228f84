Attribute VB_Name = "KX32DL20"
' KX32DL20.bas - declarations of KX32DL20.DLL for BASIC-style hosts.
'
' Two families of exports. The ANSI ones (KXPICKF ...) take texts as byte strings (the host's
' String, handed over as 8-bit ANSI bytes):
'   ByVal name As String   a text the library takes and frees itself before it returns;
'   name As String         a host variable (by reference): the library reads it and replaces it.
' The wide ones (KXPICKFW ...) take the String's own UTF-16 text, so every name comes back
' exactly, whatever the code page; use them whenever the host holds text the code page may not
' carry. Their texts and variables are declared ByVal ... As Long:
'   StrPtr(s)   for a text: the library reads it and never frees it (s stays the host's);
'   VarPtr(s)   for a variable (the address of the String variable s): the library reads s and,
'               when it writes it, frees the old text and stores a new one, which s then owns.
' Both families share one settings store: what is set through one reads back through the other.
' Every number is a 32-bit Long; for a flag, True (-1) and any other non-zero value count as set.
' The picker's controls have the ids: file list 1, folder-and-drive list 2, filter box 3,
' name field 4, button k (from 1) 4 + k.

' Shows one modal picker over owner (0 for none); returns the number of the button that ended
' it (1 for the first caption), or 0 when it ended otherwise. chosenPath receives the chosen
' path (in multi-select mode paths each followed by "|"); nameInOut holds the initial name
' ("prefix|name" preselects the prefix) and receives the final name.
Declare Function KXPICKF Lib "KX32DL20.DLL" (ByVal owner As Long, _
    ByVal startSpec As String, ByVal title As String, ByVal filterList As String, _
    ByVal buttonCaptions As String, ByVal fileLabel As String, ByVal folderLabel As String, _
    ByVal filterLabel As String, ByVal previewLabel As String, ByVal nameLabel As String, _
    ByVal nameMode As Long, chosenPath As String, nameInOut As String) As Long

' Text settings: setFlag non-zero stores textVar, 0 replaces textVar with the stored text.
Declare Sub KXPICKINFILE Lib "KX32DL20.DLL" (textVar As String, ByVal setFlag As Long)
Declare Sub KXPICKLASTFILE Lib "KX32DL20.DLL" (textVar As String, ByVal setFlag As Long)
Declare Sub KXFILTERCHOICE Lib "KX32DL20.DLL" (textVar As String, ByVal setFlag As Long)
Declare Sub KXPICKFILTER Lib "KX32DL20.DLL" (textVar As String, ByVal setFlag As Long)
Declare Sub KXUSEFILTER Lib "KX32DL20.DLL" (textVar As String, ByVal setFlag As Long)

' The wide twins: texts StrPtr(s), variables VarPtr(s).
Declare Function KXPICKFW Lib "KX32DL20.DLL" (ByVal owner As Long, _
    ByVal startSpec As Long, ByVal title As Long, ByVal filterList As Long, _
    ByVal buttonCaptions As Long, ByVal fileLabel As Long, ByVal folderLabel As Long, _
    ByVal filterLabel As Long, ByVal previewLabel As Long, ByVal nameLabel As Long, _
    ByVal nameMode As Long, ByVal chosenPath As Long, ByVal nameInOut As Long) As Long
Declare Sub KXPICKINFILEW Lib "KX32DL20.DLL" (ByVal textVar As Long, ByVal setFlag As Long)
Declare Sub KXPICKLASTFILEW Lib "KX32DL20.DLL" (ByVal textVar As Long, ByVal setFlag As Long)
Declare Sub KXFILTERCHOICEW Lib "KX32DL20.DLL" (ByVal textVar As Long, ByVal setFlag As Long)
Declare Sub KXPICKFILTERW Lib "KX32DL20.DLL" (ByVal textVar As Long, ByVal setFlag As Long)
Declare Sub KXUSEFILTERW Lib "KX32DL20.DLL" (ByVal textVar As Long, ByVal setFlag As Long)

' One-shot requests for the next picker (multi-select, natural-size preview): a call finds a
' pending request, clears it and returns -1; otherwise it stores value and returns 0.
Declare Function KXPICKMULTI Lib "KX32DL20.DLL" (ByVal value As Long) As Long
Declare Function KXNOTICONISE Lib "KX32DL20.DLL" (ByVal value As Long) As Long

' The picker's own window procedures, keyboard pre-filter (message is the address of a MSG)
' and module entry: hosts do not call them.
Declare Function KXGETDIRLIST Lib "KX32DL20.DLL" (ByVal window As Long, ByVal message As Long, _
    ByVal wParam As Long, ByVal lParam As Long) As Long
Declare Function PICPROC Lib "KX32DL20.DLL" (ByVal window As Long, ByVal message As Long, _
    ByVal wParam As Long, ByVal lParam As Long) As Long
Declare Function DLDIALOGMESSAGE Lib "KX32DL20.DLL" (ByVal frame As Long, _
    ByVal message As Long) As Long
Declare Function LIBMAIN Lib "KX32DL20.DLL" (ByVal instance As Long, ByVal reason As Long, _
    ByVal reserved As Long) As Long

' Example: pick one text file, without backup copies, over the host's window.
' Returns the chosen path, or "" when the user cancelled.
Function PickTextFile(ByVal ownerWindow As Long) As String
    Dim skip As String, path As String, typedName As String, button As Long
    skip = ".BAK|.TMP"
    KXPICKFILTER skip, -1
    button = KXPICKF(ownerWindow, "C:\DATA\*.TXT", "Open a text file", _
        "Text files|*.TXT|All files|*.*", "Cancel|Open", "Files", "Folders", "Type", _
        "", "", 0, path, typedName)
    If button = 2 Then PickTextFile = path Else PickTextFile = ""
End Function

' The same through the wide exports: the path comes back exactly as the file system names it.
' Every text is held in a variable for the whole call, so each StrPtr stays valid throughout.
Function PickTextFileW(ByVal ownerWindow As Long) As String
    Dim skip As String, spec As String, title As String, filters As String, captions As String
    Dim files As String, folders As String, kinds As String, none As String
    Dim path As String, typedName As String, button As Long
    skip = ".BAK|.TMP"
    KXPICKFILTERW VarPtr(skip), -1
    spec = "C:\DATA\*.TXT": title = "Open a text file"
    filters = "Text files|*.TXT|All files|*.*": captions = "Cancel|Open"
    files = "Files": folders = "Folders": kinds = "Type": none = ""
    button = KXPICKFW(ownerWindow, StrPtr(spec), StrPtr(title), StrPtr(filters), _
        StrPtr(captions), StrPtr(files), StrPtr(folders), StrPtr(kinds), StrPtr(none), _
        StrPtr(none), 0, VarPtr(path), VarPtr(typedName))
    If button = 2 Then PickTextFileW = path Else PickTextFileW = ""
End Function
