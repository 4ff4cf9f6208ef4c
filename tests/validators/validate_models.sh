#!/usr/bin/env bash
# Writes every model the generator makes into a scratch folder and runs the Khronos glTF validator
# on each (validate_gltf.mjs). Exits 77 (skipped) when node or the validator is not installed.
#   validate_models.sh GEN_MODELS WORK_DIR
set -uo pipefail
gen_models="${1:?usage: validate_models.sh GEN_MODELS WORK_DIR}"
work="${2:?usage: validate_models.sh GEN_MODELS WORK_DIR}"
here="$(cd "$(dirname "$0")" && pwd)"
if ! command -v node >/dev/null 2>&1; then
  echo "node not found on PATH; skipped"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work" || exit 1
"$gen_models" --root "$work" || { echo "gen_models failed"; exit 1; }
shopt -s nullglob
models=("$work"/assets/models/*.glb)
if [ ${#models[@]} -eq 0 ]; then
  echo "gen_models wrote no model under $work/assets/models"
  exit 1
fi
exec node "$here/validate_gltf.mjs" "${models[@]}"
