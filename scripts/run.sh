#!/usr/bin/env bash
# Installs what is needed, builds, starts the server with the demo account set, then the back office.
#   --till   also starts the till (DkWenb_POS) beside the back office
set -euo pipefail
cd "$(dirname "$0")/.."
TILL=0
for arg in "$@"; do
  case "$arg" in
    --till) TILL=1 ;;
    *) echo "unknown option: $arg (known: --till)" >&2; exit 2 ;;
  esac
done
bash scripts/deps.sh
TARGETS="Drovik_Wenb_Server Drovik_Wenb_Client shipped_files"
if [ "$TILL" = 1 ]; then TARGETS="$TARGETS DkWenb_POS"; fi
bash scripts/build.sh $TARGETS
BIN="$PWD/build/bin"
PORT="${PORT:-8014}"

# On this machine only: the shipped authentication password must not be reachable from the network.
"$BIN/Drovik_Wenb_Server" --demo --bind 127.0.0.1 --port "$PORT" &
SERVER_PID=$!
trap 'kill $SERVER_PID 2>/dev/null || true' EXIT
sleep 1
echo "The application server listens on port $PORT (account set 演示账套, operator admin with an empty password)."

# The back office finds its server in SysSetup.ini beside the program, the till ([Server]) too.
if [ ! -f "$BIN/SysSetup.ini" ]; then
  printf '[user]\nserver_name=127.0.0.1\nserver_port=%s\nSoftVer=2\n' "$PORT" > "$BIN/SysSetup.ini"
fi
if ! grep -qi '^\[Server\]' "$BIN/SysSetup.ini"; then
  printf '\n[Server]\nS_Name=127.0.0.1\nS_Port=%s\n' "$PORT" >> "$BIN/SysSetup.ini"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: the server keeps running (Ctrl+C ends it); start $BIN/Drovik_Wenb_Client on a desktop."
  wait $SERVER_PID
else
  if [ "$TILL" = 1 ]; then
    "$BIN/DkWenb_POS" &
    TILL_PID=$!
    trap 'kill $TILL_PID $SERVER_PID 2>/dev/null || true' EXIT
  fi
  "$BIN/Drovik_Wenb_Client"
  if [ "$TILL" = 1 ]; then wait "$TILL_PID" || true; fi
fi
