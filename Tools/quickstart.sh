#!/usr/bin/env bash
# Installs the packages, builds the two programs it runs, lays out an
# installation in Installation/ and starts the stand-in master server and a
# dedicated game server on this machine. Ctrl-C ends both.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Fails with a line naming the port and its holder when a program listens on it.
check_port() {
  local port="$1" program="$2" holder=""
  if command -v ss >/dev/null; then
    local listening
    listening="$(ss -Hltnp "sport = :$port" 2>/dev/null || true)"
    [ -n "$listening" ] || return 0
    holder="$(sed -n 's/.*users:(("\([^"]*\)",pid=\([0-9]*\).*/\1 (pid \2)/p' <<<"$listening" | head -n 1)"
  elif ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    return 0
  fi
  echo "Port $port, which $program needs, is already taken by ${holder:-another program}." \
       "Stop it before the quick start." >&2
  return 1
}

check_ports() {
  local free=0
  check_port 5120 VeltraneMaster || free=1
  check_port 5121 VeltraneServer || free=1
  return "$free"
}

check_ports
echo "Installing packages..."
bash "$root/Tools/install-packages.sh"
echo "Building VeltraneServer and VeltraneMaster..."
build="$(bash "$root/Tools/build.sh" VeltraneServer VeltraneMaster | tail -n 1)"
# The build takes a while: look again before anything is replaced.
check_ports
echo "Laying out $root/Installation..."
bash "$root/Tools/install.sh" "$build" "$root/Installation"
cd "$root/Installation/Binaries"
accounts=../Config/VeltraneMaster.accounts

# The server logs in with an account of its own; its password hash is kept in
# Account.cfg, readable by the owner only.
if [ ! -s ../Config/Account.cfg ] || [ ! -s "$accounts" ]; then
  echo "Creating the server's account..."
  umask 077
  # "//" starts a comment in settings files, so a hash holding it would be cut.
  while :; do
    rm -f "$accounts"
    password="$(head -c 18 /dev/urandom | base64)"
    hash="$(printf '%s\n' "$password" | ../Tools/VeltraneMaster --accounts-file="$accounts" --add-account=Host \
            | tail -n 1 | sed 's/^\[[0-9:]*\] //')"
    case "$hash" in *//*) ;; *) break ;; esac
  done
  printf 'pAccountName = Host\npAccountPassword = %s\n' "$hash" > ../Config/Account.cfg
  umask 022
fi

# Appended to, so that the output of earlier runs stays; only this run's is read.
master_log=../Logs/VeltraneMaster.out
from=$(( $(stat -c %s "$master_log" 2>/dev/null || echo 0) + 1 ))
echo "Starting the master server (output in Installation/Logs/VeltraneMaster.out)..."
../Tools/VeltraneMaster --accounts-file="$accounts" >>"$master_log" 2>&1 &
master=$!
trap 'kill "$master" 2>/dev/null && wait "$master" 2>/dev/null || true' EXIT INT TERM
for _ in $(seq 100); do
  tail -c +"$from" "$master_log" | grep -q "Listening on 127.0.0.1:5120." && break
  kill -0 "$master" 2>/dev/null || { tail -c +"$from" "$master_log"; exit 1; }
  sleep 0.1
done

echo "Starting the game server on port 5121 (Ctrl-C stops both)..."
./VeltraneServer --run --no-update
