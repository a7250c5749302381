#!/usr/bin/env bash
# Installs the product into a fresh folder and checks what an integrator receives: exactly the six
# libraries, the C header and the IDL files; every library stripped, carrying the product's
# version, and importing only Windows' own libraries, its companions and the module maker's.
#
#   check_layout.sh BUILD_DIR WORK_DIR VERSION OBJDUMP WINDRES CC
set -euo pipefail
[ $# -eq 6 ] || { echo "usage: check_layout.sh BUILD_DIR WORK_DIR VERSION OBJDUMP WINDRES CC" >&2; exit 2; }
build=$1 work=$2 version=$3 objdump=$4 windres=$5 cc=$6

libraries=(Plindev.dll ZarvoFPAPI.dll npVQFPAPICtrl.dll velmora.dll sorvaxa.dll quintrel.dll)
com_servers=(Plindev.dll ZarvoFPAPI.dll npVQFPAPICtrl.dll)
expected_files=("${libraries[@]}" include/fpcapture.h idl/plindev.idl idl/zarvofpapi.idl
                idl/vqfpapictrl.idl idl/sensor_interface/fpsensor.idl
                idl/sensor_interface/fpsitflib.idl)
# What the libraries may import besides each other: Windows' own libraries and the module
# maker's SynoAPIEx.dll, which the integrator installs beside them.
windows_libraries=(advapi32 bcrypt comctl32 comdlg32 crypt32 gdi32 gdiplus imm32 iphlpapi
                   kernel32 msimg32 msvcrt ole32 oleacc oleaut32 rpcrt4 setupapi shell32 shlwapi
                   user32 uxtheme version winmm ws2_32)
maker_libraries=(synoapiex)

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
lower() { tr '[:upper:]' '[:lower:]'; }
# value NAME: a string value of the version resource in $resources.
value() { sed -n "s/^ *VALUE \"$1\", \"\(.*\)\"\$/\1/p" <<<"$resources"; }

folder=$work/product
rm -rf "$folder"
mkdir -p "$work"
cmake --install "$build" --prefix "$folder" >"$work/install.log"

# Exactly the expected files: no simulator, sample, test program or import library.
actual=$(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected_files[@]}" | LC_ALL=C sort)
if [ "$actual" != "$wanted" ]; then
  fail "the install folder differs from the expected list:"
  diff <(echo "$wanted") <(echo "$actual") | sed -n 's/^[<>]/  &/p' >&2 || true
fi

allowed=$(printf '%s.dll\n' "${windows_libraries[@]}" "${maker_libraries[@]}"; printf '%s\n' "${libraries[@]}" | lower)
for library in "${libraries[@]}"; do
  path=$folder/$library
  [ -f "$path" ] || continue

  # Stripped: no symbol table and no debugging sections.
  if "$objdump" -f "$path" | grep -q HAS_SYMS; then fail "$library keeps its symbol table"; fi
  if "$objdump" -h "$path" | grep -q '\.debug'; then fail "$library keeps debugging sections"; fi

  imports=$("$objdump" -p "$path" | sed -n 's/^[[:space:]]*DLL Name: //p' | lower)
  [ -n "$imports" ] || fail "$library: no import table found"
  for import in $imports; do
    grep -qxF "$import" <<<"$allowed" || fail "$library imports $import"
  done

  resources=$("$windres" -i "$path" -O rc 2>/dev/null || true)
  grep -q 'VERSIONINFO' <<<"$resources" || { fail "$library has no version resource"; continue; }
  numbers=$(sed -n 's/^ *FILEVERSION //p' <<<"$resources" | tr -d ' ')
  [ "$numbers" = "${version//./,}" ] || fail "$library: FILEVERSION $numbers, not $version"
  [ "$(value FileVersion)" = "$version" ] || fail "$library: FileVersion '$(value FileVersion)', not $version"
  [ "$(value ProductVersion)" = "$version" ] || fail "$library: ProductVersion '$(value ProductVersion)'"
  [ "$(value OriginalFilename)" = "$library" ] || fail "$library: OriginalFilename '$(value OriginalFilename)'"
  [ -n "$(value FileDescription)" ] || fail "$library: no FileDescription"
  registers=no
  for server in "${com_servers[@]}"; do [ "$server" = "$library" ] && registers=yes; done
  if [ $registers = yes ] && ! grep -q '"OLESelfRegister"' <<<"$resources"; then
    fail "$library is a COM server but its version resource lacks OLESelfRegister"
  fi
done

# Browsers load the plug-in for the MIME type in the US English, Western code page block.
plugin=$("$windres" -i "$folder/npVQFPAPICtrl.dll" -O rc 2>/dev/null || true)
if ! grep -A12 'BLOCK "040904E4"' <<<"$plugin" |
     grep -q 'VALUE "MIMEType", "application/mozilla-VQFPCapture-plugin"'; then
  fail "npVQFPAPICtrl.dll does not declare its MIME type in block 040904E4"
fi

# The header stands alone, and a C program links its plain names against the library itself.
echo '#include "fpcapture.h"
int main(void) { return SetCtrlType(FPCAPTURE_VERIFY) == FPCAPTURE_OK ? 0 : 1; }' >"$work/uses_header.c"
if ! "$cc" -Wall -Werror -I "$folder/include" "$work/uses_header.c" "$folder/npVQFPAPICtrl.dll" \
     -o "$work/uses_header.exe"; then
  fail "a program cannot be built with include/fpcapture.h and npVQFPAPICtrl.dll alone"
fi

if [ $failures -gt 0 ]; then
  echo "$failures problems in the install folder $folder" >&2
  exit 1
fi
echo "install folder $folder: ${#expected_files[@]} files as expected"
