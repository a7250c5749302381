#!/usr/bin/env bash
# Opens the sample page in headless Chromium, a browser that has neither the capture control nor
# the plug-in. The page must say so and how to install them, and must not ask for a finger. The
# page is opened from its file and every host name resolves to nothing, so no network is used.
#
#   sample_page_test.sh PAGE SCREENSHOT.png [CHROMIUM]
#
# CHROMIUM (or the variable FP_CHROMIUM) names the browser; else chromium is looked for on PATH.
# Without a browser the test is skipped (exit 77).
set -euo pipefail
page=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
screenshot=$2
chromium=${3:-${FP_CHROMIUM:-}}
if [ -z "$chromium" ]; then
  chromium=$(command -v chromium || command -v chromium-browser || true)
fi
if [ -z "$chromium" ] || [ ! -x "$chromium" ]; then
  echo "no Chromium found: install it or set FP_CHROMIUM" >&2
  exit 77
fi

profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --user-data-dir="$profile"
       "--host-resolver-rules=MAP * ~NOTFOUND" "--window-size=900,700")
[ "$(id -u)" -ne 0 ] || flags+=(--no-sandbox)
url="file://$page"

status=0
fail() {
  echo "FAILED: $*" >&2
  status=1
}

dom=$(timeout 60 "$chromium" "${flags[@]}" --dump-dom "$url" 2>/dev/null) ||
  fail "Chromium did not load the page"
# What the page shows, without the text of its script.
shown=$(sed '/<script/,/<\/script>/d' <<<"$dom")
grep -q 'The fingerprint capture control is not installed in this browser.' <<<"$shown" ||
  fail "the page does not say that the control is missing"
grep -q 'regsvr32 npVQFPAPICtrl.dll' <<<"$shown" || fail "the page does not say how to install it"
grep -q 'id="missing"[^>]*style="display: block;"' <<<"$shown" || fail "the notice is hidden"
if grep -q 'Press a finger on the sensor.' <<<"$shown"; then fail "the page asks for a finger"; fi
if grep -Eq '<(embed|object)' <<<"$shown"; then fail "the page embeds what the browser lacks"; fi

rm -f "$screenshot"
timeout 60 "$chromium" "${flags[@]}" --screenshot="$screenshot" "$url" >/dev/null 2>&1 ||
  fail "Chromium took no screenshot"
[ "$(head -c 8 "$screenshot" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the screenshot is no PNG"

[ "$status" -ne 0 ] || echo "the page tells a browser without the control how to install it; screenshot: $screenshot"
exit "$status"
