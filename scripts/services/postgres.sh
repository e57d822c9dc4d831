# A throwaway PostgreSQL 15 cluster on 127.0.0.1 and an ODBC data source for it.
# Exports LEERGUT_TEST_ODBC_DSN, ODBCSYSINI and ODBCINI for the tests.
pg_bin=/usr/lib/postgresql/15/bin

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

start_postgres() {
  local dir="$LEERGUT_TEST_RUN_DIR/pg"
  mkdir -p "$dir"
  PG_PORT=$(free_port)
  PG_DIR=$dir
  local run=()
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres:postgres "$dir"
    run=(runuser -u postgres --)
  fi
  "${run[@]}" "$pg_bin/initdb" -D "$dir/data" --auth=trust -U postgres >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2; return 1; }
  "${run[@]}" "$pg_bin/pg_ctl" -D "$dir/data" -w -l "$dir/log" \
    -o "-k $dir -p $PG_PORT -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null || {
    cat "$dir/log" >&2; return 1; }
  "${run[@]}" "$pg_bin/createdb" -h 127.0.0.1 -p "$PG_PORT" -U postgres leergut
  local odbc="$LEERGUT_TEST_RUN_DIR/odbc"
  mkdir -p "$odbc"
  cp /etc/odbcinst.ini "$odbc/odbcinst.ini"
  cat >"$odbc/odbc.ini" <<INI
[leergut_test]
Driver=PostgreSQL Unicode
Servername=127.0.0.1
Port=$PG_PORT
Database=leergut
Username=postgres
INI
  export ODBCSYSINI="$odbc" ODBCINI="$odbc/odbc.ini"
  export LEERGUT_TEST_ODBC_DSN=leergut_test
  export LEERGUT_TEST_PG_PORT=$PG_PORT
}

stop_postgres() {
  local run=()
  [ "$(id -u)" -eq 0 ] && run=(runuser -u postgres --)
  "${run[@]}" "$pg_bin/pg_ctl" -D "$PG_DIR/data" -m fast stop >/dev/null 2>&1 || true
}
