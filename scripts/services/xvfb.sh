# An X display without a window manager (Xvfb), as in the kiosk session, for the tests that
# check how the till's windows behave there. Exports LEERGUT_TEST_X_DISPLAY (":N").

start_xvfb() {
  local dir="$LEERGUT_TEST_RUN_DIR/xvfb"
  mkdir -p "$dir"
  # Xvfb picks a free display number itself and writes it to the descriptor once it is ready.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" >"$dir/log" 2>&1 &
  XVFB_PID=$!
  local _
  for _ in $(seq 1 100); do
    [ -s "$dir/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || { cat "$dir/log" >&2; return 1; }
    sleep 0.1
  done
  [ -s "$dir/display" ] || { cat "$dir/log" >&2; return 1; }
  LEERGUT_TEST_X_DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
  export LEERGUT_TEST_X_DISPLAY
}

stop_xvfb() {
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
}
