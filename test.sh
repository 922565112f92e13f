#!/usr/bin/env bash
# Builds and tests everything:
#   build/       the normal build, every test
#   build-asan/  AddressSanitizer + UBSan (clang when there is one), every test
#   build-fuzz/  the fuzz targets (fuzz_*, clang only), each run for a while
# Missing tools are installed first (tools/install-deps.sh). Prints
# "N passed, N failed" last and exits non-zero when anything failed.
#
# A test may leave seed inputs for a fuzz target in
# <build tree>/corpus/<fuzz target>/; they are handed to that target.
#
# Settings: KELV_FUZZ_SECONDS (default 30), the running time of each fuzz
# target.

set -u
cd "$(dirname "$0")" || exit 1

if ! sh tools/install-deps.sh; then
    echo "0 passed, 1 failed"
    exit 1
fi

jobs=$(nproc 2>/dev/null || echo 2)
fuzzSeconds=${KELV_FUZZ_SECONDS:-30}

# DOSBox runs headless; tmux needs some terminal type to start its panes.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
case ${TERM:-dumb} in dumb) export TERM=xterm-256color ;; esac
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

passed=0
failed=0
failures=()

failedStep() {
    failed=$((failed + 1))
    failures+=("$1")
}

# Configures a tree (generator and compiler only when it is new, so that an
# existing tree is not thrown away) and builds the given targets, or all.
buildTree() {
    local dir=$1 compiler=$2 options=$3
    shift 3
    local first=()
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        first=(-G Ninja)
        [ -n "$compiler" ] && first+=(-DCMAKE_CXX_COMPILER="$compiler")
    fi
    # shellcheck disable=SC2086
    cmake -S . -B "$dir" ${first[@]+"${first[@]}"} $options || return 1
    if [ "$#" -gt 0 ]; then
        cmake --build "$dir" -j "$jobs" --target "$@"
    else
        cmake --build "$dir" -j "$jobs"
    fi
}

# Runs a tree's tests and counts them from ctest's summary line
# ("97% tests passed, 1 tests failed out of 35").
runTests() {
    local dir=$1 log status summary total bad
    log=$(mktemp)
    ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    summary=$(grep -E '[0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    rm -f "$log"
    if [ -n "$summary" ]; then
        total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
        bad=$(sed -E 's/.* ([0-9]+) tests? failed .*/\1/' <<<"$summary")
        passed=$((passed + total - bad))
        if [ "$bad" -gt 0 ]; then
            failed=$((failed + bad))
            failures+=("$dir: $bad tests")
        fi
    fi
    if [ "$status" -ne 0 ] && { [ -z "$summary" ] || [ "$bad" -eq 0 ]; }; then
        failedStep "$dir: ctest did not finish"
    fi
}

testTree() {
    local dir=$1 compiler=$2 options=$3
    echo "=== $dir: build"
    if buildTree "$dir" "$compiler" "$options"; then
        echo "=== $dir: tests"
        runTests "$dir"
    else
        failedStep "$dir: the build failed"
    fi
}

fuzzTargets() {
    ninja -C build-fuzz -t targets all 2>/dev/null |
        sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p' | sort -u
}

runFuzzers() {
    if ! grep -q KELV_FUZZ CMakeLists.txt || ! command -v clang++ >/dev/null 2>&1; then
        echo "=== fuzzing: not set up in this tree (or no clang)"
        return
    fi
    echo "=== build-fuzz: configure"
    if ! cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
        -DKELV_FUZZ=ON -DKELV_SANITIZE=ON >/dev/null; then
        failedStep "build-fuzz: cmake failed"
        return
    fi
    local targets
    mapfile -t targets < <(fuzzTargets)
    if [ "${#targets[@]}" -eq 0 ]; then
        echo "=== fuzzing: no fuzz_* targets yet"
        return
    fi
    echo "=== build-fuzz: build ${targets[*]}"
    if ! cmake --build build-fuzz -j "$jobs" --target "${targets[@]}"; then
        failedStep "build-fuzz: the build failed"
        return
    fi
    local target program corpus seeds
    for target in "${targets[@]}"; do
        program=$(find build-fuzz -type f -name "$target" -perm -u+x | head -n 1)
        if [ -z "$program" ]; then
            failedStep "$target: not built"
            continue
        fi
        corpus=build-fuzz/corpus/$target
        mkdir -p "$corpus" build-fuzz/artifacts
        seeds=()
        for tree in build build-asan; do
            [ -d "$tree/corpus/$target" ] && seeds+=("$tree/corpus/$target")
        done
        echo "=== fuzzing $target for ${fuzzSeconds}s"
        # An input that takes over 25 s counts as a hang; the outer limit is
        # only there should the fuzzer itself stop answering.
        if timeout -k 10 $((fuzzSeconds + 120)) "$program" -max_total_time="$fuzzSeconds" \
            -timeout=25 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" \
            "$corpus" ${seeds[@]+"${seeds[@]}"} </dev/null; then
            passed=$((passed + 1))
        else
            failedStep "$target: see build-fuzz/artifacts/"
        fi
    done
}

asanCompiler=
command -v clang++ >/dev/null 2>&1 && asanCompiler=clang++

testTree build "" ""
testTree build-asan "$asanCompiler" "-DKELV_SANITIZE=ON"
runFuzzers

echo
for failure in ${failures[@]+"${failures[@]}"}; do
    echo "FAILED: $failure"
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
