#!/usr/bin/env bash
# The program's headless faces: frames, scripts and screenshots, as a content author runs them.
set -euo pipefail
bin=${TARVONA_BIN:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin" --headless --frames 30 --data-dir "$work/data" --seed 1

cat >"$work/ok.script" <<'SCRIPT'
expect-scene EngineDemo
wait 0.5
tap btn-demo           # the showcase button
wait 0.5
screenshot shot.png
SCRIPT
(cd "$work" && "$bin" --headless --script ok.script --scene EngineDemo --data-dir "$work/data" --seed 1)
grep -q "Demo button pressed: 1" "$work/data/tarvona.log"
/usr/bin/python3 -c "from PIL import Image; im = Image.open('$work/shot.png'); assert im.size == (1280, 720), im.size"

printf 'wait 0.1\nexpect-scene Nowhere\ntap btn-demo\n' >"$work/bad.script"
if out=$("$bin" --headless --script "$work/bad.script" --scene EngineDemo --data-dir "$work/data" 2>/dev/null); then
  echo "a failing expectation must make the run fail"; exit 1
fi
grep -q "bad.script:2: failed: expect-scene Nowhere" <<<"$out"

"$bin" screenshot --scene EngineDemo --frames 5 --size 800x600 --out "$work/small.png" --data-dir "$work/data"
/usr/bin/python3 -c "from PIL import Image; im = Image.open('$work/small.png'); assert im.size == (800, 600), im.size"

if "$bin" screenshot --scene EngineDemo --size 10 --out x.png 2>/dev/null; then echo "a bad size must be refused"; exit 1; fi
echo "headless program checks passed"
