#!/usr/bin/env bash
# Installs the packages, builds the tree, lays out an installation in
# Installation/ and starts the stand-in master server and a dedicated game
# server on this machine. Ctrl-C ends both.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/Tools/install-packages.sh"
build="$(bash "$root/Tools/build.sh" | tail -n 1)"
bash "$root/Tools/install.sh" "$build" "$root/Installation"
cd "$root/Installation/Binaries"
accounts=../Config/VeltraneMaster.accounts

# The server logs in with an account of its own; its password hash is kept in
# Account.cfg, readable by the owner only.
if [ ! -s ../Config/Account.cfg ] || [ ! -s "$accounts" ]; then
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

master_log=../Logs/VeltraneMaster.out
../Tools/VeltraneMaster --accounts-file="$accounts" >"$master_log" 2>&1 &
master=$!
trap 'kill "$master" 2>/dev/null || true' EXIT INT TERM
for _ in $(seq 100); do
  grep -q "Listening on 127.0.0.1:5120." "$master_log" 2>/dev/null && break
  kill -0 "$master" 2>/dev/null || { cat "$master_log"; exit 1; }
  sleep 0.1
done

./VeltraneServer --run --no-update
