#!/usr/bin/env bash
# tools/bootstrap's wait for the package manager's locks, on lock files of its own: a free file,
# one held past the bound, one let go while waiting, and an fcntl lock (the kind apt takes).
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../../tools/bootstrap
. "$root/tools/bootstrap"
set +e
work=$(mktemp -d "${TMPDIR:-/tmp}/bootstrap-lock.XXXXXX") || exit 1
holders=()
cleanup() {
    local pid
    for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# hold FILE SECONDS [fcntl]: locks FILE in the background for SECONDS, returns once it is held.
hold() {
    if [ "${3:-}" = fcntl ]; then
        python3 -c 'import fcntl, sys, time
f = open(sys.argv[1], "w"); fcntl.lockf(f, fcntl.LOCK_EX); time.sleep(float(sys.argv[2]))' \
            "$1" "$2" &
    else
        flock -o "$1" sleep "$2" &
    fi
    holders+=($!)
    local tries=0
    until [ -n "$(lock_holder "$1")" ]; do
        tries=$((tries + 1))
        [ $tries -lt 100 ] || { fail "could not lock $1"; return; }
        sleep 0.05
    done
}

: >"$work/free"
wait_for_locks 5 "$work/free" "$work/missing" 2>"$work/err"
[ $? -eq 0 ] || fail "a free and a missing lock file are waited for"
[ ! -s "$work/err" ] || fail "nothing to wait for, but it said: $(cat "$work/err")"

: >"$work/held"
hold "$work/held" 4
holder=$(lock_holder "$work/held")
[ "$holder" = "${holders[-1]}" ] || fail "holder of a flock: '$holder', expected ${holders[-1]}"
start=$SECONDS
wait_for_locks 2 "$work/free" "$work/held" 2>"$work/err"
rc=$?
[ $rc -eq 1 ] || fail "a lock held past the bound gave status $rc"
[ $((SECONDS - start)) -le 10 ] || fail "gave up only after $((SECONDS - start)) s"
grep -q "waiting for the package manager's lock $work/held, held by process $holder" "$work/err" \
    || fail "no word of what it waits for: $(cat "$work/err")"
grep -q "gave up after 2 s: .*$work/held is still held by process $holder" "$work/err" \
    || fail "no word of why it gave up: $(cat "$work/err")"

for kind in flock fcntl; do
    if [ $kind = fcntl ] && ! command -v python3 >/dev/null; then
        echo "bootstrap-lock: no python3, the fcntl case is left out"
        continue
    fi
    : >"$work/$kind"
    hold "$work/$kind" 1 $kind
    wait_for_locks 20 "$work/$kind" 2>"$work/err"
    rc=$?
    [ $rc -eq 0 ] || fail "$kind lock let go: status $rc ($(cat "$work/err"))"
    grep -q "waiting for the package manager's lock $work/$kind" "$work/err" \
        || fail "$kind lock: it did not wait ($(cat "$work/err"))"
    grep -q "locks are free after" "$work/err" || fail "$kind lock: no word of the end of the wait"
done

[ "$failures" -eq 0 ] && echo "bootstrap-lock: all checks passed"
exit $((failures != 0))
