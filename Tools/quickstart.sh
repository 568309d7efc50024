#!/usr/bin/env bash
# Installs the packages, builds the programs it runs, lays out an installation
# in Installation/, starts the stand-in master server and a dedicated game
# server in the background and the client in the foreground; when the client
# ends, so does the rest. Without a display it starts a virtual one, checks
# that the client comes up, takes a screenshot with the client's own key,
# prints its path and ends the client.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
master_port=5120
server_port=5122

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
  check_port "$master_port" VeltraneMaster || free=1
  check_port "$server_port" VeltraneServer || free=1
  return "$free"
}

# Ends the quick start, naming the stage that did not come in time.
fail() {
  echo "The quick start stopped: $1" >&2
  exit 1
}

# wait_for STAGE SECONDS COMMAND...: runs the command until it succeeds.
wait_for() {
  local stage="$1" seconds="$2"
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$stage did not happen within $seconds seconds."
    sleep 0.1
  done
}

# logged PID WHAT FILE TEXT [FROM]: the file holds the text (from byte FROM
# on); the program must still run meanwhile.
logged() {
  kill -0 "$1" 2>/dev/null || fail "$2 ended (see Installation/Logs/${3##*/})."
  tail -c +"${5:-1}" "$3" | grep -q "$4"
}

# Every program this script started, ended in the reverse order.
started=()
stop_all() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null || true
    wait "${started[i]}" 2>/dev/null || true
  done
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

check_ports
echo "Installing packages..."
bash "$root/Tools/install-packages.sh"
echo "Building Veltrane, VeltraneServer and VeltraneMaster..."
build="$(bash "$root/Tools/build.sh" Veltrane VeltraneServer VeltraneMaster | tail -n 1)"
# The build takes a while: look again before anything is replaced.
check_ports
echo "Laying out $root/Installation..."
bash "$root/Tools/install.sh" "$build" "$root/Installation"
cd "$root/Installation/Binaries"
accounts=../Config/VeltraneMaster.accounts
# The dedicated server's account hash, kept apart from the player's Account.cfg.
server_password=../Config/QuickStartServer.password

umask 077
# Earlier quick starts kept the server's account in Account.cfg, which is now the player's.
if [ ! -s "$server_password" ] && grep -qx 'pAccountName = Host' ../Config/Account.cfg 2>/dev/null; then
  sed -n 's/^pAccountPassword = //p' ../Config/Account.cfg > "$server_password"
  rm -f ../Config/Account.cfg
fi
if [ ! -s "$server_password" ] || [ ! -s "$accounts" ]; then
  echo "Creating the server's account..."
  # "//" starts a comment in settings files, so a hash holding it would be cut.
  while :; do
    rm -f "$accounts"
    password="$(head -c 18 /dev/urandom | base64)"
    hash="$(printf '%s\n' "$password" | ../Tools/VeltraneMaster --accounts-file="$accounts" --add-account=Host \
            | tail -n 1 | sed 's/^\[[0-9:]*\] //')"
    case "$hash" in *//*) ;; *) break ;; esac
  done
  printf '%s' "$hash" > "$server_password"
fi
umask 022

# Appended to, so that the output of earlier runs stays; only this run's is read.
master_log=../Logs/VeltraneMaster.out
from=$(( $(stat -c %s "$master_log" 2>/dev/null || echo 0) + 1 ))
echo "Starting the master server on 127.0.0.1:$master_port (output in Installation/Logs/VeltraneMaster.out)..."
../Tools/VeltraneMaster --accounts-file="$accounts" >>"$master_log" 2>&1 &
started+=($!)
wait_for "the master server's start" 10 \
  logged "$!" "the master server" "$master_log" "Listening on 127.0.0.1:$master_port." "$from"

server_log=../Logs/QuickStartServer.log
: > "$server_log"
echo "Starting the dedicated game server on port $server_port (log in Installation/Logs/QuickStartServer.log)..."
VELTRANE_ACCOUNT_PASSWORD="$(cat "$server_password")" ./VeltraneServer --run --no-update --port="$server_port" \
  --settings-file=QuickStartServer.cfg --account-name=Host >/dev/null 2>&1 &
started+=($!)
wait_for "the dedicated server's lobby" 60 logged "$!" "the dedicated server" "$server_log" "Lobby entered."

client_log=../Logs/Veltrane.log
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Starting the client on $DISPLAY (quitting it stops the servers)..."
  status=0
  ./Veltrane --no-update || status=$?
  exit "$status"
fi

echo "No display answers: starting a virtual one (1280 x 1024)..."
display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
started+=($!)
display_named() { [ -s "$display_file" ]; }
wait_for "the virtual display's start" 20 display_named
export DISPLAY=":$(head -n 1 "$display_file")"
rm -f "$display_file"
export ALSOFT_DRIVERS=null

mkdir -p ../ScreenShots
before="$(ls ../ScreenShots)"
: > "$client_log"
echo "Starting the client on $DISPLAY..."
./Veltrane --no-update >/dev/null 2>&1 &
client=$!
started+=("$client")
wait_for "the client's start" 120 logged "$client" "the client" "$client_log" "Complete."

echo "Taking a screenshot with Print Screen..."
new_screenshot() {
  shot="$(comm -13 <(printf '%s\n' "$before") <(ls ../ScreenShots) | grep '\.jpg$' | head -n 1)"
  [ -n "$shot" ]
}
xdotool key Print
wait_for "the client's screenshot" 30 new_screenshot
echo "Screenshot: $root/Installation/ScreenShots/$shot"

echo "Ending the client..."
kill -TERM "$client"
status=0
client_ended() { ! kill -0 "$client" 2>/dev/null; }
wait_for "the client's end" 30 client_ended
wait "$client" || status=$?
[ "$status" -eq 0 ] || fail "the client ended with status $status (see Installation/Logs/Veltrane.log)."
echo "The client ran and quit; the servers stop now."
