# The project's Wine prefix: where it is, how it is made, and how a program runs in it.
# Sourced by scripts/wine and scripts/test, not run.

# Libraries registered in every prefix, in the order their registrations depend on each other.
# One that exports no DllRegisterServer (the capture control before its COM front end) is
# loaded by name and needs no registration.
FP_WINE_REGISTERED=(Plindev.dll ZarvoFPAPI.dll npVQFPAPICtrl.dll)

# Path of a Linux file as Windows sees it through drive Z:.
fp_windows_path() {
  local path=$1
  printf 'Z:%s' "${path//\//\\}"
}

# fp_wine_choose_build_dir PROGRAM: the build folder, prefix and Wine settings for this call.
fp_wine_choose_build_dir() {
  local program=$1 dir
  if [ -z "${FP_BUILD_DIR:-}" ] && [ -f "$program" ]; then
    dir=$(cd "$(dirname "$program")" && pwd)
    if [ "$(basename "$dir")" = bin ] && [ -f "$dir/../CMakeCache.txt" ]; then
      FP_BUILD_DIR=$(dirname "$dir")
    fi
  fi
  FP_BUILD_DIR=$(mkdir -p "${FP_BUILD_DIR:-$root/build/win32}" && cd "${FP_BUILD_DIR:-$root/build/win32}" && pwd)
  FP_WINEPREFIX=${FP_WINEPREFIX:-$FP_BUILD_DIR/wineprefix}
  export FP_BUILD_DIR FP_WINEPREFIX
  export WINEPREFIX=$FP_WINEPREFIX WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
  # No .NET or HTML engine to install, no debugger to hang on a crash, no desktop menu entries.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d;winemenubuilder.exe=d"
  FP_WINE_STATE=$FP_WINEPREFIX.state
  mkdir -p "$FP_WINE_STATE"
}

# True where Wine has to run through user-mode QEMU.
fp_wine_needs_qemu() {
  [ "${FP_WINE_QEMU:-0}" = 1 ] && return 0
  local answer
  answer=$(/usr/lib/wine/wine --version 2>&1 >/dev/null) && return 1
  grep -qi 'exec format error' <<<"$answer"
}

# A copy of Wine's loader whose preloader runs it under qemu-i386 from the backports suite,
# fetched with apt into folders of our own; the system's package sources stay untouched.
fp_wine_qemu_tree() {
  local tree=$root/build/qemu-wine
  if [ ! -x "$tree/bin/qemu-i386" ]; then
    fp_require_packages "${FP_WINE_PACKAGES[@]}"
    local mirror apt=$tree/apt
    mirror=$( (cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources 2>/dev/null || true) |
             grep -oE '^(URIs:|deb) *https?://[^ ]+' | grep -v security | head -n1 | grep -oE 'https?://[^ ]+' || true)
    [ -n "$mirror" ] || { echo "scripts/wine: no Debian mirror in the package sources" >&2; return 1; }
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts" "$tree/bin" "$tree/deb"
    echo "deb $mirror bookworm-backports main" >"$apt/sources.list"
    local options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
                   -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
    echo "Fetching user-mode QEMU to run 32-bit Wine" >&2
    apt-get "${options[@]}" update -q >&2
    (cd "$tree/deb" && apt-get "${options[@]}" download qemu-user >&2)
    dpkg-deb -x "$tree"/deb/qemu-user_*.deb "$tree/deb/unpacked"
    cp "$tree/deb/unpacked/usr/bin/qemu-i386" "$tree/bin/qemu-i386"
  fi
  if [ ! -x "$tree/lib/wine/wine-preloader" ]; then
    mkdir -p "$tree/lib/wine"
    cp /usr/lib/wine/wine "$tree/lib/wine/wine"
    printf '#!/bin/sh\nexec "%s" "$@"\n' "$tree/bin/qemu-i386" >"$tree/lib/wine/wine-preloader"
    chmod +x "$tree/lib/wine/wine-preloader"
    ln -sfn /usr/lib/i386-linux-gnu "$tree/lib/i386-linux-gnu"
    ln -sfn /usr/share "$tree/share"
  fi
  FP_WINE_QEMU_TREE=$tree
}

# Sets FP_WINE_RUN (the command that runs a Windows program) and FP_WINESERVER.
fp_wine_choose_loader() {
  if fp_wine_needs_qemu; then
    fp_wine_qemu_tree
    export WINELOADER=$FP_WINE_QEMU_TREE/lib/wine/wine WINELOADERNOEXEC=1
    export WINESERVER=/usr/lib/wine/wineserver64
    FP_WINE_RUN=("$FP_WINE_QEMU_TREE/lib/wine/wine-preloader" "$WINELOADER")
    FP_WINESERVER=$WINESERVER
  else
    FP_WINE_RUN=(wine)
    FP_WINESERVER=wineserver
  fi
}

# Runs a Windows program with its output detached from the caller (for set-up steps).
fp_wine_quiet() {
  "${FP_WINE_RUN[@]}" "$@" </dev/null >>"$FP_WINE_STATE/setup.log" 2>&1
}

# A virtual display, kept for later calls, unless the caller has one.
fp_wine_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local pid number
  if [ -f "$FP_WINE_STATE/xvfb.pid" ] && pid=$(cat "$FP_WINE_STATE/xvfb.pid") &&
     kill -0 "$pid" 2>/dev/null && number=$(cat "$FP_WINE_STATE/display" 2>/dev/null) &&
     [ -n "$number" ]; then
    export DISPLAY=:$number
    return 0
  fi
  : >"$FP_WINE_STATE/display"
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$FP_WINE_STATE/display" </dev/null >"$FP_WINE_STATE/xvfb.log" 2>&1 &
  echo $! >"$FP_WINE_STATE/xvfb.pid"
  local deadline=$((SECONDS + 20))
  until number=$(cat "$FP_WINE_STATE/display") && [ -n "$number" ]; do
    if [ $SECONDS -ge $deadline ] || ! kill -0 "$(cat "$FP_WINE_STATE/xvfb.pid")" 2>/dev/null; then
      echo "scripts/wine: the virtual display did not start; see $FP_WINE_STATE/xvfb.log" >&2
      return 1
    fi
    sleep 0.1
  done
  export DISPLAY=:$number
}

# A new prefix: Windows' folders and registry, no window manager wait, Chinese glyphs under
# every user-interface font.
fp_wine_make_prefix() {
  echo "Making the Wine prefix $FP_WINEPREFIX" >&2
  fp_wine_quiet wineboot -i
  local link multi reg=$FP_WINE_STATE/settings.reg
  multi=$(printf 'wqy-microhei.ttc,WenQuanYi Micro Hei' | od -An -tx1 -v | tr -s ' \n' ',' | sed 's/^,//')
  link="hex(7):${multi}00,00"
  {
    echo 'REGEDIT4'
    echo
    echo '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]'
    echo '"Managed"="N"'
    echo
    echo '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]'
    for font in 'Tahoma' 'MS Sans Serif' 'MS Serif' 'Microsoft Sans Serif' 'SimSun'; do
      echo "\"$font\"=$link"
    done
  } >"$reg"
  fp_wine_quiet regedit /S "$(fp_windows_path "$reg")"
  touch "$FP_WINE_STATE/prefix-ready"
}

# Registers each product library that is newer than its last registration in this prefix.
fp_wine_register_products() {
  local dll path stamp
  for dll in "${FP_WINE_REGISTERED[@]}"; do
    path=$FP_BUILD_DIR/bin/$dll
    stamp=$FP_WINE_STATE/registered-$dll
    [ -f "$path" ] || continue
    grep -qa DllRegisterServer "$path" || continue
    [ -f "$stamp" ] && [ ! "$path" -nt "$stamp" ] && continue
    if fp_wine_quiet regsvr32 /s "$(fp_windows_path "$path")"; then
      touch "$stamp"
    else
      echo "scripts/wine: registering $dll failed; see $FP_WINE_STATE/setup.log" >&2
    fi
  done
}

# True while the process in the pid file PATH runs.
fp_wine_running() {
  local pid
  pid=$(cat "$1" 2>/dev/null) && [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null
}

# Keeps the prefix's desktop open for as long as its server runs. Wine closes the desktop once no
# program uses it; the next program that makes a window then creates it again and starts its
# window process (explorer) as a child that inherits that program's output and outlives it, so a
# caller reading the output waits for the desktop instead of for the program; and that first
# window waits 10 s for explorer. So a program that waits for ever, with its output detached,
# holds the desktop, and the desktop is created here once, also detached.
fp_wine_keep_desktop() {
  local holder=$FP_WINE_STATE/desktop-holder.pid fifo=$FP_WINE_STATE/desktop-holder.fifo
  fp_wine_running "$holder" && return 0
  [ -p "$fifo" ] || { rm -f "$fifo"; mkfifo "$fifo"; }
  # Its input is a pipe that this very process keeps open for writing: a read that never ends.
  setsid "${FP_WINE_RUN[@]}" cmd /c pause <>"$fifo" >/dev/null 2>&1 9>&- &
  echo $! >"$holder"
  # Creates the desktop and waits until explorer manages it.
  fp_wine_quiet rundll32.exe user32.dll,GetDesktopWindow ||
    echo "scripts/wine: the desktop did not start; see $FP_WINE_STATE/setup.log" >&2
}

# The command lines of the programs that run now in this prefix, one a line.
fp_wine_prefix_programs() {
  local environ
  for environ in $(grep -lzxF "WINEPREFIX=$FP_WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null); do
    # A program may end between the two reads.
    { tr '\0' ' ' <"${environ%/environ}/cmdline" && echo; } 2>/dev/null || true
  done
}

# Starts again the prefix's services that have ended since its server started them: the service
# manager, and the RPC service that COM falls back on, which a program would otherwise start,
# or wait for, in the middle of a test. The RPC service is asked for once per server: where it
# does not come up, asking again costs every later call the service manager's wait.
fp_wine_keep_services() {
  local running asked=$FP_WINE_STATE/rpcss-asked
  running=$(fp_wine_prefix_programs)
  grep -qi 'services\.exe' <<<"$running" || fp_wine_quiet wineboot
  if ! grep -qi 'rpcss\.exe' <<<"$running" && [ ! -f "$asked" ]; then
    touch "$asked"
    fp_wine_quiet net start RpcSs || true
  fi
}

# Everything a program needs before it runs; one caller at a time per prefix.
fp_wine_prepare() {
  fp_wine_choose_loader
  export WINEPATH
  WINEPATH=$(fp_windows_path "$FP_BUILD_DIR/bin")
  exec 9>"$FP_WINE_STATE/lock"
  flock 9
  fp_wine_display
  mkdir -p "$FP_WINEPREFIX"
  if "$FP_WINESERVER" -p </dev/null >/dev/null 2>&1; then
    # A new server: start the prefix's services now, while our output is detached.
    rm -f "$FP_WINE_STATE/rpcss-asked"
    if [ -f "$FP_WINE_STATE/prefix-ready" ]; then fp_wine_quiet wineboot; else fp_wine_make_prefix; fi
  else
    fp_wine_keep_services
  fi
  [ -f "$FP_WINE_STATE/prefix-ready" ] || fp_wine_make_prefix
  fp_wine_keep_desktop
  fp_wine_register_products
  flock -u 9
  exec 9>&-
}

fp_wine_exec() {
  "${FP_WINE_RUN[@]}" "$@"
}

# Ends the prefix's server and waits until it has gone: a server still ending when the next call
# starts would take that call's programs down with it, and they would never exit.
fp_wine_stop() {
  fp_wine_choose_loader
  "$FP_WINESERVER" -k >/dev/null 2>&1 || true
  timeout 60 "$FP_WINESERVER" -w </dev/null >/dev/null 2>&1 || true
  rm -f "$FP_WINE_STATE/desktop-holder.pid"
  if [ -f "$FP_WINE_STATE/xvfb.pid" ]; then
    kill "$(cat "$FP_WINE_STATE/xvfb.pid")" 2>/dev/null || true
    rm -f "$FP_WINE_STATE/xvfb.pid" "$FP_WINE_STATE/display"
  fi
}
