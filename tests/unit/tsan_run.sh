#!/usr/bin/env bash
# Runs one ThreadSanitizer-built program. The sanitizer of clang 14 cannot lay out its shadow
# memory under the wider address randomisation of newer kernels (vm.mmap_rnd_bits above 28), so
# the program runs with randomisation off where this machine lets a process turn it off.
set -u
[ $# -ge 1 ] || { echo "usage: tsan_run.sh PROGRAM [ARGS...]" >&2; exit 2; }
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
if setarch "$(uname -m)" -R true 2>/dev/null; then
    exec setarch "$(uname -m)" -R "$@"
fi
exec "$@"
