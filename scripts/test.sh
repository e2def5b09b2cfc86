#!/usr/bin/env bash
# Installs what is missing, builds the whole project and runs every test, first
# in a normal build and then in the AddressSanitizer/UBSan build, then builds
# the Debian package and checks it unpacked into a scratch root, then runs the
# file-reader fuzz targets briefly. GUI tests need
# an X display: without one the suite runs under a virtual display (Xvfb).
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
ctest_options=()
run_suite() {  # run_suite <build folder> <cmake options...>
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@"
  cmake --build "$dir" -j "$jobs"
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${ctest_options[@]}"
  else
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${ctest_options[@]}"
  fi
}

run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Leaks are checked too; the suppressions name the system libraries whose own
# allocations outlive the tests; the report of the suppressions used stays
# off, since tests compare what meshtool prints on standard error.
# The leak checker's thread tracer crashed now and then at the exit of a
# process that had loaded the graphics driver ("Tracer caught signal 11"):
# its record of the main thread's dynamic thread-local blocks, those of the
# libraries the driver loads, held an entry with a bogus address. It no
# longer keeps that record (intercept_tls_get_addr=0); only those libraries
# have dynamic thread-local blocks, and their leaks are suppressed anyway.
# A test that still fails that way runs again, up to three times in all; a
# real failure fails every time.
ctest_options=(--repeat until-pass:3)
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 LSAN_OPTIONS=suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0 run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DMESHVIEW_SANITIZE=ON -DMESHVIEW_BENCH=OFF
ctest_options=()
# The package as users install it, unpacked and checked (no root needed).
scripts/package.sh build/package
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" scripts/check-install.sh build/package/meshviewer_*.deb
else
  scripts/check-install.sh build/package/meshviewer_*.deb
fi
# A few seconds of every file-reader fuzz target on its corpus, so that a
# reader that breaks on one of the kept inputs shows here.
scripts/fuzz.sh 5
echo "All tests passed."
