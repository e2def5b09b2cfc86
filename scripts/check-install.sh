#!/usr/bin/env bash
# Checks an installed tree: the Debian package unpacked into a scratch root
# (check-install.sh PACKAGE.deb) or a `cmake --install` into DESTDIR
# (check-install.sh --root DESTDIR PREFIX). It checks the file list, validates
# the desktop file, reads the manual pages, asks the MIME database for the
# type of real files, makes thumbnails through the .thumbnailer line, and
# runs the installed programs from another folder. Exits non-zero on any
# failure, naming it.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
testdata=${MESHVIEW_TESTDATA:-$here/../shared/testdata}

scratch=$(mktemp -d /tmp/meshviewer-install-check-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
if [ "${1:-}" = "--root" ]; then
  root=$2
  prefix=$3
else
  root=$scratch/root
  prefix=/usr
  dpkg -x "$1" "$root" || { echo "FAIL: dpkg -x $1"; exit 1; }
fi
top=$root$prefix
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# --- The file list: every expected file, and nothing else.
expected="bin/meshtool
bin/meshviewer
share/applications/meshviewer.desktop
share/bash-completion/completions/meshtool
share/icons/hicolor/256x256/apps/meshviewer.png
share/icons/hicolor/48x48/apps/meshviewer.png
share/icons/hicolor/scalable/apps/meshviewer.svg
share/man/man1/meshtool.1
share/man/man1/meshviewer.1
share/meshviewer/meshes/ball.m
share/meshviewer/meshes/crate.m
share/meshviewer/meshes/dodecahedron.m
share/meshviewer/meshes/dots.txt
share/meshviewer/meshes/floor.m
share/meshviewer/meshes/floor.tc
share/meshviewer/meshes/loop.crv
share/meshviewer/meshes/pedestal.m
share/meshviewer/meshes/ring.m
share/meshviewer/meshes/room.sc
share/meshviewer/meshes/walls.m
share/mime/packages/meshviewer.xml
share/thumbnailers/meshviewer.thumbnailer"
# The import helper, where the build has one.
actual=$(cd "$top" && find . -type f | sed 's|^\./||' | grep -v '^libexec/meshviewer/meshimport$' | sort)
if [ "$actual" != "$(sort <<<"$expected")" ]; then
  fail "file list differs (< expected, > installed):"
  diff <(sort <<<"$expected") <(echo "$actual")
fi
for program in meshviewer meshtool; do
  [ -x "$top/bin/$program" ] || fail "bin/$program is not executable"
done

# --- The desktop file and the manual pages.
desktop-file-validate "$top/share/applications/meshviewer.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=meshviewer %F' "$top/share/applications/meshviewer.desktop" || fail "desktop Exec line"
for page in meshviewer meshtool; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$top/share/man/man1/$page.1" 2>&1 >"$scratch/$page.txt")
  [ -z "$warnings" ] || fail "man -l $page.1: $warnings"
  for word in "EXIT STATUS" ENVIRONMENT FILES DEBUG ASSERTWABORT "--version" "--help" "$prefix/share/meshviewer"; do
    grep -qF -- "$word" "$scratch/$page.txt" || fail "$page.1 does not mention $word"
  done
done
for word in info convert scene render thumbnail --validate --size --frames --shadows --duro --ascii --partial; do
  grep -qF -- "$word" "$scratch/meshtool.txt" || fail "meshtool.1 does not mention $word"
done
for word in Shift Ctrl Wheel DUro DISPLAY; do
  grep -qF -- "$word" "$scratch/meshviewer.txt" || fail "meshviewer.1 does not mention $word"
done

# --- Files of each kind, made or copied into a folder of their own.
files=$scratch/files
mkdir -p "$files"
cp "$top/share/meshviewer/meshes/ball.m" "$top/share/meshviewer/meshes/room.sc" \
  "$top/share/meshviewer/meshes/floor.tc" "$top/share/meshviewer/meshes/loop.crv" "$files/"
cp "$testdata/meshes/cow.obj" "$testdata/meshes/bunny.m" "$files/"
printf '# a mesh with a comment first\nVertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 0 1 0\nFace 1 1 2 3\n' >"$files/commented.m"
printf '%% a script of another program\nx = 1;\n' >"$files/script.m"
printf '#import <Foundation/Foundation.h>\n' >"$files/source.m"
printf 'OFF\n4 2 5\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n3 0 1 2\n3 0 2 3\n' >"$files/square.off"
printf 'ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n' >"$files/triangle.ply"
printf 'solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid t\n' >"$files/triangle.stl"

# --- The MIME rules, through the shared database built from the package's
# file beside the system's.
mkdir -p "$scratch/mime/mime/packages"
cp "$top/share/mime/packages/meshviewer.xml" "$scratch/mime/mime/packages/"
update-mime-database "$scratch/mime/mime" 2>/dev/null || fail "update-mime-database"
while read -r file type; do
  got=$(XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME=$scratch/none XDG_DATA_DIRS=$scratch/mime:/usr/share \
    xdg-mime query filetype "$files/$file")
  [ "$got" = "$type" ] || fail "xdg-mime: $file is $got, not $type"
done <<'TYPES'
ball.m model/x-meshviewer-mesh
bunny.m model/x-meshviewer-mesh
commented.m model/x-meshviewer-mesh
script.m text/x-matlab
source.m text/x-objcsrc
room.sc text/x-meshviewer-scene
floor.tc application/x-meshviewer-texture
loop.crv text/x-meshviewer-curve
triangle.ply application/x-ply
square.off model/x-off
triangle.stl model/stl
cow.obj model/obj
TYPES
# Every type the thumbnailer takes is opened by the viewer.
thumbnailer=$top/share/thumbnailers/meshviewer.thumbnailer
desktopTypes=$(sed -n 's/^MimeType=//p' "$top/share/applications/meshviewer.desktop" | tr ';' '\n')
for type in $(sed -n 's/^MimeType=//p' "$thumbnailer" | tr ';' ' '); do
  grep -qx "$type" <<<"$desktopTypes" || fail "the thumbnailer's $type is not in the desktop file"
done

# --- Thumbnails through the .thumbnailer line, from another folder, without
# a display.
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
[ "$exec_line" = "meshtool thumbnail -s %s %i %o" ] || fail "thumbnailer Exec line: $exec_line"
cd "$scratch"
# The installed scene in place: it names its meshes from its own folder.
for input in "$files"/{ball.m,bunny.m,cow.obj,triangle.ply,triangle.stl,square.off} \
  "$top/share/meshviewer/meshes/room.sc"; do
  file=${input##*/}
  out=$scratch/$file.png
  command=${exec_line//%s/128}
  command=${command//%i/$input}
  command=${command//%o/$out}
  env -u DISPLAY PATH="$top/bin:$PATH" $command >/dev/null 2>&1 || fail "thumbnail of $file exits $?"
  # The PNG's IHDR: width and height, 4 bytes each, at bytes 16 to 23.
  size=$(od -An -tx1 -j16 -N8 "$out" 2>/dev/null | tr -d ' \n')
  [ "$size" = "0000008000000080" ] || fail "thumbnail of $file is not a 128 x 128 PNG ($size)"
done
env -u DISPLAY PATH="$top/bin:$PATH" meshtool thumbnail -s 64 "$files/missing.ply" "$scratch/missing.png" >/dev/null 2>&1
[ $? -eq 1 ] || fail "thumbnail of a missing file does not exit 1"
[ ! -e "$scratch/missing.png" ] || fail "thumbnail of a missing file wrote a picture"

# --- The programs from another folder.
"$top/bin/meshtool" --version | grep -qx "meshtool [0-9][0-9.]*" || fail "meshtool --version"
"$top/bin/meshviewer" --version | grep -qx "meshviewer [0-9][0-9.]*" || fail "meshviewer --version"
"$top/bin/meshtool" info "$top/share/meshviewer/meshes/ball.m" | grep -q '^faces: ' || fail "meshtool info"
"$top/bin/meshtool" help render | grep -q -- '--shadows' || fail "meshtool help render"
if [ -n "${DISPLAY:-}" ]; then
  # Without files and away from a scene, the viewer works in its installed data.
  timeout 5 "$top/bin/meshviewer" >"$scratch/viewer.out" 2>&1
  grep -qF "working in $(cd "$top/share/meshviewer" && pwd -P)" "$scratch/viewer.out" ||
    fail "meshviewer did not open its installed default scene: $(cat "$scratch/viewer.out")"
  grep -q "Bad file" "$scratch/viewer.out" && fail "meshviewer: $(grep 'Bad file' "$scratch/viewer.out")"
fi

# --- The completion.
if [ -f /usr/share/bash-completion/bash_completion ]; then
  completed=$(bash -c '. /usr/share/bash-completion/bash_completion; . "$1"
    complete_words() { COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
      _meshtool meshtool "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"; echo "${COMPREPLY[*]}"; }
    complete_words meshtool th; complete_words meshtool render --sh; complete_words meshtool help co' \
    _ "$top/share/bash-completion/completions/meshtool")
  [ "$completed" = "$(printf 'thumbnail\n--shadows\nconvert')" ] || fail "bash completion gave: $completed"
fi

if [ $failures -ne 0 ]; then
  echo "$failures check(s) of the installed tree failed"
  exit 1
fi
echo "The installed tree passed every check."
