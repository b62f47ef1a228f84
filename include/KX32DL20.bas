Attribute VB_Name = "KX32DL20"
' KX32DL20.bas - declarations of KX32DL20.DLL for BASIC-style hosts.
'
' Texts cross as byte strings (the host's String, handed over as 8-bit ANSI bytes):
'   ByVal name As String   a text the library takes and frees itself before it returns;
'   name As String         a host variable (by reference): the library reads it and replaces it.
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
