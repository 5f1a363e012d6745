#!/usr/bin/env bash
# The program refuses what it cannot use with a clear line and a failing exit, and never
# hangs or aborts: unknown scenes, unusable data folders, pipes in place of its files,
# a progress store that cannot be written.
set -uo pipefail
bin=${TARVONA_BIN:?}
src=${TARVONA_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
failures=0

# expect NAME WANTED-EXIT(0|nonzero) PATTERN-ON-STDERR -- COMMAND...
expect() {
  local name=$1 want=$2 pattern=$3
  shift 4
  local err="$work/err" code
  timeout 30 "$@" >/dev/null 2>"$err"
  code=$?
  if [ "$code" -eq 124 ]; then echo "FAIL $name: hung"; failures=$((failures + 1)); return; fi
  if [ "$code" -ge 128 ]; then echo "FAIL $name: killed by signal $((code - 128))"; failures=$((failures + 1)); return; fi
  if { [ "$want" = 0 ] && [ "$code" -ne 0 ]; } || { [ "$want" = nonzero ] && [ "$code" -eq 0 ]; }; then
    echo "FAIL $name: exit $code"; cat "$err"; failures=$((failures + 1)); return
  fi
  if [ -n "$pattern" ] && ! grep -q -- "$pattern" "$err"; then
    echo "FAIL $name: no \"$pattern\" in:"; cat "$err"; failures=$((failures + 1)); return
  fi
  echo "ok   $name"
}

fresh() { mktemp -d "$work/data.XXXX"; }

expect "unknown scene" nonzero 'no scene named "NoSuch"; the scenes are: .*FightScene-1' -- \
  "$bin" --headless --frames 1 --scene NoSuch --data-dir "$(fresh)"
expect "unknown scene, screenshot" nonzero 'no scene named "NoSuch"' -- \
  "$bin" screenshot --scene NoSuch --out "$work/x.png" --data-dir "$(fresh)"
expect "empty data folder name" nonzero '--data-dir needs a folder' -- "$bin" --headless --frames 1 --data-dir ""
expect "empty data folder name, tool" nonzero '--data-dir needs a folder' -- "$bin" progress show --data-dir ""
expect "data folder is a file" nonzero 'not a folder\|Not a directory' -- \
  "$bin" --headless --frames 1 --data-dir /dev/null

# A folder the program may not read: mode bits for an ordinary user; root ignores them, so
# there a folder of another user's process stands in when the system has one.
if [ "$(id -u)" != 0 ]; then
  locked=$(fresh); chmod 000 "$locked"
  expect "unreadable data folder" nonzero 'cannot read the data directory' -- "$bin" --headless --frames 1 --data-dir "$locked"
elif ! ls /proc/1/fdinfo >/dev/null 2>&1; then
  expect "unreadable data folder" nonzero 'cannot read the data directory' -- "$bin" --headless --frames 1 --data-dir /proc/1/fdinfo
fi

for file in credentials.key tarvona.log settings.conf; do
  dir=$(fresh); mkfifo "$dir/$file"
  if [ "$file" = credentials.key ]; then want=0; else want=nonzero; fi
  expect "named pipe as $file" $want "$file.*not a regular file" -- "$bin" --headless --frames 1 --data-dir "$dir"
done

dir=$(fresh); printf '\xef\xbb\xbfgame_server_url = ws://127.0.0.1:8084\n' >"$dir/settings.conf"
expect "settings file with a byte-order mark" 0 '' -- "$bin" --headless --frames 1 --data-dir "$dir"
if grep -q 'expected `key = value`' "$work/err"; then echo "FAIL byte-order mark: line refused"; failures=$((failures + 1)); fi

# A store whose table is a view: every save fails, the run says so and fails.
dir=$(fresh)
/usr/bin/python3 -c "
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript('CREATE TABLE t(key TEXT PRIMARY KEY, kind INTEGER, value); CREATE VIEW prefs AS SELECT * FROM t;')
" "$dir/prefs.db"
cp "$src/tests/e2e/tutorial_play.script" "$work/"
expect "store that cannot be written, play" nonzero 'saves of the progress failed' -- \
  bash -c "cd '$work' && '$bin' --headless --script tutorial_play.script --scene FightScene-1 --data-dir '$dir' --seed 7"
grep -c "saving the preferences failed" "$work/err" | grep -qv '^[01]$' || { echo "FAIL: one error line per failed save"; failures=$((failures + 1)); }
expect "store that cannot be written, progress show" nonzero 'cannot be written' -- "$bin" progress show --data-dir "$dir"

[ "$failures" -eq 0 ] && echo "bad input checks passed"
exit $((failures > 0))
