#!/usr/bin/env bash
# The sound generator is seeded: a rebuild on a copy gives the committed bytes.
set -euo pipefail
src=${TARVONA_SOURCE_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/assets"
cp -r "$src/scripts" "$work/"
cp -r "$src/assets/sounds" "$work/assets/"
/usr/bin/python3 "$work/scripts/make-sounds.py" > "$work/out.txt"
if ! diff -r "$src/assets/sounds" "$work/assets/sounds" > "$work/diff.txt"; then
    echo "scripts/make-sounds.py no longer produces the committed sounds:"
    head -40 "$work/diff.txt"
    exit 1
fi
echo "sounds match"
