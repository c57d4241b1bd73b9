#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every test of BUILD. Tests that need a sound server or a display get private ones, started
# here and stopped on exit, so a developer's own session is never touched.
#   test.sh BUILD [--sanitized | --threads] [ctest arguments]
# --sanitized: BUILD was made with the address and undefined-behaviour sanitizers; the first
# fault, a leak included, ends its test. --threads: BUILD was made with the thread sanitizer;
# the first data race ends its test.
set -euo pipefail
build=$1; shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
case "${1:-}" in
  --sanitized)
    shift
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS=suppressions=$here/sanitizer-leaks.supp:print_suppressions=0
    ;;
  --threads)
    shift
    # Reports go to files, printed below: a report made while a library has stderr redirected
    # would otherwise be lost, leaving only the failing exit status.
    reports="$build/sanitizer-reports"
    rm -rf "$reports" && mkdir -p "$reports"
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:log_path=$reports/tsan:suppressions=$here/sanitizer-threads.supp"
    # clang 14's thread sanitizer stops a process that starts another through Qt (QProcess):
    # the tests that drive quorgen, parec, a pipe or a sound server of their own that way run in
    # the other stages only.
    set -- -E '^(RealSound|DeviceLost|QuorgenFullDisk)\.|^RenderTarget\.StandardOutput' "$@"
    ;;
esac
# shellcheck source=services.sh
source "$here/services.sh"
services_start
trap services_stop EXIT
status=0
ctest --test-dir "$build" --output-on-failure -j 2 "$@" || status=$?
if [ -n "${reports:-}" ] && compgen -G "$reports/*" >/dev/null; then
  echo "the thread sanitizer's reports:"
  cat "$reports"/*
  status=${status/#0/1}
fi
exit "$status"
