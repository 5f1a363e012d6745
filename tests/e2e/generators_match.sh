#!/usr/bin/env bash
# The art, catalogue and screen-template generators still write exactly the content that is
# committed: they run on a copy of scripts/ and assets/, and the copy must equal the tree.
set -euo pipefail
src=${TARVONA_SOURCE_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$src/scripts" "$src/assets" "$work/"
cd "$work"
for generator in scripts/art/make_*.py assets/templates/*/build_templates.py; do
    # Debian's python3: install-deps gives it the picture library some generators use.
    if ! /usr/bin/python3 "$generator" > "$work/out.txt" 2>&1; then
        echo "$generator failed:"
        tail -20 "$work/out.txt"
        exit 1
    fi
done
if ! diff -r "$src/assets" "$work/assets" > "$work/diff.txt"; then
    echo "the generators no longer produce the committed assets (run them and commit, or mend them):"
    grep -E '^(Only in|diff|Files)' "$work/diff.txt" | head -40
    exit 1
fi
echo "generators match the committed assets"
