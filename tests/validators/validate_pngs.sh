#!/usr/bin/env bash
# Every PNG under the assets folder passes pngcheck (Debian's pngcheck): CRCs, chunk order and
# sizes, and the compressed image data. Exits 77 (skipped) when pngcheck is not installed.
#   validate_pngs.sh ASSETS_DIR
set -uo pipefail
assets="${1:?usage: validate_pngs.sh ASSETS_DIR}"
if ! command -v pngcheck >/dev/null 2>&1; then
  echo "pngcheck not found on PATH (Debian: pngcheck); skipped"
  exit 77
fi
checked=0 failed=0
while IFS= read -r -d '' png; do
  checked=$((checked + 1))
  case "$png" in -*) png="./$png" ;; esac  # pngcheck takes no "--"
  if out="$(pngcheck "$png" 2>&1)"; then
    echo "ok      ${png#"$assets"/}"
  else
    failed=$((failed + 1))
    echo "FAILED  ${png#"$assets"/}"
    echo "$out"
  fi
done < <(find "$assets" -type f -iname '*.png' -print0 | sort -z)
echo "$checked PNG files checked by pngcheck, $failed failed"
[ "$checked" -gt 0 ] && [ "$failed" -eq 0 ]
