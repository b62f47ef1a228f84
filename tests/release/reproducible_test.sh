#!/usr/bin/env bash
# reproducible_test.sh SOURCE_DIR
# Two clean clones of the source's commit, in two folders of different names and depths, each
# packed by tools/package from scratch: the zips, the programs, their debug files and the
# import libraries must be the same bytes, stamped with the commit's time, and name neither
# folder.
set -euo pipefail
source=$(cd "$1" && pwd)
fail() { echo "reproducible_test: $*" >&2; exit 1; }

commit=$(git -C "$source" rev-parse HEAD)
commit_time=$(git -C "$source" log -1 --format=%ct "$commit")
if [ -n "$(git -C "$source" status --porcelain --untracked-files=no)" ]; then
    echo "reproducible_test: the work tree has changes not committed; commit ${commit:0:10} is built"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
first=$work/one/KX32DL20
second=$work/another/folder/deeper/kx-release
unset SOURCE_DATE_EPOCH
for clone in "$first" "$second"; do
    git clone --quiet --shared --no-checkout "$source" "$clone"
    git -C "$clone" checkout --quiet --detach "$commit"
    (cd "$clone" && KX_NO_BOOTSTRAP=1 tools/package >"$work/log" 2>&1) ||
        { cat "$work/log" >&2; fail "tools/package failed in $clone"; }
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$first/build/release/CMakeCache.txt")
compared=0
for file in "dist/KX32DL20-$version.zip" "dist/KX32DL20-$version-debug.zip" \
        build/release/bin/{KX32DL20.dll,kxpick.exe,kxindex.exe}{,.debug} \
        build/release/lib/{KX32DL20.lib,libKX32DL20.dll.a}; do
    [ -f "$first/$file" ] || fail "$file was not made"
    cmp "$first/$file" "$second/$file" || fail "$file differs between the two builds"
    # Neither folder's name is recorded.
    for folder in "$first" "$second"; do
        ! grep -qaF "$folder" "$first/$file" || fail "$file records the folder $folder"
    done
    compared=$((compared + 1))
done

# The programs carry the commit's time, not the build's.
expected=$(TZ=UTC LC_ALL=C date -d "@$commit_time" '+%a %b %e %H:%M:%S %Y')
for program in KX32DL20.dll kxpick.exe kxindex.exe; do
    stamp=$(TZ=UTC LC_ALL=C i686-w64-mingw32-objdump -p "$first/build/release/bin/$program" |
            sed -n 's/^Time\/Date[[:space:]]*//p' | head -1)
    [ "$stamp" = "$expected" ] || fail "$program is stamped $stamp, the commit $expected"
done
echo "reproducible_test: $compared files of commit ${commit:0:10} are the same bytes from two folders"
