#!/usr/bin/env bash
# The server program as an administrator starts and stops it: a refused --create leaves no folder, an
# account set may have a Chinese name, SIGHUP reopens the log (after logrotate moved it) and the server
# goes on, SIGTERM ends it cleanly, and a log that is a symlink stops the start.
#   server_program_test.sh SERVER CASE
set -uo pipefail
server="$1"
case_name="$2"
work="$(mktemp -d)"
trap 'kill "${pid:-}" 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAILED: $*"; exit 1; }

start_server() {
    "$server" --data "$work/d" --bind 127.0.0.1 --port 0 >"$work/out.txt" 2>&1 &
    pid=$!
    for _ in $(seq 1 100); do
        grep -q "listening on" "$work/out.txt" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

case "$case_name" in
refused_create_leaves_no_folder)
    "$server" --data "$work/d" --create '../x' >"$work/out.txt" 2>&1 && fail "../x was accepted"
    grep -q "账套名称只能由" "$work/out.txt" || fail "no Chinese reason: $(cat "$work/out.txt")"
    [ ! -e "$work/d" ] || fail "the refused start left $work/d behind"
    [ ! -e "$work/x.db" ] || fail "a file was made outside the data folder"
    ;;
chinese_account_set_name)
    "$server" --data "$work/d" --create '分店A' >"$work/out.txt" 2>&1 || fail "$(cat "$work/out.txt")"
    grep -q "账套 分店A 已在" "$work/out.txt" || fail "$(cat "$work/out.txt")"
    ;;
sighup_reopens_the_log_and_sigterm_stops)
    "$server" --data "$work/d" --create shop >/dev/null 2>&1 || fail "create"
    start_server || fail "start: $(cat "$work/out.txt")"
    mv "$work/d/server.log" "$work/d/server.log.1"
    kill -HUP "$pid"
    for _ in $(seq 1 40); do [ -s "$work/d/server.log" ] && break; sleep 0.05; done
    kill -0 "$pid" 2>/dev/null || fail "SIGHUP ended the server"
    grep -q "log reopened (SIGHUP)" "$work/d/server.log" || fail "no new log after SIGHUP"
    kill -TERM "$pid"
    wait "$pid"
    status=$?
    pid=
    [ "$status" -eq 0 ] || fail "SIGTERM ended with $status"
    tail -1 "$work/d/server.log" | grep -q "stopped" || fail "no stopped line: $(tail -2 "$work/d/server.log")"
    ;;
log_symlink_stops_the_start)
    "$server" --data "$work/d" --create shop >/dev/null 2>&1 || fail "create"
    rm -f "$work/d/server.log"
    ln -s "$work/elsewhere.log" "$work/d/server.log"
    "$server" --data "$work/d" --bind 127.0.0.1 --port 0 >"$work/out.txt" 2>&1 && fail "started through a symlinked log"
    [ ! -e "$work/elsewhere.log" ] || fail "wrote through the link"
    grep -q "符号链接" "$work/out.txt" || fail "no Chinese reason: $(cat "$work/out.txt")"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "passed"
