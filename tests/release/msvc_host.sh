#!/usr/bin/env bash
# msvc_host.sh build INCLUDE_DIR IMPORT_LIB OUT.exe   compiles msvc_host.c for the Microsoft ABI
#                                                      and links it against IMPORT_LIB alone
# msvc_host.sh run HOST.exe WINE_RUN                  runs it beside KX32DL20.dll and checks it
#
# MinGW-w64's headers stand in for the platform SDK's windows.h: they need _X86_ (which the
# SDK's windows.h defines itself), a GNU version for their attribute macros and SSE2 for their
# barrier macros. -ffreestanding: there is no C library.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

case ${1:-} in
build)
    include=$2 lib=$3 out=$4
    obj=${out%.exe}.obj
    clang --target=i686-pc-windows-msvc -ffreestanding -fgnuc-version=10 -msse2 -D_X86_ \
        -O1 -Wall -Werror -I "$include" -isystem /usr/share/mingw-w64/include \
        -c "$here/msvc_host.c" -o "$obj"
    lld-link /nologo /nodefaultlib /entry:hostEntry /subsystem:console "/out:$out" "$obj" "$lib"
    rm -f "$obj"
    ;;
run)
    host=$2 wine_run=$3
    # The .lib maps each decorated symbol to the plain name the DLL exports.
    imports=$(llvm-readobj --coff-imports "$host" | sed -n 's/^ *Symbol: \([A-Z]*\) .*/\1/p' | LC_ALL=C sort)
    expected=$(printf '%s\n' DLDIALOGMESSAGE KXFILTERCHOICE KXFILTERCHOICEW KXGETDIRLIST \
        KXNOTICONISE KXPICKF KXPICKFILTER KXPICKFILTERW KXPICKFW KXPICKINFILE KXPICKINFILEW \
        KXPICKLASTFILE KXPICKLASTFILEW KXPICKMULTI KXUSEFILTER KXUSEFILTERW LIBMAIN PICPROC |
        LC_ALL=C sort)
    if [ "$imports" != "$expected" ]; then
        echo "msvc_host: the host imports" $imports "instead of" $expected >&2
        exit 1
    fi
    set +e
    "$wine_run" "$host"
    rc=$?
    set -e
    if [ $rc -ne 0 ]; then
        echo "msvc_host: check $rc of msvc_host.c failed" >&2
        exit 1
    fi
    echo "msvc_host: 18 imports resolved, every call passed its arguments intact"
    ;;
*)
    echo "usage: msvc_host.sh build INCLUDE_DIR IMPORT_LIB OUT.exe | run HOST.exe WINE_RUN" >&2
    exit 2
    ;;
esac
