# Shared by the end-to-end scripts that talk to the player-database HTTP API: the real
# tarvona-server with an SQLite file in $work, on a loopback port the server picks itself
# (it writes the port to a file, so parallel runs never collide).
#   start_player_server: starts it from $server, sets srv (its process id) and base (its URL)
#                        and returns once it answers;
#   stop_player_server:  ends it by that process id and clears srv;
#   free_port:           prints a loopback port nobody listens on (bound for a moment, then closed).
# The caller's EXIT trap should still end "$srv" when it is set.

start_player_server() {
    "$server" --db "sqlite:$work/players.db" --http-port 0 --port-file "$work/port" >"$work/server.log" 2>&1 &
    srv=$!
    for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
    port=$(head -1 "$work/port")
    base="http://127.0.0.1:$port/"
    for _ in $(seq 100); do curl -fs -X POST "${base}Quorrel/GetRanks.php" >/dev/null && break; sleep 0.1; done
}

stop_player_server() {
    [ -n "$srv" ] || return 0
    kill "$srv" 2>/dev/null || true
    wait "$srv" 2>/dev/null || true
    srv=""
}

free_port() {
    /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
