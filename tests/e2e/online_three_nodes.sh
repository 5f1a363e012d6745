#!/usr/bin/env bash
# Three tarvona-server nodes on one MariaDB and one Redis behind nginx, set up as the README
# says (assets/server/nginx-three-nodes.conf, ports changed): two fresh game clients that know
# only nginx's address make their guest accounts, meet in a quick match from the hub and play
# a whole battle that mirrors move for move, while least_conn puts their game sockets on two
# different nodes. Then a node is taken out as the README says. Skipped (77) only when nginx,
# MariaDB or Redis cannot be installed.
source "$(dirname "$0")/online/lib.sh"
. "$src/tests/e2e/lib/server.sh"    # free_port
. "$src/tests/e2e/lib/services.sh"
PATH=$PATH:/usr/sbin  # nginx and mariadbd, for a caller that is not root

have_all() { command -v nginx && command -v mariadbd && command -v redis-server; } > /dev/null
have_all || bash "$src/scripts/install-deps" > /dev/null 2>&1 || true
if ! have_all; then
    echo "SKIP: nginx, mariadb-server or redis-server could not be installed"
    exit 77
fi

# The README shows the tested file.
python3 - "$src/README.md" "$src/assets/server/nginx-three-nodes.conf" <<'PY' || fail "the README's nginx sample is not assets/server/nginx-three-nodes.conf"
import sys
readme, conf = open(sys.argv[1]).read(), open(sys.argv[2]).read()
sys.exit(0 if "```nginx\n" + conf + "```" in readme else 1)
PY

# One player database; the nodes use the game's own login, which cannot change the schema.
start_mariadb
db_password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
mariadb_root -e "CREATE DATABASE tarvona CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
                 CREATE USER 'tarvona'@'127.0.0.1' IDENTIFIED BY '$db_password';"
"$server_bin" db init --db "mysql://root@127.0.0.1:$mariadb_port/tarvona" > "$work/db-init.log" 2>&1 ||
    fail "db init failed"
mariadb_root tarvona -e "SET @db='tarvona', @login='tarvona', @host='127.0.0.1';
                         SOURCE $src/server/schema/grant-game-login.sql" || fail "the game login has no grants"

start_redis
start_node() {
    TARVONA_SERVER_LOBBY="redis://127.0.0.1:$redis_port" TARVONA_SERVER_NODE_ID="$1" \
        TARVONA_SERVER_DB_PASSWORD="$db_password" TARVONA_SERVER_MIGRATE_ON_START=0 TARVONA_SERVER_TRUSTED_PROXY=127.0.0.1 \
        "$server_bin" --db "mysql://tarvona@127.0.0.1:$mariadb_port/tarvona" --http-port 0 \
        --port-file "$work/$1.port" > "$work/$1.log" 2>&1 &
    pids+=("$!")
    printf -v "pid_$1" '%s' "$!"
}
# A node that does not answer reads as "down", so that the check after it says which one.
metric() {
    local page
    page=$(curl -sf --max-time 10 "http://127.0.0.1:$(head -1 "$work/$1.port")/metrics") || { echo down; return 0; }
    awk -v m="$2" '$1 == m {print $2}' <<< "$page"
}
nodes=(node1 node2 node3)
for n in "${nodes[@]}"; do start_node "$n"; done
for n in "${nodes[@]}"; do
    for _ in $(seq 100); do [ -s "$work/$n.port" ] && break; sleep 0.1; done
    [ -s "$work/$n.port" ] || fail "$n did not start"
done
# Every node sees the other two before anyone plays.
for n in "${nodes[@]}"; do
    for _ in $(seq 100); do [ "$(metric "$n" tarvona_nodes_alive)" = 3 ] && break; sleep 0.1; done
    [ "$(metric "$n" tarvona_nodes_alive)" = 3 ] || fail "$n does not see three nodes"
done

# nginx: the sample as it stands, with this run's ports, in a main configuration of the test's
# own (its prefix, pid and temporary folders in $work, two workers sharing the upstream zone).
mkdir -p "$work/nginx"
nginx_port=$(free_port)
sed -e "s/listen 80;/listen 127.0.0.1:$nginx_port;/" \
    -e "s/127\.0\.0\.1:8081;/127.0.0.1:$(head -1 "$work/node1.port");/" \
    -e "s/127\.0\.0\.1:8082;/127.0.0.1:$(head -1 "$work/node2.port");/" \
    -e "s/127\.0\.0\.1:8083;/127.0.0.1:$(head -1 "$work/node3.port");/" \
    "$src/assets/server/nginx-three-nodes.conf" > "$work/nginx/tarvona.conf"
[ "$(grep -cE "listen 127.0.0.1:$nginx_port;|server 127.0.0.1:[0-9]+;" "$work/nginx/tarvona.conf")" = 4 ] &&
    ! grep -qE 'listen 80;|:808[123];' "$work/nginx/tarvona.conf" || fail "the sample's ports were not all replaced"
cat > "$work/nginx/nginx.conf" <<CONF
daemon off;
worker_processes 2;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 256; }
http {
    access_log $work/nginx/access.log;
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    include $work/nginx/tarvona.conf;
}
CONF
start_nginx "$work/nginx/nginx.conf" "$nginx_port"

# The nodes count a client by the address nginx saw, not by what the client claims.
curl -sf --interface 127.0.0.2 -H 'X-Forwarded-For: 10.9.9.9' "http://127.0.0.1:$nginx_port/health" > /dev/null ||
    fail "no answer through nginx"
grep -q '^127\.0\.0\.2 GET /health 200' "$work"/node[123].log && ! grep -q '10\.9\.9\.9' "$work"/node[123].log ||
    fail "the nodes did not log the client address that nginx forwarded"

# Two fresh devices that know nothing but nginx.
export TARVONA_DB_CONNECTION=server TARVONA_WEB_BASE_URL="http://127.0.0.1:$nginx_port/" \
    TARVONA_GAME_SERVER_URL="ws://127.0.0.1:$nginx_port" TARVONA_PRESENCE_SERVER_URL="ws://127.0.0.1:$nginx_port/presence"
scene=MainMenu speed=8
start_client a fresh hub_quick_match.script 21
start_client b fresh hub_quick_match.script 22
finish a
finish b
grep -qF "Starting AI Match" "$work"/[ab]/tarvona.log && fail "a client played the computer instead of the other client"
ra=$(battle_result a); rb=$(battle_result b)
[ -n "$ra" ] && [ "$ra" = "$rb" ] || fail "the two clients disagree on the winner ($ra, $rb)"
python3 "$src/tests/e2e/online/mirror_check.py" "$work/a.jsonl" "$work/b.jsonl" || fail "the event logs do not mirror"

# Both accounts are in the one database; the two game sockets came to two different nodes.
[ "$(mariadb_root tarvona -e 'SELECT COUNT(*) FROM base')" = 2 ] || fail "the database does not hold the two guests"
[ "$(grep -c '"GET / HTTP/1.1" 101 ' "$work/nginx/access.log")" = 2 ] || fail "nginx did not pass on two game sockets"
intros=""
for n in "${nodes[@]}"; do intros+="$(metric "$n" tarvona_introductions_total) "; done
[ "$(echo $intros | tr ' ' '\n' | sort | tr '\n' ' ')" = "0 1 1 " ] ||
    fail "the game sockets did not land on two different nodes (introductions per node: $intros)"
matches=0
for n in "${nodes[@]}"; do matches=$((matches + $(metric "$n" tarvona_matches_total))); done
[ "$matches" = 1 ] || fail "the nodes started $matches matches instead of one"

# Taking a node out as the README says: two more players meet, the node that holds their
# match leaves the upstream, nginx reloads (new connections reach only the others), and the
# node stops: its player is told "cl", the partner on another node "od".
declare -A matches_before
for n in "${nodes[@]}"; do matches_before[$n]=$(metric "$n" tarvona_matches_total); done
python3 "$src/tests/e2e/online/partners_apart.py" "$nginx_port" > "$work/apart.out" 2>&1 &
apart_pid=$!
pids+=("$apart_pid")
for _ in $(seq 100); do grep -q paired "$work/apart.out" && break; sleep 0.1; done
grep -q paired "$work/apart.out" || fail "the two players did not meet: $(cat "$work/apart.out")"
gone=""
for n in "${nodes[@]}"; do [ "$(metric "$n" tarvona_matches_total)" != "${matches_before[$n]}" ] && gone=$n; done
[ -n "$gone" ] || fail "no node holds the new match"
old_workers=$(pgrep -P "$nginx_pid")
sed -i "/server 127.0.0.1:$(head -1 "$work/$gone.port");/d" "$work/nginx/tarvona.conf"
"$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" -s reload
new_workers() { pgrep -P "$nginx_pid" | grep -cvxF "$old_workers"; }
for _ in $(seq 100); do [ "$(new_workers)" = 2 ] && break; sleep 0.05; done
[ "$(new_workers)" = 2 ] || fail "nginx did not start new workers on reload"
health_before=$(grep -c ' GET /health ' "$work/$gone.log" || true)  # none yet: grep says 0 and fails
for _ in 1 2 3 4 5 6; do curl -sf "http://127.0.0.1:$nginx_port/health" > /dev/null || fail "nginx lost its other nodes"; done
[ "$(grep -c ' GET /health ' "$work/$gone.log")" = "$health_before" ] || fail "$gone still gets requests after the reload"
gone_pid="pid_$gone"
kill "${!gone_pid}"
wait "$apart_pid" || fail "the players' check failed: $(cat "$work/apart.out")"
[ "$(grep -v paired "$work/apart.out" | awk '{print $2}' | sort | tr '\n' ' ')" = "n*cl n*od " ] ||
    fail "stopping $gone did not tell its player \"cl\" and the partner \"od\": $(cat "$work/apart.out")"
echo "three nodes behind nginx: the clients sat on two nodes (introductions $intros) and mirrored a battle won by side $ra; $gone left the upstream and stopped, its player got cl, the partner od"
