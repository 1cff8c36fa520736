#!/usr/bin/env bash
# Builds everything with -Werror under AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# whole suite; the threading tests also run under ThreadSanitizer and the parsers' fuzz targets for
# a short bounded time. An optimised gcc build of everything runs the suite once more (the
# optimiser warns about what a debug build does not see), and a clang build of the whole tree
# checks that compiler's warnings. Installs what is missing on a Debian 12 machine first.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
kj_install_deps

jobs=${KJ_JOBS:-$(nproc)}
# Libraries whose tests exercise threads; their tests run a second time under ThreadSanitizer.
tsan_targets=(kj_core_tests kj_net_tests kj_app_tests)
tsan_labels="^(core|net|app)$"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
export QT_QPA_PLATFORM=offscreen

# Each named test program of a build once more as a whole, all its tests in one process (CTest
# runs one test a process); the programs run side by side, and the log of a failing one is shown.
kj_run_whole() {
    local dir=$1 name program failed=0
    shift
    local -A pids=()
    for name in "$@"; do
        program=$(find "$dir/tests" -type f -name "$name" -perm -u+x | head -n 1)
        "$program" >"$dir/whole-$name.log" 2>&1 &
        pids[$name]=$!
    done
    for name in "$@"; do
        if ! wait "${pids[$name]}"; then
            tail -n 60 "$dir/whole-$name.log"
            echo "whole run of $name failed"
            failed=1
            continue
        fi
        echo "whole run of $name: $(grep -E '^\[  PASSED  \]' "$dir/whole-$name.log")"
    done
    return "$failed"
}

echo "== the sanitizer build (AddressSanitizer and UndefinedBehaviorSanitizer)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKJ_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"
# The end-to-end program run whole is mostly its scripted waits: it goes on in the background
# through the other steps and is waited for at the end.
kj_run_whole build/asan kj_e2e_tests >build/asan/whole-e2e.log 2>&1 &
e2e_whole=$!

echo "== threading tests under ThreadSanitizer"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKJ_TSAN=ON -DKJ_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$jobs" --target "${tsan_targets[@]}"
(cd build/tsan && ctest -L "$tsan_labels" --no-tests=error -j "$jobs" --output-on-failure --timeout 120)
kj_run_whole build/tsan "${tsan_targets[@]}"

echo "== fuzz targets under libFuzzer (bounded time each)"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKJ_FUZZ=ON -DKJ_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$jobs" --target kj_fuzzers
# One process each, side by side; a target that fails shows its log and fails the run.
kj_fuzz() {
    local fuzzer=$1 corpus log
    corpus="build/fuzz/corpus/$(basename "$fuzzer")"
    log="build/fuzz/$(basename "$fuzzer").log"
    mkdir -p "$corpus"
    if ! "$fuzzer" -max_total_time="${KJ_FUZZ_SECONDS:-15}" -rss_limit_mb=2048 \
        -print_final_stats=0 "$corpus" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz target $(basename "$fuzzer") failed"
        return 1
    fi
    echo "$(basename "$fuzzer"): $(grep -a "^Done" "$log" | tail -n 1)"
}
export -f kj_fuzz
find build/fuzz -type f -name 'kj_fuzz_*' -perm -u+x | sort | xargs -P "$jobs" -I{} bash -c 'kj_fuzz {}'

echo "== full suite under AddressSanitizer and UndefinedBehaviorSanitizer"
kj_run_whole build/asan $(find build/asan/tests -type f -name 'kj_*_tests' -perm -u+x \
    ! -name kj_e2e_tests -printf '%f\n' | sort)
(cd build/asan && ctest --no-tests=error -j "$jobs" --output-on-failure --timeout 300)

echo "== optimised build of everything with gcc (RelWithDebInfo) and the full suite on it"
CC=gcc CXX=g++ cmake -S . -B build/opt -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/opt -j "$jobs"
(cd build/opt && ctest --no-tests=error -j "$jobs" --output-on-failure --timeout 300)

echo "== tests and the rest of the tree built with clang"
CC=clang CXX=clang++ cmake -S . -B build/clang -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/clang -j "$jobs"

echo "== the end-to-end program under AddressSanitizer run whole"
e2e_status=0
wait "$e2e_whole" || e2e_status=$?
cat build/asan/whole-e2e.log
[ "$e2e_status" -eq 0 ]
