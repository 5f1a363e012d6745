#!/usr/bin/env bash
# The layers point one way: game folders never include the program (src/app) or an outside
# library's header; those sit behind src/platform.
set -euo pipefail
src="${TARVONA_SOURCE_DIR:?}/src"
status=0
for dir in data controls battle soccer exploration online backend meta ui ads; do
    [ -d "$src/$dir" ] || continue
    if hits=$(grep -rnE '#include[[:space:]]*[<"](app/|SDL|box2d/|boost/|curl/|mysql|mariadb|sqlite3|nlohmann/)' "$src/$dir"); then
        echo "$hits"
        status=1
    fi
done
if hits=$(grep -rnE '#include[[:space:]]*"app/' "$src/platform"); then
    echo "$hits"
    status=1
fi
[ $status -eq 0 ] && echo "layers hold"
exit $status
