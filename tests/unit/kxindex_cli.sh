#!/bin/sh
# The index tool as a user runs it: build, dump and check, and refusals of corrupt files.
# $1 is the kxindex program; $2, when given, the program that runs it (tools/wine-run for the
# Windows tree's kxindex.exe).
set -u
tool=$1
runner=${2:-}
kx() {
    if [ -n "$runner" ]; then "$runner" "$tool" "$@"; else "$tool" "$@"; fi
}
work=$(mktemp -d "${TMPDIR:-/tmp}/kxindex-cli.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT INT TERM
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect_exit CODE NAME COMMAND...: runs the command, output in $work/out and $work/err. A
# Windows program's text output ends its lines with CR LF; dump never writes a CR of its own (a
# key's CR is escaped), so CRs are removed.
expect_exit() {
    want=$1 name=$2
    shift 2
    "$@" >"$work/raw" 2>"$work/err"
    got=$?
    tr -d '\r' <"$work/raw" >"$work/out"
    [ "$got" -eq "$want" ] || fail "$name: exit $got, expected $want ($(cat "$work/err"))"
}

# The key list: unsorted, CRLF lines, an empty line, a line of spaces is a key of spaces.
printf 'pear\r\napple\n\nfig\r\nZebra\n\351t\351\nlast-without-newline' >"$work/keys.txt"
expect_exit 0 "build" kx build "$work/keys.txt" "$work/good.idx"
expect_exit 0 "check good" kx check "$work/good.idx"
[ ! -s "$work/err" ] || fail "check good printed: $(cat "$work/err")"
expect_exit 0 "dump" kx dump "$work/good.idx"
printf 'Zebra\napple\nfig\nlast-without-newline\npear\n\351t\351\n' >"$work/expected"
cmp -s "$work/out" "$work/expected" || fail "dump gave: $(od -c "$work/out" | head -5)"

# Keys holding every byte value, line breaks and backslashes among them, given in the escape form
# that dump writes: the dump builds back into the very same file, and each key is one line.
{
    i=0
    while [ $i -lt 256 ]; do
        printf 'k\\x%02Xm\n' $i
        printf 'two\\x%02X\\x0Alines\n' $i
        i=$((i + 1))
    done
    printf '\\x20\n'                  # a key of spaces only
    printf 'C:\\dir\\x\n'            # backslashes stay as they are
    printf 'not \\x5Cx41 an escape\n' # a key holding the text \x41
    printf 'plain\351\n'
} >"$work/bytes.txt"
expect_exit 0 "build every byte" kx build "$work/bytes.txt" "$work/bytes.idx"
expect_exit 0 "dump every byte" kx dump "$work/bytes.idx"
cp "$work/out" "$work/bytes-dump.txt"
lines=$(wc -l <"$work/bytes-dump.txt" | tr -d ' ')
[ "$lines" -eq $((2 * 256 + 4)) ] || fail "dump of every byte: $lines lines"
expect_exit 0 "build the dump" kx build "$work/bytes-dump.txt" "$work/again.idx"
cmp -s "$work/bytes.idx" "$work/again.idx" || fail "the dump did not build back into the index"
for line in 'kAm' 'k\x0Am' 'k\m' 'k\x00m' 'k\x7Fm' 'two\x0A\x0Alines' '\x20' 'C:\dir\x' \
    'not \x5Cx41 an escape'; do
    grep -qxF "$line" "$work/bytes-dump.txt" || fail "dump lacks the line $line"
done
printf 'plain\351\n' >"$work/plain"
grep -qxF "$(cat "$work/plain")" "$work/bytes-dump.txt" || fail "a high byte was escaped"

# The file's size: 32-byte header and six keys of 20 bytes.
size=$(wc -c <"$work/good.idx" | tr -d ' ')
[ "$size" -eq $((32 + 6 * 20)) ] || fail "good.idx has $size bytes"

# An empty key list makes a valid index with no keys.
: >"$work/empty.txt"
expect_exit 0 "build empty" kx build "$work/empty.txt" "$work/empty.idx"
expect_exit 0 "check empty" kx check "$work/empty.idx"
expect_exit 0 "dump empty" kx dump "$work/empty.idx"
[ ! -s "$work/out" ] || fail "dump of an empty index printed keys"

# corrupt NAME OFFSET BYTES: a copy of good.idx with BYTES (printf escapes) written at OFFSET.
corrupt() {
    cp "$work/good.idx" "$work/$1.idx"
    printf "$3" | dd of="$work/$1.idx" bs=1 seek="$2" conv=notrunc 2>/dev/null
}
corrupt bad-magic 0 'X'
corrupt bad-version 8 '\002'
corrupt bad-header-size 12 '\044'
corrupt width-zero 20 '\000'
corrupt width-huge 23 '\377'
corrupt count-larger 16 '\007'
corrupt count-huge 19 '\377'
corrupt flags 24 '\001'
corrupt unsorted 32 'zzzz'
head -c 100 "$work/good.idx" >"$work/truncated.idx"
head -c 20 "$work/good.idx" >"$work/short.idx"
cat "$work/good.idx" "$work/keys.txt" >"$work/trailing.idx"
cp "$work/keys.txt" "$work/text.idx"

for name in bad-magic bad-version bad-header-size width-zero width-huge count-larger count-huge \
    flags unsorted truncated short trailing text; do
    expect_exit 1 "check $name" kx check "$work/$name.idx"
    lines=$(wc -l <"$work/err" | tr -d ' ')
    [ "$lines" -eq 1 ] || fail "check $name: $lines lines of reason"
    expect_exit 1 "dump $name" kx dump "$work/$name.idx"
    [ ! -s "$work/out" ] || fail "dump $name printed keys"
done
expect_exit 1 "check bad-magic reason" kx check "$work/bad-magic.idx"
grep -q "magic" "$work/err" || fail "bad magic reason: $(cat "$work/err")"
expect_exit 1 "check missing" kx check "$work/missing.idx"

# A key longer than the widest key width is refused, and nothing is written.
head -c 5000 /dev/zero | tr '\0' 'k' >"$work/long.txt"
expect_exit 1 "build long key" kx build "$work/long.txt" "$work/long.idx"
[ ! -e "$work/long.idx" ] || fail "build of a refused list wrote a file"
expect_exit 1 "build missing list" kx build "$work/none.txt" "$work/none.idx"

# A build whose write fails half-way (the file size limit stops it) leaves the old index whole
# and no partial file beside it. Natively only: the limit would also hold the Windows runner.
if [ -z "$runner" ]; then
    cp "$work/good.idx" "$work/kept.idx"
    i=0
    while [ $i -lt 4000 ]; do printf 'key-%06d\n' $i; i=$((i + 1)); done >"$work/many.txt"
    (trap '' XFSZ; ulimit -f 16; "$tool" build "$work/many.txt" "$work/kept.idx") \
        >/dev/null 2>"$work/err"
    [ $? -eq 1 ] || fail "a build stopped by the size limit did not fail"
    cmp -s "$work/good.idx" "$work/kept.idx" || fail "a failed build changed the old index"
    [ ! -e "$work/kept.idx.part" ] || fail "a failed build left its partial file"
    expect_exit 0 "build over an old index" kx build "$work/many.txt" "$work/kept.idx"
    expect_exit 0 "check the rebuilt index" kx check "$work/kept.idx"
    [ ! -e "$work/kept.idx.part" ] || fail "a build left its partial file"
fi

# Usage errors.
expect_exit 2 "no arguments" kx
grep -q usage "$work/err" || fail "no usage text"
expect_exit 2 "unknown command" kx list "$work/good.idx"
expect_exit 2 "missing argument" kx build "$work/keys.txt"
expect_exit 2 "extra argument" kx check "$work/good.idx" extra

[ "$failures" -eq 0 ] && echo "kxindex: all checks passed"
exit $((failures != 0))
