#!/usr/bin/env bash
# `tarvona content check` covers every language: on a copy of the assets whose English file
# lacks one text and has another too long for its button, it names both with their place.
set -euo pipefail
bin=${TARVONA_BIN:?}
src=${TARVONA_SOURCE_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$src/assets" "$work/assets"
/usr/bin/python3 - "$work/assets/lang/en.json" <<'PY'
import json, sys
path = sys.argv[1]
texts = json.load(open(path, encoding="utf-8"))
del texts["message/002"]
texts["SquadUI/btn-buy-char-text"] = "Buy this fighter right now for the whole squad"
with open(path, "w", encoding="utf-8") as f:
    json.dump(texts, f, ensure_ascii=False, indent=1)
PY
if TARVONA_ASSETS="$work/assets" "$bin" content check --data-dir "$work/data" > "$work/report.json" 2> "$work/errors.txt"; then
    echo "content check passed on a broken English file"
    exit 1
fi
expect() {
    grep -qF -- "$1" "$work/errors.txt" || { echo "no report containing: $1"; cat "$work/errors.txt"; exit 1; }
}
expect "lang/en.json: message/002: missing (lang/fa.json has it)"
expect "SquadUI.json: SquadUI: SquadUI/"
expect "btn-buy-char-text (en): \"Buy this fighter right now for the whole squad\" runs "
# Persian is still whole and fits: nothing else is reported.
if grep -v -e 'message/002' -e 'btn-buy-char-text (en)' -e 'credential key' "$work/errors.txt" | grep -q .; then
    echo "unexpected reports:"
    cat "$work/errors.txt"
    exit 1
fi
echo "a missing and an overflowing English text are each reported with their place"
