# Debian packages that the scripts need, installed when missing. Sourced, not run.

# The win32 build reads Wine's IDL files and its stdole2.tlb.
FP_BUILD_PACKAGES=(cmake ninja-build g++ googletest clang-format clang-tidy libbenchmark-dev
                   g++-mingw-w64-i686-posix mingw-w64-tools binutils-mingw-w64-i686
                   libwine-dev wine32:i386)
FP_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
FP_WINE_PACKAGES=(wine wine32:i386 wine64 libwine-dev xvfb xauth fonts-wqy-microhei)
# The sample web page is opened in a browser that has neither the control nor the plug-in.
FP_PAGE_PACKAGES=(chromium)
FP_ARTWORK_PACKAGES=(python3 librsvg2-bin imagemagick fonts-dejavu-core)

fp_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# fp_require_packages PACKAGE... installs those that are missing, saying which.
fp_require_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing Debian packages: ${missing[*]}" >&2
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
     ! dpkg --print-foreign-architectures | grep -qx i386; then
    fp_as_root dpkg --add-architecture i386
  fi
  fp_as_root apt-get update -q >&2
  fp_as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}
