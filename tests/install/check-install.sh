#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop finds there: the program
# and tools, the samples, a valid menu entry, the icon and valid AppStream metainfo, and nothing
# of the tests or benchmarks, nor files a user left in the demo folder.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
# Files of a user in the demo folder, as the README's steps leave them (a converted route, its
# announcements, a spreadsheet, a sound, a ticket plug-in); names of this run's own, so that no
# file of the user's is touched.
stray=()
for ext in hy3 tp.csv csv wav 4SP; do
  stray+=("$build/demo/install-check-$$.$ext")
done
trap 'rm -rf "$prefix"; rm -f "${stray[@]}"' EXIT
for f in "${stray[@]}"; do echo "a user's file" >"$f"; done
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/faruna bin/hy3conv bin/tapeconv bin/faruna-say bin/faruna-gtfs bin/faruna-editor; do
  [ -x "$prefix/$f" ] || fail "$f is missing or not executable"
done
for f in share/faruna/12.hy3 share/faruna/12tp.csv share/faruna/classic.4SP share/faruna/faruna.in4 share/faruna/chime.wav share/faruna/phrase.mid \
         share/applications/faruna.desktop share/icons/hicolor/64x64/apps/faruna.png \
         share/metainfo/invalid.faruna.Faruna.metainfo.xml; do
  [ -f "$prefix/$f" ] || fail "$f is missing"
done
# The control interface's module, where the installed program looks for it.
compgen -G "$prefix/lib*/faruna/libfaruna-control.so" >/dev/null \
  || compgen -G "$prefix/lib/*/faruna/libfaruna-control.so" >/dev/null \
  || fail "the control interface's module is missing"
[ ! -e "$prefix/share/faruna/faruna" ] || fail "the demo folder's program copy was installed"
if find "$prefix" -name "install-check-$$.*" | grep -q .; then
  fail "a user's file in the demo folder was installed"
fi
# The installed demo settings name the installed samples, not the build folder.
grep -aq "$prefix/share/faruna/classic.4SP" "$prefix/share/faruna/faruna.in4" \
  || fail "the demo settings do not name the installed samples"
if grep -aq "$build" "$prefix/share/faruna/faruna.in4"; then fail "the demo settings name the build folder"; fi
if find "$prefix" \( -name 'test_*' -o -name 'bench_*' -o -name 'faruna-shot' -o -name 'faruna-demosettings' \) | grep -q .; then
  fail "tests, benchmarks or the shot tool were installed"
fi
grep -qx 'Exec=faruna' "$prefix/share/applications/faruna.desktop" || fail "menu entry does not start the model faruna"
desktop-file-validate "$prefix/share/applications/faruna.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/invalid.faruna.Faruna.metainfo.xml" >/dev/null \
  || { appstreamcli validate --no-net "$prefix/share/metainfo/invalid.faruna.Faruna.metainfo.xml"; fail "metainfo does not validate"; }
echo "installed tree OK"
