# Shared by the end-to-end scripts that need the services a production set-up runs beside
# tarvona-server, each of its own in $work, on a free loopback port, checked to be the process
# started here (another run's server may hold a port for a moment) and added to "pids" so that
# the caller's EXIT trap ends it. Source lib/server.sh (free_port) first; the caller's "fail"
# reports a failure.
#   start_redis:   a redis-server without persistence; sets redis_port and redis_pid.
#   start_mariadb: a MariaDB server whose root logs in without a password from loopback
#                  (a throw-away data folder); sets mariadb_port and mariadb_pid.
#   mariadb_root SQL...: runs SQL as that root.
#   start_nginx CONF PORT: nginx with its own prefix $work/nginx and main configuration CONF
#                  (which says "daemon off" and "pid $work/nginx/nginx.pid"); sets nginx_pid and
#                  returns once it answers on PORT.

start_redis() {
    redis_port=$(free_port)
    redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$work" --save '' --appendonly no > "$work/redis.log" 2>&1 &
    redis_pid=$!
    pids+=("$redis_pid")
    for _ in $(seq 100); do
        redis-cli -p "$redis_port" INFO server 2>/dev/null | grep -q "process_id:$redis_pid" && return 0
        sleep 0.05
    done
    fail "redis-server did not start"
}

mariadb_root() {
    mariadb --no-defaults --protocol=tcp -h 127.0.0.1 -P "$mariadb_port" -u root --batch --skip-column-names "$@"
}

start_mariadb() {
    local dir="$work/mariadb" user
    user=$(id -un)
    mkdir -p "$dir/tmp"
    mariadb-install-db --no-defaults --datadir="$dir/data" --user="$user" --auth-root-authentication-method=normal \
        --skip-test-db --innodb-log-file-size=8M --tmpdir="$dir/tmp" > "$dir/install.log" 2>&1 ||
        fail "mariadb-install-db failed: $(tail -5 "$dir/install.log")"
    for _ in 1 2 3; do
        mariadb_port=$(free_port)
        mariadbd --no-defaults --datadir="$dir/data" --port="$mariadb_port" --bind-address=127.0.0.1 \
            --socket="$dir/sock" --pid-file="$dir/pid" --user="$user" --tmpdir="$dir/tmp" --skip-log-bin \
            --skip-name-resolve --innodb-log-file-size=8M --innodb-buffer-pool-size=24M \
            --innodb-flush-log-at-trx-commit=2 >> "$dir/server.log" 2>&1 &
        mariadb_pid=$!
        pids+=("$mariadb_pid")
        for _ in $(seq 300); do
            kill -0 "$mariadb_pid" 2>/dev/null || break  # the port was taken: another one
            # Only our own data folder says that the server answering is ours.
            [ "$(mariadb_root -e 'SELECT @@datadir' 2>/dev/null)" = "$dir/data/" ] && return 0
            sleep 0.1
        done
        kill "$mariadb_pid" 2>/dev/null || true
        wait "$mariadb_pid" 2>/dev/null || true
    done
    fail "mariadbd did not start: $(tail -5 "$dir/server.log")"
}

start_nginx() {
    nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
    "$nginx_bin" -t -p "$work/nginx" -c "$1" -e "$work/nginx/error.log" > "$work/nginx/check.log" 2>&1 ||
        fail "nginx refuses its configuration: $(cat "$work/nginx/check.log")"
    "$nginx_bin" -p "$work/nginx" -c "$1" -e "$work/nginx/error.log" > "$work/nginx/out.log" 2>&1 &
    nginx_pid=$!
    pids+=("$nginx_pid")
    for _ in $(seq 100); do
        # Ours once its pid file names it, and serving once the port answers.
        [ "$(cat "$work/nginx/nginx.pid" 2>/dev/null)" = "$nginx_pid" ] &&
            curl -s -o /dev/null "http://127.0.0.1:$2/health" && return 0
        kill -0 "$nginx_pid" 2>/dev/null || break
        sleep 0.05
    done
    fail "nginx did not start: $(tail -5 "$work/nginx/error.log")"
}
