// KX32DL20.cs - .NET declarations of KX32DL20.DLL for hosts in any .NET language, with a small
// wrapper. The DLL is 32-bit: build the host for x86.
//
// Only the wide exports are declared (KXPICKFW, KXPICKINFILEW ...): .NET strings are UTF-16, and
// the wide exports follow COM's rules for BSTRs, which are the marshaller's:
//   [MarshalAs(UnmanagedType.BStr)] string       a text: the marshaller makes a BSTR for the
//                                                call and frees it afterwards; the library only
//                                                reads it;
//   [MarshalAs(UnmanagedType.BStr)] ref string   a variable: the library frees the BSTR it is
//                                                given when it stores a new one, which the
//                                                marshaller turns back into a string and frees.
// The ANSI exports free the by-value texts they are given themselves. Declared with
// UnmanagedType.AnsiBStr by value, every text would be freed twice (by the library, then by
// the marshaller) and the host's heap corrupted: do not declare KXPICKF that way; call KXPICKFW.
//
//   Kx32dl20.PickResult r = Kx32dl20.Picker.PickFile(IntPtr.Zero, @"C:\DATA\*.TXT",
//       "Open a text file", "Text files|*.TXT|All files|*.*", "Cancel|Open");
//   if (r.Button == 2) Open(r.Path);
using System;
using System.Runtime.InteropServices;

namespace Kx32dl20
{
    // The exports as they are; Picker below wraps them.
    public static class NativeMethods
    {
        // Shows one modal picker over owner (IntPtr.Zero for none); returns the number of the
        // button that ended it (1 for the first caption), 0 when none did. chosenPath receives
        // the chosen path (in multi-select mode paths each followed by "|"), exactly as the file
        // system names it; nameInOut holds the initial name ("prefix|name" preselects the
        // prefix) and receives the final one.
        [DllImport("KX32DL20.dll", EntryPoint = "KXPICKFW", CharSet = CharSet.Unicode,
                   CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern int KXPICKFW(IntPtr owner,
            [MarshalAs(UnmanagedType.BStr)] string startSpec,
            [MarshalAs(UnmanagedType.BStr)] string title,
            [MarshalAs(UnmanagedType.BStr)] string filterList,
            [MarshalAs(UnmanagedType.BStr)] string buttonCaptions,
            [MarshalAs(UnmanagedType.BStr)] string fileLabel,
            [MarshalAs(UnmanagedType.BStr)] string folderLabel,
            [MarshalAs(UnmanagedType.BStr)] string filterLabel,
            [MarshalAs(UnmanagedType.BStr)] string previewLabel,
            [MarshalAs(UnmanagedType.BStr)] string nameLabel,
            int nameMode,
            [MarshalAs(UnmanagedType.BStr)] ref string chosenPath,
            [MarshalAs(UnmanagedType.BStr)] ref string nameInOut);

        // Text settings: setFlag non-zero stores textVar, 0 replaces textVar with the stored
        // text. They share one store with the ANSI settings.
        [DllImport("KX32DL20.dll", EntryPoint = "KXPICKINFILEW", CharSet = CharSet.Unicode,
                   CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern void KXPICKINFILEW(
            [MarshalAs(UnmanagedType.BStr)] ref string textVar, int setFlag);

        [DllImport("KX32DL20.dll", EntryPoint = "KXPICKLASTFILEW", CharSet = CharSet.Unicode,
                   CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern void KXPICKLASTFILEW(
            [MarshalAs(UnmanagedType.BStr)] ref string textVar, int setFlag);

        [DllImport("KX32DL20.dll", EntryPoint = "KXFILTERCHOICEW", CharSet = CharSet.Unicode,
                   CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern void KXFILTERCHOICEW(
            [MarshalAs(UnmanagedType.BStr)] ref string textVar, int setFlag);

        [DllImport("KX32DL20.dll", EntryPoint = "KXPICKFILTERW", CharSet = CharSet.Unicode,
                   CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern void KXPICKFILTERW(
            [MarshalAs(UnmanagedType.BStr)] ref string textVar, int setFlag);

        [DllImport("KX32DL20.dll", EntryPoint = "KXUSEFILTERW", CharSet = CharSet.Unicode,
                   CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern void KXUSEFILTERW(
            [MarshalAs(UnmanagedType.BStr)] ref string textVar, int setFlag);

        // One-shot requests for the next picker, shared by both families: a call finds a pending
        // request, clears it and returns -1; otherwise it stores value (non-zero = request) and
        // returns 0.
        [DllImport("KX32DL20.dll", EntryPoint = "KXPICKMULTI", CharSet = CharSet.Unicode,
                   CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern int KXPICKMULTI(int value);

        [DllImport("KX32DL20.dll", EntryPoint = "KXNOTICONISE", CharSet = CharSet.Unicode,
                   CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern int KXNOTICONISE(int value);
    }

    // What a picker returned.
    public sealed class PickResult
    {
        internal PickResult(int button, string path, string name)
        {
            Button = button;
            Path = path ?? "";
            Name = name ?? "";
        }

        // The button that ended the picker (1 for the first caption), 0 when none did.
        public int Button { get; private set; }

        // The chosen path; in multi-select mode the paths, each followed by "|".
        public string Path { get; private set; }

        // The name field's final text.
        public string Name { get; private set; }

        // The chosen paths one by one (one path, or a multi-select picker's paths).
        public string[] Paths
        {
            get { return Path.Split(new[] { '|' }, StringSplitOptions.RemoveEmptyEntries); }
        }
    }

    public static class Picker
    {
        // Shows one picker; see NativeMethods.KXPICKFW for the texts. A non-empty folderLabel
        // adds the folder-and-drive list, previewLabel the preview, nameLabel the name field;
        // nameMode non-zero makes the name editable (2 also lists names without extension).
        public static PickResult PickFile(IntPtr owner, string startSpec, string title,
            string filterList, string buttonCaptions, string fileLabel = "",
            string folderLabel = "", string filterLabel = "", string previewLabel = "",
            string nameLabel = "", int nameMode = 0, string name = "")
        {
            string path = "";
            string nameText = name ?? "";
            int button = NativeMethods.KXPICKFW(owner, startSpec, title, filterList,
                buttonCaptions, fileLabel, folderLabel, filterLabel, previewLabel, nameLabel,
                nameMode, ref path, ref nameText);
            return new PickResult(button, path, nameText);
        }

        // The next picker lets the user select several files.
        public static void RequestMultiSelect()
        {
            Request(NativeMethods.KXPICKMULTI);
        }

        // The next picker's preview shows pictures at their natural size.
        public static void RequestNaturalSize()
        {
            Request(NativeMethods.KXNOTICONISE);
        }

        // Index file whose keys the file list shows instead of a folder ("" = none).
        public static string IndexFile
        {
            get { return Get(NativeMethods.KXPICKINFILEW); }
            set { Set(NativeMethods.KXPICKINFILEW, value); }
        }

        // Index file listed last.
        public static string LastIndexFile
        {
            get { return Get(NativeMethods.KXPICKLASTFILEW); }
            set { Set(NativeMethods.KXPICKLASTFILEW, value); }
        }

        // Filter mask in force when the last picker filled its list.
        public static string FilterChoice
        {
            get { return Get(NativeMethods.KXFILTERCHOICEW); }
            set { Set(NativeMethods.KXFILTERCHOICEW, value); }
        }

        // Extensions left out, ".BAK|.TMP".
        public static string ExcludedExtensions
        {
            get { return Get(NativeMethods.KXPICKFILTERW); }
            set { Set(NativeMethods.KXPICKFILTERW, value); }
        }

        // Extensions alone admitted, ".GIF.BMP".
        public static string AdmittedExtensions
        {
            get { return Get(NativeMethods.KXUSEFILTERW); }
            set { Set(NativeMethods.KXUSEFILTERW, value); }
        }

        private delegate void Setting(ref string textVar, int setFlag);

        private static string Get(Setting setting)
        {
            string text = "";
            setting(ref text, 0);
            return text ?? "";
        }

        private static void Set(Setting setting, string value)
        {
            string text = value ?? "";
            setting(ref text, -1);
        }

        // A call that finds a request pending clears it, so a second call stores it again.
        private static void Request(Func<int, int> oneShot)
        {
            if (oneShot(-1) == -1) oneShot(-1);
        }
    }
}
