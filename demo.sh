#!/usr/bin/env bash
# Builds the program, everything installed with it (so that cpack can
# package the build) and a demo game folder (build/demo), then runs the
# program there. The demo's command interpreter stands in for DOS: a launch
# shows what would run (the batch file, the response file) and comes back.
# Missing tools are installed first (tools/install-deps.sh).

set -u
cd "$(dirname "$0")" || exit 1
root=$(pwd -P)

if [ ! -t 0 ] || [ ! -t 1 ]; then
    echo "demo.sh: the demo is shown in a terminal; run it in one" >&2
    exit 1
fi

sh tools/install-deps.sh || exit 1

generator=()
[ -f build/CMakeCache.txt ] || generator=(-G Ninja)
cmake -S . -B build ${generator[@]+"${generator[@]}"} >/dev/null || exit 1
cmake --build build --target installed demo || exit 1

cd build/demo || exit 1
COMSPEC="$root/build/demo-interpreter" exec "$root/build/kelv"
