# A throwaway CUPS daemon on 127.0.0.1 with two raw queues whose devices are network printers
# emulated on loopback: the socket backend talks to a socat listener that appends every byte
# it receives to a file. "bon1" stands for a receipt printer; "seite1" for a page printer,
# whose file receives the PDF documents Qt's print support sends, unfiltered.
# Exports CUPS_SERVER, LEERGUT_TEST_CUPS_QUEUE, LEERGUT_TEST_CUPS_OUT,
# LEERGUT_TEST_CUPS_PAGE_QUEUE and LEERGUT_TEST_CUPS_PAGE_OUT for the tests.
# Relies on free_port from postgres.sh (or defines its own).

if ! declare -F free_port >/dev/null; then
  free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
  }
fi

start_cups() {
  local dir="$LEERGUT_TEST_RUN_DIR/cups"
  mkdir -p "$dir"/{conf,spool,cache,state,log,out,tmp}
  chmod 0755 "$dir" "$dir"/{conf,cache,state,log,out}
  chmod 0710 "$dir/spool"
  chmod 1777 "$dir/tmp"
  CUPS_DIR=$dir
  CUPS_PORT=$(free_port)
  CUPS_PRINTER_PORT=$(free_port)
  CUPS_PAGE_PORT=$(free_port)
  local out="$dir/out/bon1.prn"
  local pages="$dir/out/seite1.pdf"
  : >"$out"
  : >"$pages"
  chmod 0666 "$out" "$pages"

  cat >"$dir/conf/cupsd.conf" <<CONF
Listen 127.0.0.1:$CUPS_PORT
Browsing Off
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
LogLevel warn
MaxLogSize 0
<Location />
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Location /admin>
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  local user=lp group=lp
  [ "$(id -u)" -ne 0 ] && user=$(id -un) && group=$(id -gn)
  cat >"$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User $user
Group $group
SystemGroup root
CONF
  if [ "$(id -u)" -eq 0 ]; then
    chown "$user:$group" "$dir"/{cache,state,spool,log}
  fi

  socat -u "TCP-LISTEN:$CUPS_PRINTER_PORT,bind=127.0.0.1,reuseaddr,fork" \
    "OPEN:$out,creat,append" >"$dir/log/socat.log" 2>&1 &
  CUPS_SOCAT_PID=$!
  socat -u "TCP-LISTEN:$CUPS_PAGE_PORT,bind=127.0.0.1,reuseaddr,fork" \
    "OPEN:$pages,creat,append" >"$dir/log/socat-seite1.log" 2>&1 &
  CUPS_PAGE_SOCAT_PID=$!

  /usr/sbin/cupsd -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" -f \
    >"$dir/log/cupsd.out" 2>&1 &
  CUPS_PID=$!
  export CUPS_SERVER="127.0.0.1:$CUPS_PORT"

  # Wait (at most 20 s) until the scheduler answers.
  local i
  for i in $(seq 1 100); do
    lpstat -r >/dev/null 2>&1 && break
    if ! kill -0 "$CUPS_PID" 2>/dev/null; then
      cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null
      return 1
    fi
    sleep 0.2
  done
  if ! lpstat -r >/dev/null 2>&1; then
    echo "cupsd did not answer on $CUPS_SERVER" >&2
    cat "$dir/log/error_log" >&2 2>/dev/null
    return 1
  fi
  # Raw queues are deprecated in CUPS 2.4 but still work; the warning is expected.
  lpadmin -p bon1 -E -v "socket://127.0.0.1:$CUPS_PRINTER_PORT" -m raw >/dev/null 2>&1 || {
    echo "lpadmin could not create the queue bon1" >&2
    cat "$dir/log/error_log" >&2 2>/dev/null
    return 1
  }
  lpadmin -p seite1 -E -v "socket://127.0.0.1:$CUPS_PAGE_PORT" -m raw >/dev/null 2>&1 || {
    echo "lpadmin could not create the queue seite1" >&2
    cat "$dir/log/error_log" >&2 2>/dev/null
    return 1
  }
  export LEERGUT_TEST_CUPS_QUEUE=bon1
  export LEERGUT_TEST_CUPS_OUT="$out"
  export LEERGUT_TEST_CUPS_PAGE_QUEUE=seite1
  export LEERGUT_TEST_CUPS_PAGE_OUT="$pages"
}

stop_cups() {
  [ -n "${CUPS_PID:-}" ] && kill "$CUPS_PID" 2>/dev/null && wait "$CUPS_PID" 2>/dev/null
  [ -n "${CUPS_SOCAT_PID:-}" ] && kill "$CUPS_SOCAT_PID" 2>/dev/null && wait "$CUPS_SOCAT_PID" 2>/dev/null
  [ -n "${CUPS_PAGE_SOCAT_PID:-}" ] && kill "$CUPS_PAGE_SOCAT_PID" 2>/dev/null &&
    wait "$CUPS_PAGE_SOCAT_PID" 2>/dev/null
  return 0
}
