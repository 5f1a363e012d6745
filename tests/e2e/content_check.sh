#!/usr/bin/env bash
# `tarvona content check` passes on the shipped assets: every catalogue list, template,
# picture, sound, animation and button-handler reference resolves.
set -euo pipefail
bin=${TARVONA_BIN:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! "$bin" content check --data-dir "$work/data" > "$work/report.json" 2> "$work/errors.txt"; then
    cat "$work/report.json" "$work/errors.txt"
    exit 1
fi
grep -q '"ok": true' "$work/report.json" || { cat "$work/report.json"; exit 1; }
echo "the shipped content checks clean"
