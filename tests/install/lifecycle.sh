#!/usr/bin/env bash
# The install folder's whole life on a machine of its own: installs the product into a fresh
# folder, makes a new Wine prefix, puts the simulated module where the maker's SynoAPIEx.dll goes
# (beside the libraries), registers the three servers with regsvr32, enrols and verifies a finger
# through the sample host, unregisters, and checks that the registry, the install folder and the
# drive C: hold nothing more than before but what is meant to stay.
#
#   lifecycle.sh SOURCE_DIR BUILD_DIR WORK_DIR
#
# WORK_DIR is emptied first and keeps, after a run, the registry exports, the logs and the prefix
# for a look at what went wrong.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: lifecycle.sh SOURCE_DIR BUILD_DIR WORK_DIR" >&2; exit 2; }
root=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
mkdir -p "$3"
work=$(cd "$3" && pwd)
bin=$build/bin
# shellcheck source=scripts/lib/wine-env.sh
source "$root/scripts/lib/wine-env.sh"

product=$work/product
host=$work/host
prints=$work/prints

step() { echo "== $*"; }
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A prefix of this test's own, apart from the one that the other tests share.
export FP_BUILD_DIR=$build FP_WINEPREFIX=$work/prefix
fp_wine_choose_build_dir ""
fp_wine_choose_loader
# A previous run's server and display end before their prefix goes; the server writes the
# registry back as it ends.
fp_wine_stop
"$FP_WINESERVER" -w </dev/null >/dev/null 2>&1 || true
trap fp_wine_stop EXIT
find "$work" -mindepth 1 -delete
mkdir -p "$host" "$prints" "$FP_WINE_STATE"

step "installing into $product"
cmake --install "$build" --prefix "$product" >"$work/install.log"
cp "$bin/SynoAPIEx.dll" "$product/"
# The sample host finds sensorsim.exe beside itself and npVQFPAPICtrl.dll on the path.
cp "$bin/fpdemo.exe" "$bin/sensorsim.exe" "$bin/fpprintgen.exe" "$host/"
export WINEPATH
WINEPATH=$(fp_windows_path "$product")

step "making a new Wine prefix"
fp_wine_display
"$FP_WINESERVER" -p </dev/null >/dev/null 2>&1 || true
fp_wine_make_prefix
fp_wine_keep_desktop

run() { fp_wine_exec "$@" </dev/null >>"$work/programs.log" 2>&1; }
snapshot() { run regedit /E "$(fp_windows_path "$1")" || fail "regedit could not export the registry"; }
folder_listing() { (cd "$product" && find . -type f -exec md5sum {} + | LC_ALL=C sort -k2); }
# The files of the prefix's drive, where the product itself writes nothing unless asked to export.
drive_listing() { (cd "$WINEPREFIX/drive_c" && find . -type f | LC_ALL=C sort); }

# The simulated module is hardware: present before the product comes and after it goes.
run "$host/sensorsim.exe" reset || fail "sensorsim reset"
run "$host/sensorsim.exe" plug || fail "sensorsim plug"
run "$host/fpprintgen.exe" --fingers 2 --impressions 4 --seed 7 --size 256x288 \
  --out "$(fp_windows_path "$prints")" || fail "fpprintgen"
snapshot "$work/before.reg"
folder_listing >"$work/folder-before.txt"
drive_listing >"$work/drive-before.txt"

step "registering ${FP_WINE_REGISTERED[*]}"
for dll in "${FP_WINE_REGISTERED[@]}"; do
  run regsvr32 /s "$(fp_windows_path "$product/$dll")" || fail "regsvr32 $dll"
done

step "enrolling and verifying a finger through the sample host"
presses=()
for print in 101_1 101_2 101_3 101_4 102_1; do
  [ -f "$prints/$print.pgm" ] || fail "fpprintgen made no $print.pgm"
  presses+=("$(fp_windows_path "$prints/$print.pgm")")
done
status=0
fp_wine_exec "$host/fpdemo.exe" "${presses[@]}" </dev/null >"$work/fpdemo.log" 2>&1 || status=$?
cat "$work/fpdemo.log"
[ $status -eq 0 ] || fail "the sample host ended with $status"
grep -Eq '^same finger: similarity [0-9]+, accepted' "$work/fpdemo.log" ||
  fail "the same finger was not accepted"
grep -Eq '^other finger: similarity -?[0-9]+, refused' "$work/fpdemo.log" ||
  fail "the other finger was not refused"

step "unregistering"
for ((i = ${#FP_WINE_REGISTERED[@]} - 1; i >= 0; --i)); do
  dll=${FP_WINE_REGISTERED[i]}
  run regsvr32 /u /s "$(fp_windows_path "$product/$dll")" || fail "regsvr32 /u $dll"
done
snapshot "$work/after.reg"
folder_listing >"$work/folder-after.txt"
drive_listing >"$work/drive-after.txt"

step "looking for leftovers"
leftovers=0
python3 "$root/tests/install/registry_leftovers.py" "$work/before.reg" "$work/after.reg" ||
  leftovers=1
if ! diff "$work/folder-before.txt" "$work/folder-after.txt" >&2; then
  echo "the install folder changed while the product was registered and used" >&2
  leftovers=1
fi
if ! diff "$work/drive-before.txt" "$work/drive-after.txt" >&2; then
  echo "files appeared on the prefix's drive C:" >&2
  leftovers=1
fi
[ $leftovers -eq 0 ] || fail "the product left more behind than it should"
echo "nothing left but the key texts, the sensor registry's parent keys and the categories"
