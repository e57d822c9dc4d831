#!/usr/bin/env bash
# The Debian package as a shop's technician uses it: made from the build, checked by lintian,
# desktop-file-validate and appstreamcli, installed with apt-get, the installed till started
# offscreen on a fresh home folder up to the login (its new home folder made from
# /usr/share/leergut), and purged again without leaving a file of it behind, the home folder
# untouched.
#
# Installing needs root and apt and runs only under scripts/test; otherwise the test says why
# and is skipped (exit code 77). The machine is left as it was: the package is purged and a
# German locale that the package generated is removed again, also when a check fails.
set -euo pipefail
src=$1 build=$2

skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ -n "${LEERGUT_TEST_RUN_DIR:-}" ] || skip "the package is installed only under scripts/test"
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
command -v apt-get >/dev/null && command -v dpkg-deb >/dev/null || skip "no apt on this machine"
for tool in lintian desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/setup --test installs it)"
done
if dpkg-query -W -f='${Status}' leergut 2>/dev/null | grep -q 'ok installed'; then
  skip "a leergut package is installed on this machine; the test would remove it"
fi

work=$(mktemp -d)
german_before=0
locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\{0,1\}8' && german_before=1
[ -f /etc/locale.gen ] && cp -p /etc/locale.gen "$work/locale.gen"
till=""
cleanup() {
  [ -n "$till" ] && kill "$till" 2>/dev/null || true
  if dpkg-query -W -f='${Status}' leergut 2>/dev/null | grep -q 'installed'; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q leergut >/dev/null 2>&1 || true
  fi
  if [ $german_before = 0 ] && [ -f "$work/locale.gen" ] && ! cmp -s "$work/locale.gen" /etc/locale.gen; then
    cat "$work/locale.gen" >/etc/locale.gen
    locale-gen >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

deb=$("$src/packaging/build-deb" "$build" "$work")
version=$(dpkg-deb -f "$deb" Version)
echo "package: $deb"
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ */  depends: /'

# No error and no warning that is not overridden with its reason.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" || fail "lintian (above)"
dpkg-deb -x "$deb" "$work/unpacked"
desktop-file-validate "$work/unpacked/usr/share/applications/leergut.desktop" \
  "$work/unpacked/usr/share/xsessions/leergut-kasse.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$work"/unpacked/usr/share/metainfo/*.xml || fail "appstreamcli"

DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install"; }
dpkg -L leergut >"$work/files"
[ "$(/usr/bin/leergut --version)" = "leergut $version" ] || fail "leergut --version"
command -v leergut-shared-database >/dev/null || fail "leergut-shared-database is not installed"
exec_line=$(sed -n 's/^Exec=//p' /usr/share/xsessions/leergut-kasse.desktop)
[ -x "$exec_line" ] || fail "the kiosk session's program $exec_line is missing"
locale -a | grep -qix 'de_DE\.utf-\{0,1\}8' || fail "de_DE.UTF-8 was not generated"
man -w leergut >/dev/null && man -w leergut-shared-database >/dev/null || fail "manual pages"

# The till on a fresh home folder up to the login: the login has made the business database.
# A mark in the installed language file shows that the home folder was made from
# /usr/share/leergut (the purge below removes the file with the package).
printf '; installiert\r\n' >>/usr/share/leergut/language/german.lng
home="$work/home"
LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 QT_QPA_PLATFORM=offscreen \
  /usr/bin/leergut --home "$home" >"$work/till.log" 2>&1 &
till=$!
for _ in $(seq 1 150); do
  [ -f "$home/data/db_source.posdb" ] && break
  kill -0 "$till" 2>/dev/null || { cat "$work/till.log" >&2; fail "the till ended before the login"; }
  sleep 0.2
done
[ -f "$home/data/db_source.posdb" ] || { cat "$work/till.log" >&2; fail "no login within 30 seconds"; }
sleep 1
kill -0 "$till" 2>/dev/null || { cat "$work/till.log" >&2; fail "the till ended at the login"; }
kill "$till"
wait "$till" 2>/dev/null || true
till=""
for f in data/config.ini data/protokol.posdb language/german.lng data/CDisplay.ini; do
  [ -f "$home/$f" ] || fail "the new home folder lacks $f"
done
cmp -s "$home/language/german.lng" /usr/share/leergut/language/german.lng ||
  fail "the home folder's language file is not the one of /usr/share/leergut"
[ -s "$work/till.log" ] && { echo "till printed:"; cat "$work/till.log"; }

DEBIAN_FRONTEND=noninteractive apt-get purge -y -q leergut >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get purge"; }
left=""
while IFS= read -r path; do
  [ -e "$path" ] && [ ! -d "$path" ] && left+=" $path"
done <"$work/files"
[ -d /usr/share/leergut ] && left+=" /usr/share/leergut"
[ -d /usr/libexec/leergut ] && left+=" /usr/libexec/leergut"
[ -z "$left" ] || fail "the purge left files behind:$left"
[ -f "$home/data/db_source.posdb" ] && [ -f "$home/data/config.ini" ] ||
  fail "the purge touched the home folder"
echo "ok: lintian, desktop-file-validate, appstreamcli, install, start up to the login, purge"
