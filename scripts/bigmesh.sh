#!/usr/bin/env bash
# Whole-process peak memory of meshtool on a large mesh:
#   scripts/bigmesh.sh TRIANGLES CAP_MB [BUILD_FOLDER]
# writes a torus .m file of about TRIANGLES triangles (bench/bigmesh's
# bigmesh_torus), then runs "meshtool info FILE" and "meshtool render FILE
# OUT.png" under /usr/bin/time -v and prints for each the wall time, the peak
# resident memory in MB and the bytes per triangle.
#
# Every run is held to CAP_MB megabytes of address space (ulimit -v), and a
# size whose expected address space (see kBytesPerTriangle below) does not
# fit under the cap is refused before anything is written. A cap above 3 GB takes the machine's
# big-memory lock (/tmp/bigmem.lock) for the runs, so two large runs never
# overlap. The file goes to $BIGMESH_DIR (default /tmp) and is removed after.
set -euo pipefail

usage() {
  echo "usage: $0 TRIANGLES CAP_MB [BUILD_FOLDER]" >&2
  exit 2
}
[ $# -ge 2 ] && [ $# -le 3 ] || usage
triangles=$1
cap_mb=$2
[[ $triangles =~ ^[0-9]+$ ]] && [[ $cap_mb =~ ^[0-9]+$ ]] || usage
root=$(cd "$(dirname "$0")/.." && pwd)
build=${3:-$root/build}
generator=$build/bench/bigmesh/bigmesh_torus
meshtool=$build/tools/meshtool
for program in "$generator" "$meshtool"; do
  [ -x "$program" ] || { echo "$0: $program is not built" >&2; exit 1; }
done

# The cap is on address space, which the render needs more of than resident
# memory: about kBytesPerTriangle a triangle (the mesh, the buffers, the file
# read) over a fixed kMarginMb of thread stacks, allocator arenas and the
# driver's mappings. Below that the driver's own allocations fail and it
# crashes inside the draw call.
kBytesPerTriangle=300
kMarginMb=3584
need_mb=$(( triangles * kBytesPerTriangle / 1048576 + kMarginMb ))
if [ "$need_mb" -gt "$cap_mb" ]; then
  echo "$0: $triangles triangles need about $need_mb MB; the cap is $cap_mb MB" >&2
  exit 1
fi

dir=${BIGMESH_DIR:-/tmp}
# About 65 bytes of file a triangle (3.27 GB for 50 M).
need_disk_kb=$(( triangles * 70 / 1024 + 1024 ))
free_disk_kb=$(df -Pk "$dir" | awk 'NR == 2 { print $4 }')
if [ "$need_disk_kb" -gt "$free_disk_kb" ]; then
  echo "$0: the file needs about $(( need_disk_kb / 1024 )) MB; $dir has $(( free_disk_kb / 1024 )) MB free" >&2
  exit 1
fi
work=$(mktemp -d "$dir/bigmesh.XXXXXX")
trap 'rm -rf "$work"' EXIT
file=$work/torus.m

start=$(date +%s.%N)
made=$("$generator" "$triangles" "$file")
written=$(awk '/^triangles:/ { print $2 }' <<<"$made")
printf 'torus: %s triangles, %s vertices, %d MB of file, written in %.2f s\n' "$written" \
  "$(awk '/^vertices:/ { print $2 }' <<<"$made")" $(( $(stat -c %s "$file") / 1048576 )) \
  "$(echo "$(date +%s.%N) - $start" | bc)"

# measure NAME COMMAND...: runs the command under the cap and prints its figures.
measure() {
  local name=$1
  shift
  local report=$work/$name.time
  local status=0
  (ulimit -v $(( cap_mb * 1024 )) && /usr/bin/time -v -o "$report" "$@" >"$work/$name.out" 2>&1) || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$name: exit status $status" >&2
    tail -5 "$work/$name.out" >&2
  fi
  awk -v name="$name" -v triangles="$written" -F': ' '
    /Elapsed \(wall clock\)/ {
      n = split($2, part, ":")
      wall = part[n] + (n > 1 ? 60 * part[n - 1] : 0) + (n > 2 ? 3600 * part[n - 2] : 0)
    }
    /Maximum resident set size/ { kb = $2 }
    END {
      printf "%-7s wall %8.2f s   peak %8.1f MB   %7.1f bytes/triangle\n", name, wall, kb / 1024, kb * 1024 / triangles
    }' "$report"
  return "$status"
}

run_all() {
  local failed=0
  measure info "$meshtool" info "$file" || failed=1
  measure render "$meshtool" render "$file" "$work/torus.png" || failed=1
  return "$failed"
}

if [ "$cap_mb" -gt 3072 ]; then
  exec 9>/tmp/bigmem.lock
  flock 9
fi
run_all
