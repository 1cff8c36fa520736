#!/usr/bin/env bash
# The user's figures: builds the reader and the benchmarks optimised (Release, build/release),
# runs them one after another on this machine and prints one table of the reader against what
# it is measured by. Installs what is missing on a Debian 12 machine first.
#
#   bench/figures.sh        KJ_JOBS sets the parallel build jobs (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
out=$build/figures
source tools/deps.sh
kj_install_deps

echo "== building the reader and the benchmarks into $build (Release)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKJ_BENCH=ON >/dev/null
cmake --build "$build" -j "${KJ_JOBS:-3}" --target kjreader kj_bench_page kj_bench_stream \
    kj_bench_program
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen

run() {
    local name=$1
    shift
    echo "== $name"
    "$build/bench/$name" --benchmark_format=console --benchmark_out_format=json \
        --benchmark_out="$out/$name.json" "$@" >"$out/$name.txt" 2>&1
}
run kj_bench_page --benchmark_min_time=2
run kj_bench_stream
run kj_bench_program

python3 - "$out" <<'PY'
import json, os, sys

out = sys.argv[1]
counters = {}
for name in ("kj_bench_page", "kj_bench_stream", "kj_bench_program"):
    with open(os.path.join(out, name + ".json")) as f:
        for b in json.load(f)["benchmarks"]:
            if b.get("error_occurred"):
                sys.exit("%s: %s" % (b["name"], b.get("error_message", "failed")))
            counters[b["name"].split("/")[0]] = b

def c(bench, key):
    return float(counters[bench][key])

turn = "BM_PageTurn"
first = "BM_PageTurnFirstShow"
down = "BM_ForegroundIssueDownload"
start = "BM_StartUpToFirstScreen"
peak = "BM_HundredPagesPeakMemory"
heap = "BM_HundredPagesPeakHeap"
rows = [
    ("page turn", "%.0f us" % c(turn, "reader_us"), "Qt drawing the page: %.0f us" % c(turn, "qt_us"),
     "%.2fx" % c(turn, "ratio"), "within 1.5x", c(turn, "ratio") <= 1.5),
    ("  page never drawn before", "%.0f us" % c(first, "reader_us"),
     "Qt drawing the page: %.0f us" % c(first, "qt_us"), "%.2fx" % c(first, "ratio"), "within 1.5x",
     c(first, "ratio") <= 1.5),
    ("foreground download, %d pages" % c(down, "pages"), "%.0f ms" % c(down, "elapsed_ms"),
     "%d worker turns of 50 ms: %.0f ms" % (c(down, "pages"), c(down, "floor_ms")),
     "%.2fx" % c(down, "ratio"), "within 1.2x", c(down, "ratio") <= 1.2),
    ("  against its requests", "%d requests" % c(down, "requests"),
     "one turn each: %.0f ms" % c(down, "request_floor_ms"), "%.2fx" % c(down, "request_ratio"), "",
     None),
    ("  worker CPU time", "%.1f ms" % c(down, "worker_cpu_ms"), "", "", "", None),
    ("start-up to the first screen", "%.0f ms" % c(start, "reader_ms"),
     "empty Qt window: %.0f ms" % c(start, "qt_window_ms"), "%.2fx" % c(start, "ratio"),
     "within 2x", c(start, "ratio") <= 2.0),
    ("peak memory, 100-page issue", "%.1f MiB" % c(peak, "reader_peak_mib"),
     "empty Qt window: %.1f MiB" % c(peak, "qt_window_peak_mib"), "", "under 64 MiB",
     c(peak, "reader_peak_mib") < 64),
    ("  of it the page heap", "%.0f KiB" % c(heap, "peak_all_kb"),
     "after 10 pages: %.0f KiB" % c(heap, "peak_first10_kb"), "%.2fx" % c(heap, "ratio"), "", None),
]
head = ("figure", "reader", "measured against", "ratio", "goal", "met")
table = [head] + [r[:5] + ("" if r[5] is None else ("yes" if r[5] else "NO"),) for r in rows]
widths = [max(len(row[i]) for row in table) for i in range(len(head))]
for i, row in enumerate(table):
    print("  ".join(cell.ljust(w) for cell, w in zip(row, widths)).rstrip())
    if i == 0:
        print("  ".join("-" * w for w in widths))
PY
