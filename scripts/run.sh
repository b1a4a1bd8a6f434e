#!/usr/bin/env bash
# Installs what is needed, builds, starts the server with the demo account set, then the back office.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh Drovik_Wenb_Server Drovik_Wenb_Client shipped_files
BIN="$PWD/build/bin"
PORT="${PORT:-8014}"

"$BIN/Drovik_Wenb_Server" --demo --port "$PORT" &
SERVER_PID=$!
trap 'kill $SERVER_PID 2>/dev/null || true' EXIT
sleep 1
echo "The application server listens on port $PORT (account set 演示账套, operator admin with an empty password)."

# The back office finds its server in SysSetup.ini beside the program.
if [ ! -f "$BIN/SysSetup.ini" ]; then
  printf '[user]\nserver_name=127.0.0.1\nserver_port=%s\nSoftVer=2\n' "$PORT" > "$BIN/SysSetup.ini"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: the server keeps running (Ctrl+C ends it); start $BIN/Drovik_Wenb_Client on a desktop."
  wait $SERVER_PID
else
  "$BIN/Drovik_Wenb_Client"
fi
