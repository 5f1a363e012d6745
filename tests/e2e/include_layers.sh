#!/usr/bin/env bash
# Every include of every folder of src/ (and of server/) against the allowed edges written
# once in cmake/Layers.cmake: a folder includes its own headers and those of the folders its
# TARVONA_USES_ line names, never an outside library's header outside platform and core,
# and server/ sees only the core. `include_layers.sh --self-test` shows that a throw-away
# file with a wrong include is caught.
set -euo pipefail
root="${TARVONA_SOURCE_DIR:?}"

# Outside libraries that only the engine (platform) and the core may include.
outside='SDL|box2d/|boost/|curl/|mysql|mariadb|sqlite3|nlohmann/|sodium|fribidi'

check_tree() {  # check_tree SRC_DIR LAYERS_FILE SERVER_DIR
    local src=$1 layers=$2 server=$3 status=0
    declare -A uses
    local layer
    while read -r layer rest; do
        uses[$layer]=" $layer $rest "
    done < <(sed -nE 's/^set\(TARVONA_USES_([a-z]+)[[:space:]]+"?([^")]*)"?\).*/\1 \2/p' "$layers")
    for dir in "$src"/*/; do
        layer=$(basename "$dir")
        if [ -z "${uses[$layer]+x}" ]; then
            echo "src/$layer: a folder that cmake/Layers.cmake does not list"
            status=1
            continue
        fi
        while IFS=: read -r file line text; do
            target=$(sed -nE 's/.*#include[[:space:]]*"([a-z_]+)\/.*/\1/p' <<<"$text")
            if [ -n "$target" ] && [ -d "$src/$target" ] && [[ "${uses[$layer]}" != *" $target "* ]]; then
                echo "${file#"$root"/}:$line: $layer may not include $target/ ($text)"
                status=1
            fi
        done < <(grep -rnE '#include[[:space:]]*"[a-z_]+/' "$dir" || true)
        case $layer in platform|core) ;; *)
            if hits=$(grep -rnE "#include[[:space:]]*[<\"]($outside)" "$dir"); then
                echo "$hits"
                status=1
            fi
        esac
    done
    # tarvona-server links only the core: no include of the game's folders.
    if [ -d "$server" ]; then
        while IFS=: read -r file line text; do
            target=$(sed -nE 's/.*#include[[:space:]]*"([a-z_]+)\/.*/\1/p' <<<"$text")
            if [ -n "$target" ] && [ -d "$src/$target" ] && [ "$target" != core ]; then
                echo "${file#"$root"/}:$line: the server may include only core/ of src ($text)"
                status=1
            fi
        done < <(grep -rnE '#include[[:space:]]*"[a-z_]+/' "$server" || true)
    fi
    return $status
}

if [ "${1:-}" = "--self-test" ]; then
    # A copy of the tree with one wrong include must fail, and name the file.
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    cp -r "$root/src" "$tmp/src"
    mkdir -p "$tmp/cmake"
    cp "$root/cmake/Layers.cmake" "$tmp/cmake/"
    printf '#include "meta/Levels.h"\n' > "$tmp/src/battle/WrongLayer.cpp"
    if out=$(root=$tmp check_tree "$tmp/src" "$tmp/cmake/Layers.cmake" "$tmp/none" 2>&1); then
        echo "self-test: a battle file that includes meta/ passed"
        exit 1
    fi
    grep -q 'src/battle/WrongLayer.cpp:1: battle may not include meta/' <<<"$out" || {
        echo "self-test: the report does not name the file: $out"
        exit 1
    }
    echo "self-test: a wrong include is reported"
    exit 0
fi

check_tree "$root/src" "$root/cmake/Layers.cmake" "$root/server"
echo "layers hold"
