#!/usr/bin/env bash
# package_test.sh RELEASE_TREE WINE_RUN
# Packs the release tree as tools/package does, unpacks the zip into an empty folder and uses
# it as a host author would: the sums hold, the files are the release tree's, a C host built
# from the zip's header and MinGW import library alone steers one picker against the zip's DLL
# under Wine, a Microsoft-ABI host links against the zip's KX32DL20.lib, both examples build and
# run as HOST-AUTHORS.txt says, the .NET declarations compile, and both tools run.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
tree=$(cd "$1" && pwd)
wine_run=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package_test: $*" >&2; exit 1; }

"$root/tools/package" --from "$tree" --out "$work/dist" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$tree/CMakeCache.txt")
zip=$work/dist/KX32DL20-$version.zip
[ -f "$zip" ] || fail "no $zip"

mkdir "$work/empty"
unzip -q "$zip" -d "$work/empty"
package=$work/empty/KX32DL20-$version
expected=$(printf '%s\n' CHANGES.md HOST-AUTHORS.txt KX32DL20.bas KX32DL20.cs KX32DL20.def \
    KX32DL20.dll KX32DL20.lib LICENCE SHA256SUMS kx32dl20.h kxindex.exe kxpick.exe \
    libKX32DL20.dll.a pick.c pickw.c | LC_ALL=C sort)
[ "$(ls -A "$work/empty")" = "KX32DL20-$version" ] || fail "the zip's top level: $(ls -A "$work/empty")"
[ "$(ls -A "$package" | LC_ALL=C sort)" = "$expected" ] || fail "the zip holds $(ls -A "$package")"

# Every file but the sums is summed, and each sum holds.
(cd "$package" && sha256sum --check --quiet --strict SHA256SUMS) || fail "a checksum does not hold"
[ "$(sed 's/^[0-9a-f]\{64\}  //' "$package/SHA256SUMS" | LC_ALL=C sort)" = \
  "$(grep -vx SHA256SUMS <<<"$expected")" ] ||
    fail "SHA256SUMS does not list every file"

# The shipped programs are the release tree's stripped files, each linked to its debug file.
for program in KX32DL20.dll kxpick.exe kxindex.exe; do
    cmp -s "$package/$program" "$tree/bin/$program" || fail "$program is not the release tree's"
    ! i686-w64-mingw32-objdump -h "$package/$program" | grep -q ' \.debug_' ||
        fail "$program keeps debug sections"
    i686-w64-mingw32-objcopy --dump-section ".gnu_debuglink=$work/link" "$package/$program" \
        "$work/scratch" || fail "$program has no debug link"
    [ "$(head -c $((${#program} + 6)) "$work/link")" = "$program.debug" ] ||
        fail "$program links to another file"
done
# The debug zip's files, put beside the programs, give gdb the lines of each; without them
# there are none.
lines() { gdb -batch -ex "info line $2" "$package/$1" 2>&1; }
! lines KX32DL20.dll KXPICKF | grep -q '^Line [0-9]* of' || fail "the shipped DLL holds line numbers"
unzip -q "$work/dist/KX32DL20-$version-debug.zip" -d "$work/debug"
(cd "$work/debug/KX32DL20-$version-debug" && sha256sum --check --quiet --strict SHA256SUMS) ||
    fail "a checksum of the debug zip does not hold"
cp "$work/debug/KX32DL20-$version-debug/"*.debug "$package/"
lines KX32DL20.dll KXPICKF | grep -q '^Line [0-9]* of "./src/kx32dl20/core/exports.cpp"' ||
    fail "gdb finds no line of KXPICKF: $(lines KX32DL20.dll KXPICKF)"
lines kxpick.exe main | grep -q '^Line [0-9]* of "./host/' || fail "gdb finds no line of kxpick's main"
lines kxindex.exe main | grep -q '^Line [0-9]* of "./tools/kxindex/' ||
    fail "gdb finds no line of kxindex's main"
rm "$package/"*.debug

grep -q '^## For host authors' "$package/HOST-AUTHORS.txt" || fail "HOST-AUTHORS.txt lacks its sections"
grep -q 'KXPICKFW' "$package/HOST-AUTHORS.txt" || fail "HOST-AUTHORS.txt does not name the wide picker"
# What a host author reads points to nothing the zip does not hold.
! grep -n 'README' "$package/HOST-AUTHORS.txt" "$package/kx32dl20.h" "$package/KX32DL20.bas" ||
    fail "the package's texts point to a README it does not hold"
grep -q "^## $version\$" "$package/CHANGES.md" || fail "CHANGES.md has no section for $version"

# A C host from the zip's header and MinGW import library alone.
i686-w64-mingw32-gcc-posix -std=c11 -O1 -Wall -Wextra -Werror -I "$package" \
    "$here/picker_host.c" "$package/libKX32DL20.dll.a" -loleaut32 -luser32 \
    -o "$package/picker_host.exe" || fail "the C host does not build from the zip"
files=$work/files
mkdir "$files"
printf 'alpha contents\r\n' >"$files/alpha.txt"
printf 'beta contents\r\n' >"$files/beta.txt"
printf 'other contents\r\n' >"$files/other.dat"
windows_files="Z:${files//\//\\}"
result=$("$wine_run" "$package/picker_host.exe" "$windows_files\\*.TXT" | tr -d '\r') ||
    fail "the picker host failed: $result"
echo "$result"
grep -qx 'button=2' <<<"$result" || fail "button 2 was not the result"
grep -qx 'entries=2' <<<"$result" || fail "the list did not hold the two text files"
path=$(sed -n 's/^path=//p' <<<"$result")
[ "${path,,}" = "${windows_files,,}\\beta.txt" ] || fail "the path is not beta.txt's"
grep -qx 'content=beta contents' <<<"$result" || fail "the returned path does not open beta.txt"
library=$(sed -n 's/^library=//p' <<<"$result")
[ "${library,,}" = "$(echo "Z:${package//\//\\}\\KX32DL20.dll" | tr 'A-Z' 'a-z')" ] ||
    fail "the host loaded $library, not the zip's DLL"

# A Microsoft-ABI host from the zip's header and KX32DL20.lib alone.
"$here/msvc_host.sh" build "$package" "$package/KX32DL20.lib" "$package/msvc_host.exe" ||
    fail "the Microsoft-ABI host does not link against the zip's KX32DL20.lib"
"$here/msvc_host.sh" run "$package/msvc_host.exe" "$wine_run" || fail "the Microsoft-ABI host failed"

# The .NET declarations of the zip compile as a library.
mcs -nologo -target:library -warnaserror+ "-out:$work/KX32DL20.Interop.dll" "$package/KX32DL20.cs" ||
    fail "the zip's KX32DL20.cs does not compile"

# A folder holding a name outside the code page, for the wide example.
wide_files=$work/wide
mkdir "$wide_files"
printf 'beetle contents\r\n' >"$wide_files/Жук.txt"

# The example hosts, built from the zip alone with each set of build lines HOST-AUTHORS.txt
# gives, exactly as written there, in the unpacked folder; then run as a user runs them: pick.exe
# on the current folder (no argument) and on a folder and pattern, pickw.exe on a folder whose
# file's name the code page cannot carry, printing its path as UTF-8.
i686-w64-mingw32-gcc-posix -std=c11 -O1 -Wall -Wextra -Werror "$here/steer_pick.c" \
    -o "$work/steer_pick.exe" || fail "the steering helper does not build"
build_lines() { sed -n '/^## Building a host from the package/,/^## /p' "$package/HOST-AUTHORS.txt" |
    grep -E "^($1) "; }
for way in gcc clang; do
    case $way in
    gcc) lines=$(build_lines 'i686-w64-mingw32-gcc') ;;
    clang) lines=$(build_lines 'clang|lld-link') ;;
    esac
    [ -n "$lines" ] || fail "HOST-AUTHORS.txt gives no $way build lines"
    rm -f "$package/"pick*.exe "$package/"pick*.obj
    (cd "$package" && while IFS= read -r line; do eval "$line"; done <<<"$lines") ||
        fail "the examples do not build with the $way lines of HOST-AUTHORS.txt: $lines"
    [ -f "$package/pick.exe" ] || fail "the $way lines make no pick.exe"
    [ -f "$package/pickw.exe" ] || fail "the $way lines make no pickw.exe"
    for argument in "" "$windows_files\\*.TXT"; do
        set +e
        result=$(cd "$files" && "$wine_run" "$work/steer_pick.exe" 1 "$package/pick.exe" \
            ${argument:+"$argument"} | tr -d '\r')
        status=$?
        set -e
        [ "$status" -eq 2 ] || fail "pick.exe ($way, '$argument') exited $status: $result"
        grep -qx 'button=2' <<<"$result" || fail "pick.exe ($way) printed: $result"
        path=$(sed -n 's/^path=//p' <<<"$result")
        [ "${path,,}" = "${windows_files,,}\\beta.txt" ] || fail "pick.exe ($way) chose $path"
        unix=$(printf '%s' "${path#Z:}" | tr '\\' /)
        [ "$(tr -d '\r' <"$unix")" = "beta contents" ] || fail "pick.exe's path does not open beta.txt"
    done
    set +e
    result=$(cd "$wide_files" && "$wine_run" "$work/steer_pick.exe" 0 "$package/pickw.exe" |
        tr -d '\r')
    status=$?
    set -e
    [ "$status" -eq 2 ] || fail "pickw.exe ($way) exited $status: $result"
    path=$(sed -n 's/^path=//p' <<<"$result")
    [ "${path##*\\}" = "Жук.txt" ] || fail "pickw.exe ($way) printed the path $path"
    unix=$(printf '%s' "${path#Z:}" | tr '\\' /)
    [ "$(tr -d '\r' <"$unix")" = "beetle contents" ] || fail "pickw.exe's path does not open Жук.txt"
    rm -f "$package/"pick*.exe "$package/"pick*.obj
done

# The two tools of the zip run.
printf 'APPLE\nPEAR\n' >"$work/keys.txt"
"$wine_run" "$package/kxindex.exe" build "$work/keys.txt" "$work/keys.kxi" >/dev/null ||
    fail "kxindex.exe build failed"
[ "$("$wine_run" "$package/kxindex.exe" dump "$work/keys.kxi" | tr -d '\r' | tr '\n' ' ')" \
    = "APPLE PEAR " ] || fail "kxindex.exe dump does not give the keys back"
# kxpick exits with the number of the button that ended the picker.
set +e
picked=$("$wine_run" "$package/kxpick.exe" --start "$windows_files\\*.TXT" --buttons 'Cancel|Open' \
    --script 'wait:200,select-file:0,click:2' | tr -d '\r')
status=$?
set -e
[ "$status" -eq 2 ] || fail "kxpick.exe exited $status after button 2: $picked"
path=$(sed -n 's/^path=//p' <<<"$picked")
grep -qx 'button=2' <<<"$picked" && [ "${path,,}" = "${windows_files,,}\\alpha.txt" ] ||
    fail "kxpick.exe picked: $picked"
echo "package_test: KX32DL20-$version.zip unpacked, summed and used as a host author uses it"
