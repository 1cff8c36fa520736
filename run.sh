#!/usr/bin/env bash
# Builds the reader and runs it against the local service and the WAP gateway: in a window when a
# display exists, otherwise on Qt's VNC platform on a loopback port. Installs what is missing on a
# Debian 12 machine first.
#
#   ./run.sh           the device (build/device) and the service's accounts
#                      (build/service-accounts.json) are kept between runs, so a second run skips
#                      the terms screen and logs in by itself
#   ./run.sh --fresh   starts on an empty device with no accounts
#   ./run.sh --update  puts the demo's update package (the program files of this build marked
#                      as the next version, signed) in the program directory's install folder,
#                      so the launcher applies it before it becomes the reader
#
# Environment: KJ_VNC_PORT (first VNC port tried, default 5900), KJ_INPUT_SCRIPT (steps fed to the
# reader, see platform/ScriptRunner.h), KJ_OPEN_ISSUE (a magazine file the reader opens at the
# start: a path, or the name of a demo issue on the card such as HearthNo.1.tpub),
# QT_QPA_PLATFORM (when set, used as it is), KJ_JOBS.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
build=build
dist=$build/dist
device=$build/device

fresh=""
update=""
for arg in "$@"; do
    case $arg in
    --fresh) fresh=1 ;;
    --update) update=1 ;;
    *) echo "usage: $0 [--fresh] [--update]" >&2; exit 2 ;;
    esac
done

source tools/deps.sh
kj_install_deps

echo "== building the reader into $dist"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKJ_BENCH=OFF >/dev/null
cmake --build "$build" -j "${KJ_JOBS:-6}" --target kjreader tulve kj_loopbind kj_demo_issues \
    kj_demo_update kj_update_key
if [ -n "$update" ]; then
    mkdir -p "$dist/install"
    cp "$dist/demo/linuxupdate.tar.gz" "$dist/install/linuxupdate.tar.gz"
    echo "== the demo update package waits in $dist/install (version $(cat "$dist/version") now)"
fi

accounts=$build/service-accounts.json
[ -z "$fresh" ] || rm -rf "$device" "$accounts"
mkdir -p "$device/mmc/mmca1" # a memory card is in the phone
# The SMS centre's folders, at the device's default places (platform/ZSMSSession.h).
mkdir -p "$device/sms/outbox" "$device/sms/inbox"
# The demo issues on the card, so that one can be read before the bookcase exists.
cp "$dist"/demo/*.tpub "$device/mmc/mmca1/"
if [ -n "${KJ_OPEN_ISSUE:-}" ]; then
    if [ -f "$device/mmc/mmca1/$KJ_OPEN_ISSUE" ]; then
        KJ_OPEN_ISSUE=$device/mmc/mmca1/$KJ_OPEN_ISSUE
    fi
    export KJ_OPEN_ISSUE=$(realpath "$KJ_OPEN_ISSUE")
fi

# The local service with the gateway in front, on the first free 127.0.0.N, also playing the SMS
# centre on the device's folders; it ends with this script (which becomes the reader).
echo "== starting the local service and the WAP gateway"
service_out=$build/service.out
ready=""
for n in $(seq 2 60); do
    python3 tools/service --addr "127.0.0.$n" --content data/demo/service \
        --accounts "$accounts" --log "$build/service-requests.log" --gateway --address-files "$dist/icon" \
        --sms-outbox "$device/sms/outbox" --sms-inbox "$device/sms/inbox" \
        --sms-script data/demo/sms-answers.txt \
        --parent-pid $$ >"$service_out" 2>"$build/service.err" &
    service=$!
    for _ in $(seq 1 200); do
        if grep -q '^ready' "$service_out"; then
            ready=1
            break
        fi
        kill -0 "$service" 2>/dev/null || break
        sleep 0.1
    done
    [ -z "$ready" ] || break
    status=0
    kill -0 "$service" 2>/dev/null && { kill "$service"; status=1; }
    wait "$service" || status=$?
    # 3: a port of that address is taken, 4: the gateway could not listen there.
    if [ "$status" -ne 3 ] && [ "$status" -ne 4 ]; then
        echo "the local service did not start (status $status):" >&2
        cat "$build/service.err" >&2
        exit 1
    fi
done
if [ -z "$ready" ]; then
    echo "no free loopback address for the local service" >&2
    exit 1
fi
echo "$(grep '^ready' "$service_out")"
echo "   address files in $dist/icon; request log (also of each SMS) in $build/service-requests.log"

free_port() {
    python3 - "$1" <<'PY'
import socket, sys
port = int(sys.argv[1])
for p in range(port, port + 20):
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", p))
        except OSError:
            continue
        print(p)
        break
PY
}

export KJ_DEVICE_ROOT=$root/$device
if [ -n "${QT_QPA_PLATFORM:-}" ]; then
    echo "== starting the reader on the Qt platform $QT_QPA_PLATFORM"
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "== starting the reader in a window (arrow keys and Return are the phone keys, F1 and F2 the soft keys, the mouse is the pen)"
else
    port=$(free_port "${KJ_VNC_PORT:-5900}")
    if [ -z "$port" ]; then
        echo "no free VNC port from ${KJ_VNC_PORT:-5900}" >&2
        exit 1
    fi
    export QT_QPA_PLATFORM="vnc:size=240x320:port=$port"
    # Qt's VNC server listens on every address; this keeps it on loopback.
    export LD_PRELOAD="$root/$build/tools/loopbind/libkj_loopbind.so${LD_PRELOAD:+:$LD_PRELOAD}"
    echo "== no display: the reader's screen is served by VNC on 127.0.0.1:$port (loopback only)"
    echo "   connect on this machine:  vncviewer 127.0.0.1::$port"
    echo "   from another machine:     ssh -L $port:127.0.0.1:$port <this machine>, then vncviewer 127.0.0.1::$port"
    echo "   arrow keys and Return are the phone keys, F1 and F2 the soft keys, the mouse is the pen;"
    echo "   Ctrl-C ends the reader"
fi
echo "   device root $KJ_DEVICE_ROOT"
echo "   demo issues on the card: $(cd "$device/mmc/mmca1" && ls -- *.tpub | tr '\n' ' ')"
[ -z "${KJ_OPEN_ISSUE:-}" ] || echo "   opening $KJ_OPEN_ISSUE"
# The launcher applies a pending update of the program directory and becomes the reader.
exec "$dist/tulve"
