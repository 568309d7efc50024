#!/usr/bin/env bash
# Installs the packages, builds the programs it runs, lays out an installation
# in Installation/, starts the stand-in master server and a dedicated game
# server in the background and the client in the foreground; when the client
# ends, so does the rest. Without a display it starts a virtual one, checks
# that the client comes up, presses S for single player, waits until the
# local server the client starts has taken the player into its lobby, takes
# a screenshot there with the client's own key, prints its path, clicks Ready,
# which starts the game, takes a second screenshot once the client shows the
# world screen and closes the client with
# SIGTERM, as a desktop does: the client leaves its game, so the local server
# ends by itself.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
master_port=5120
server_port=5122
# The local server the client starts for single player ("gServerPort").
local_port=5121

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
  check_port "$local_port" "the client's local VeltraneServer" || free=1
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
# It says in one line what it installs, if anything.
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
dedicated=$!
wait_for "the dedicated server's lobby" 60 logged "$dedicated" "the dedicated server" "$server_log" "Lobby entered."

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
local_log=../Logs/VeltraneServer.log
local_from=$(( $(stat -c %s "$local_log" 2>/dev/null || echo 0) + 1 ))
echo "Starting the client on $DISPLAY..."
./Veltrane --no-update >/dev/null 2>&1 &
client=$!
started+=("$client")
wait_for "the client's start" 120 logged "$client" "the client" "$client_log" "Complete."

echo "Pressing S for single player (the local server's log is Installation/Logs/VeltraneServer.log)..."
# The curtain may still lie over the main menu: S again until the server starts.
single_player() {
  logged "$client" "the client" "$client_log" "Complete." || return 1
  tail -c +"$local_from" "$local_log" 2>/dev/null | grep -q "Using port $local_port" && return 0
  xdotool key s
  sleep 0.5
  return 1
}
wait_for "the local server's start" 60 single_player
joined() {
  tail -c +"$local_from" "$local_log" | grep -q "Lobby entered." &&
    logged "$client" "the client" "$local_log" "Commander is an administrator." "$local_from"
}
wait_for "the local game's join" 60 joined
echo "The local server took the player in; the client shows its lobby."

echo "Taking a screenshot of the lobby with Print Screen..."
new_screenshot() {
  shot="$(comm -13 <(printf '%s\n' "$before") <(ls ../ScreenShots) | grep '\.jpg$' | head -n 1)"
  [ -n "$shot" ]
}
# The lobby fades in over the main menu as the curtain lifts off the menus,
# over the first few dozen frames, which a software renderer on a busy
# machine draws slowly: the client logs when the curtain is gone, and the
# lobby's own fade takes a moment more.
menus_revealed() { logged "$client" "the client" "$client_log" "Curtain lifted."; }
wait_for "the curtain's lift off the menus" 120 menus_revealed
sleep 3
xdotool key Print
wait_for "the client's screenshot" 30 new_screenshot
echo "Screenshot: $root/Installation/ScreenShots/$shot"

echo "Clicking Ready in the lobby..."
# The lobby, 615 x 425, stands in the middle of the screen and 30 below it;
# Ready is 120 x 20 at (360, 395) inside it.
xdotool mousemove 752 734 click 1
game_started() { logged "$client" "the client" "$local_log" "World created and entered." "$local_from"; }
wait_for "the game's start" 60 game_started
echo "The local server started the game; the client receives the world."
world_shown() { logged "$client" "the client" "$client_log" "World entered."; }
wait_for "the world screen" 120 world_shown
echo "The client shows the world screen."
# The curtain lifts off the world over its first frames, which a software
# renderer draws slowly; the client logs when the world is seen whole.
world_revealed() {
  kill -0 "$client" 2>/dev/null || fail "the client ended (see Installation/Logs/${client_log##*/})."
  sed -n '/World entered\./,$p' "$client_log" | grep -q "Curtain lifted\."
}
wait_for "the curtain's lift off the world" 120 world_revealed
before="$(ls ../ScreenShots)"
xdotool key Print
wait_for "the client's screenshot of the game's start" 30 new_screenshot
echo "Screenshot of the game's start: $root/Installation/ScreenShots/$shot"

echo "Closing the client's window..."
kill -TERM "$client"
status=0
client_ended() { ! kill -0 "$client" 2>/dev/null; }
wait_for "the client's end" 30 client_ended
wait "$client" || status=$?
[ "$status" -eq 0 ] || fail "the client ended with status $status (see Installation/Logs/Veltrane.log)."
# The client's local servers, the dedicated one aside.
local_servers() {
  local pid program
  program="$(readlink -f ./VeltraneServer)"
  for pid in $(pgrep -x VeltraneServer || true); do
    [ "$pid" != "$dedicated" ] && [ "$(readlink -f "/proc/$pid/exe" 2>/dev/null)" = "$program" ] && echo "$pid"
  done
  return 0
}
local_server_ended() { [ -z "$(local_servers)" ]; }
# The client told it that its host left the game, so it does not keep his seat.
wait_for "the local server's end" 10 local_server_ended
kill -0 "$dedicated" 2>/dev/null || fail "the dedicated server ended (see Installation/Logs/QuickStartServer.log)."
echo "The client ran and quit, and the local server has ended; the dedicated server stops now."
