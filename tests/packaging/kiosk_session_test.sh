#!/usr/bin/env bash
# The kiosk session script with a stand-in for the till that ends as told: the till is started
# again after a crash or an error, the session ends when the till is closed on purpose, a till
# that keeps failing at once ends the session, and the till always runs in German.
set -euo pipefail
session="$1/packaging/kiosk-session"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/till" <<'STUB'
#!/bin/sh
# Ends the way the next line of plan says: crash, error, nodisplay or close.
dir=$(dirname "$0")
n=$(($(cat "$dir/count" 2>/dev/null || echo 0) + 1))
echo "$n" >"$dir/count"
echo "$LANG $LC_ALL $*" >>"$dir/starts"
case "$(sed -n "${n}p" "$dir/plan")" in
  crash) kill -SEGV $$ ;;
  error) exit 1 ;;
  nodisplay) exit 2 ;;
  *) exit 0 ;;
esac
STUB
chmod +x "$work/till"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# plan (one way of ending per line), expected exit status of the session, expected starts
check() {
  rm -f "$work/count" "$work/starts"
  # shellcheck disable=SC2086 # one way of ending per word
  printf '%s\n' $1 >"$work/plan"
  local status=0
  LEERGUT_PROGRAM="$work/till" LEERGUT_RESTART_PAUSE=0 LANG=C LC_ALL=C \
    timeout 60 "$session" --home /srv/kasse 2>"$work/err" || status=$?
  [ "$status" = "$2" ] || fail "plan '$1': session ended with $status, expected $2"
  local starts
  starts=$(wc -l <"$work/starts")
  [ "$starts" = "$3" ] || fail "plan '$1': $starts starts, expected $3"
  grep -vqx 'de_DE.UTF-8 de_DE.UTF-8 --home /srv/kasse' "$work/starts" &&
    fail "plan '$1': the till was not started in German with its arguments: $(cat "$work/starts")"
  echo "ok: plan '$1' -> status $status after $starts starts"
}

check "close" 0 1
check "crash error close" 0 3
check "crash crash crash crash crash close" 1 5
check "nodisplay" 2 1
