# Configuring and building one preset. Sourced, not run.

FP_PRESETS=(win32 native sanitize fuzz)

fp_is_preset() {
  local name=$1 preset
  for preset in "${FP_PRESETS[@]}"; do [ "$preset" = "$name" ] && return 0; done
  return 1
}

fp_build_preset() {
  local preset=$1
  fp_is_preset "$preset" || { echo "unknown preset: $preset (one of ${FP_PRESETS[*]})" >&2; return 2; }
  fp_require_packages "${FP_BUILD_PACKAGES[@]}" "${FP_ARTWORK_PACKAGES[@]}"
  [ "$preset" = fuzz ] && fp_require_packages "${FP_FUZZ_PACKAGES[@]}"
  echo "== build $preset"
  (cd "$root" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -- --quiet)
}
