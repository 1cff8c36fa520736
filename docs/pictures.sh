#!/usr/bin/env bash
# The pictures of the README's demo journey: builds the reader and its end-to-end tests (build/,
# the build of run.sh), runs the journey test once directly against the local service, keeps its
# screen dumps and copies those named below into docs/ as journey-<name>.png. Installs what is
# missing on a Debian 12 machine first.
#
#   docs/pictures.sh        KJ_JOBS sets the parallel build jobs (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build

# The journey's dumps shown in the README, in the journey's order.
pictures=(
    terms profile account main catalogue store box bought queue progress done downloaded
    cover one two entry goto zoomed panned flow mark exited directory channel item pictures
    user password changed card typed paid topped sms sms-done sms-topped continue again updated
    reopened
)

source tools/deps.sh
kj_install_deps

echo "== building the reader and the end-to-end tests into $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKJ_BENCH=OFF >/dev/null
cmake --build "$build" -j "${KJ_JOBS:-3}" --target kj_e2e_tests

dumps=$(mktemp -d)
trap 'rm -rf "$dumps"' EXIT
echo "== the journey, directly against the local service (about two minutes)"
QT_QPA_PLATFORM=offscreen KJ_KEEP_DUMPS=$dumps "$build/tests/e2e/kj_e2e_tests" \
    --gtest_filter='Modes/ReaderJourney.*/Direct' --gtest_brief=1

# Every picture is a whole 240x320 screen; a missing dump or another size stops before docs/
# changes.
python3 - "$dumps" "${pictures[@]}" <<'PY'
import os, struct, sys

folder = sys.argv[1]
for name in sys.argv[2:]:
    path = os.path.join(folder, name + ".png")
    if not os.path.exists(path):
        sys.exit("the journey left no dump named %s" % name)
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        sys.exit("%s is not a PNG" % path)
    size = struct.unpack(">II", head[16:24])
    if size != (240, 320):
        sys.exit("%s is %dx%d, not 240x320" % ((name,) + size))
PY

rm -f docs/journey-*.png
for name in "${pictures[@]}"; do
    cp "$dumps/$name.png" "docs/journey-$name.png"
done
echo "== ${#pictures[@]} pictures in docs/"
