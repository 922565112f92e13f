#!/usr/bin/env bash
# Builds and tests everything:
#   layers       every #include of the layered folders against layers.txt
#   format       every C++ file as .clang-format lays it out
#   build/       the normal build, every test
#   build-asan/  AddressSanitizer + UBSan (clang when there is one), every
#                test, with clang-tidy (.clang-tidy) checking every source
#   build-fuzz/  the fuzz targets (fuzz_*, clang only), each run for a while
#   the package  as root: the Debian package built from build/ and installed,
#                the installed kelv started from PATH in tmux, man kelv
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

# Waits up to $2 seconds until the pane of tmux's server $1 shows the text $3.
paneShows() {
    local socket=$1 seconds=$2 text=$3 tries
    for ((tries = seconds * 5; tries > 0; tries--)); do
        tmux -S "$socket" -f /dev/null capture-pane -p -t kelv 2>/dev/null | grep -qF -- "$text" && return 0
        sleep 0.2
    done
    return 1
}

# The installed program, started from PATH in a terminal in a demo game
# folder, reaches its menu and quits as a user quits it.
installedProgramRuns() {
    local work=$1 socket=$1/tmux.socket tools=$2 result=1 tries
    "$tools/make_demo" "$work/demo" "$tools/standin.com" >/dev/null || return 1
    {
        printf 'cd %q || exit 1\n' "$work/demo"
        printf 'env -u COMSPEC -u KELV_BRIDGE KELV_AUDIO_DEVICE=hw:99 kelv 2>%q\n' "$work/stderr.txt"
        printf 'echo $? >%q\n' "$work/exit.code"
        printf 'exec sleep 600\n'
    } >"$work/run.sh"
    tmux -S "$socket" -f /dev/null new-session -d -s kelv -x 80 -y 25 "sh $work/run.sh" || return 1
    if paneShows "$socket" 60 "Morvane 2 for DOOM 2 v1.666"; then
        tmux -S "$socket" -f /dev/null send-keys -t kelv Escape
        if paneShows "$socket" 30 "(key for DOS)"; then
            tmux -S "$socket" -f /dev/null send-keys -t kelv Enter
            for ((tries = 150; tries > 0; tries--)); do
                [ -s "$work/exit.code" ] && break
                sleep 0.2
            done
            [ "$(cat "$work/exit.code" 2>/dev/null)" = 0 ] && result=0
        fi
    fi
    if [ "$result" != 0 ]; then
        tmux -S "$socket" -f /dev/null capture-pane -p -t kelv
        cat "$work/stderr.txt" 2>/dev/null
    fi
    tmux -S "$socket" -f /dev/null kill-server 2>/dev/null
    return "$result"
}

# The Debian package: built from build/, installed on this machine, the
# installed kelv run from PATH, and its manual page. Only root installs
# packages; otherwise the step is skipped and counts neither way. A package
# that was not installed before is removed again afterwards.
packageSteps() {
    if [ "$(id -u)" != 0 ]; then
        echo "=== package: skipped: building and installing the Debian package needs root"
        return
    fi
    if ! command -v dpkg >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        echo "=== package: skipped: this system has no dpkg and apt-get"
        return
    fi
    if [ ! -x build/kelv ]; then
        echo "=== package: skipped: build/ has no program to package"
        return
    fi
    echo "=== package: cpack -G DEB"
    rm -f build/morvane2_*.deb
    local deb
    (cd build && cpack -G DEB)
    deb=$(find build -maxdepth 1 -name 'morvane2_*.deb' | head -n 1)
    if [ -z "$deb" ]; then
        failedStep "package: cpack built no package"
        return
    fi
    if dpkg-deb -f "$deb" Depends | grep -q 'libc6' && [ "$(dpkg-deb -f "$deb" Recommends)" = dosbox ]; then
        passed=$((passed + 1))
    else
        dpkg-deb -I "$deb"
        failedStep "package: its dependencies are not the ones it needs"
    fi

    local before=0
    dpkg-query -W -f='${Status}' morvane2 2>/dev/null | grep -q 'ok installed' && before=1
    echo "=== package: apt-get install ./$deb"
    if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        -o DPkg::Lock::Timeout=300 "./$deb"; then
        failedStep "package: apt-get could not install $deb"
        return
    fi
    passed=$((passed + 1))

    local installed work
    installed=$(dpkg -L morvane2 | grep '/bin/kelv$' | head -n 1)
    echo "=== package: $installed from PATH in tmux"
    if [ "$(command -v kelv)" != "$installed" ]; then
        failedStep "package: kelv on PATH is $(command -v kelv), not the package's $installed"
    else
        work=$(mktemp -d /tmp/kelv-package.XXXXXX)
        if installedProgramRuns "$work" "$(dirname "$(dpkg -L morvane2 | grep '/make_demo$' | head -n 1)")"; then
            passed=$((passed + 1))
        else
            failedStep "package: the installed kelv did not reach its menu and quit"
        fi
        rm -rf "$work"
    fi

    local desktop
    desktop=$(dpkg -L morvane2 | grep '/bin/kelv-desktop$' | head -n 1)
    if [ -x build/tests/test_packaging ] && [ -n "$desktop" ]; then
        echo "=== package: $desktop under Xvfb, a fresh HOME, F1"
        if MORVANE2_TEST_PREFIX=$(dirname "$(dirname "$desktop")") build/tests/test_packaging \
            --gtest_filter='DesktopWindow.*'; then
            passed=$((passed + 1))
        else
            failedStep "package: the installed kelv-desktop did not open its own game folder and play"
        fi
    fi

    echo "=== package: man kelv"
    local page
    page=$(MANPAGER=cat MANWIDTH=80 man kelv 2>&1)
    if [ "$(man -w kelv 2>/dev/null)" = /usr/share/man/man1/kelv.1.gz ] &&
        grep -q '^KELV(1)' <<<"$page" && grep -q 'KELV_ENGINE' <<<"$page"; then
        passed=$((passed + 1))
    else
        printf '%s\n' "$page" | head -n 20
        failedStep "package: man kelv does not show the page"
    fi

    if [ "$before" = 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 morvane2 >/dev/null ||
            echo "=== package: could not remove morvane2 again"
    fi
}

asanCompiler=
command -v clang++ >/dev/null 2>&1 && asanCompiler=clang++

echo "=== layers: tools/check-layers.sh"
if bash tools/check-layers.sh; then
    passed=$((passed + 1))
else
    failedStep "layers: an include breaks layers.txt"
fi
echo "=== format: tools/check-format.sh"
if bash tools/check-format.sh; then
    passed=$((passed + 1))
else
    failedStep "format: files differ from .clang-format (tools/format.sh formats them)"
fi
testTree build "" ""
testTree build-asan "$asanCompiler" "-DKELV_SANITIZE=ON -DKELV_CLANG_TIDY=ON"
runFuzzers
# Developers who share a machine take turns with the installed package.
if [ "$(id -u)" = 0 ] && command -v flock >/dev/null 2>&1; then
    exec 9>/var/lock/morvane2-package.lock
    flock 9
fi
packageSteps

echo
for failure in ${failures[@]+"${failures[@]}"}; do
    echo "FAILED: $failure"
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
