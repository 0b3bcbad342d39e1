#!/usr/bin/env bash
# A throw-away PostgreSQL server for the connection tests, from Debian's own
# binaries: its cluster lives in a fresh temporary folder, it listens only on
# 127.0.0.1 at a free port, and its socket stays in that folder.
#
#   pg_test_server.sh start STATE   starts it and writes STATE (shell lines
#                                   the tests read: folder, port, user,
#                                   password file, psql)
#   pg_test_server.sh stop STATE    stops it and removes the folder; nothing
#                                   when STATE is missing
#
# As root the server runs as the postgres user, which initdb insists on.
set -euo pipefail

action=${1:-}
state=${2:-}
if [ -z "$action" ] || [ -z "$state" ]; then
  echo "usage: $0 start|stop STATE" >&2
  exit 2
fi

as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_server() {
  [ -f "$state" ] || return 0
  # shellcheck disable=SC1090
  source "$state"
  if [ -n "${PG_BIN:-}" ] && [ -d "${PG_DIR:-}/data" ]; then
    as_server_user "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  case "${PG_DIR:-}" in
    /tmp/vorlan-pg.*) rm -rf -- "$PG_DIR" ;;
  esac
  rm -f -- "$state"
}

case "$action" in
  stop)
    stop_server
    ;;
  start)
    stop_server
    bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
      echo "PostgreSQL server binaries are not installed (Debian package postgresql)" >&2
      exit 1
    fi
    dir=$(mktemp -d /tmp/vorlan-pg.XXXXXX)
    chmod 700 "$dir"
    # A password made for this run only; the tests read it from a file
    # that only the owner can read.
    head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' >"$dir/password"
    chmod 600 "$dir/password"
    if [ "$(id -u)" -eq 0 ]; then
      chown postgres "$dir" "$dir/password"
    fi
    port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    as_server_user "$bin/initdb" -D "$dir/data" -U vorlan --pwfile="$dir/password" \
      -A scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
    as_server_user "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories=$dir -c fsync=off" start >/dev/null
    {
      echo "PG_BIN=$bin"
      echo "PG_DIR=$dir"
      echo "PG_PORT=$port"
      echo "PG_USER=vorlan"
      echo "PG_PASSWORD_FILE=$dir/password"
    } >"$state"
    ;;
  *)
    echo "usage: $0 start|stop STATE" >&2
    exit 2
    ;;
esac
