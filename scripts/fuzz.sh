#!/usr/bin/env bash
# Builds the fuzz targets of the file readers in build/fuzz (clang, libFuzzer,
# AddressSanitizer, UBSan) and runs each for SECONDS (default 60) on a copy of
# its seed corpus in fuzz/corpus, with its dictionary from fuzz/dict.
# Exits non-zero when any target finds a crash, hang, leak, oversized
# allocation or sanitizer report, or leaves any file in its artifacts folder
# whatever its exit status; the input is left in
# build/fuzz/run/<target>/artifacts and the log next to it. Prints the
# executions per second of every target.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
jobs=${MESHVIEW_JOBS:-$(nproc)}
build=$root/build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMESHVIEW_FUZZ=ON -DMESHVIEW_TESTS=OFF -DMESHVIEW_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_all

# Longest input per format: enough for its records, names and raw blocks.
declare -A max_len=(
  [camera]=512 [lights]=8192 [dots]=8192 [curve]=8192 [binary]=8192
  [mesh]=16384 [texture]=65536 [scene]=16384 [import]=16384
)

failed=()
for reader in camera lights dots curve binary mesh texture scene import; do
  target=$build/fuzz/fuzz_$reader
  if [ ! -x "$target" ]; then
    echo "fuzz_$reader: not built (its reader is not part of the build yet)"
    continue
  fi
  run=$build/run/$reader
  rm -rf "$run"
  mkdir -p "$run/corpus" "$run/artifacts" "$run/tmp"
  cp "$root/fuzz/corpus/$reader/"* "$run/corpus/"
  # The readers' own messages are not wanted (close_fd_mask); the fuzzer's
  # reports still reach the log. An allocation beyond 64 MB from an input of
  # at most 64 KB is a finding.
  status=0
  TMPDIR=$run/tmp nice "$target" "$run/corpus" \
      -dict="$root/fuzz/dict/$reader.dict" -max_len="${max_len[$reader]}" \
      -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=64 -timeout=10 \
      -close_fd_mask=3 -artifact_prefix="$run/artifacts/" >"$run/log" 2>&1 || status=$?
  # A crash in a child process or a report the fuzzer did not stop for still
  # leaves its input behind.
  artifacts=$(find "$run/artifacts" -type f | wc -l)
  if [ "$status" -eq 0 ] && [ "$artifacts" -eq 0 ]; then
    done_line=$(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$run/log" | tail -1)
    runs=$(echo "$done_line" | awk '{print $2}')
    secs=$(echo "$done_line" | awk '{print $5}')
    echo "fuzz_$reader: $done_line ($(( ${runs:-0} / (${secs:-1} > 0 ? ${secs:-1} : 1) )) per second)"
  else
    echo "fuzz_$reader: exit status $status, $artifacts file(s) in $run/artifacts/"
    echo "fuzz_$reader: FINDING, see $run/log and $run/artifacts/"
    grep -m 3 -E 'ERROR|SUMMARY|Test unit written' "$run/log" || tail -5 "$run/log"
    failed+=("fuzz_$reader")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "Findings in: ${failed[*]}"
  exit 1
fi
echo "No findings."
