#!/bin/sh
# Makes sure the build, the tests and the demo have what they need.
#
# Each package is checked by what it provides (a program, a header, a
# file, a working sanitizer runtime). As root with apt-get the missing ones are
# installed; otherwise they are named and the script fails.

# package, how to check it, what to check
packages='
cmake            program cmake
g++              program g++
ninja-build      program ninja
clang            program clang++
clang-tidy       program clang-tidy
clang-format     program clang-format
nasm             program nasm
dosbox           program dosbox
tmux             program tmux
iproute2         program ip
strace           program strace
chocolate-doom   file    /usr/games/chocolate-doom
crispy-doom      file    /usr/games/crispy-doom
freedoom         file    /usr/share/games/doom/freedoom2.wad
libgtest-dev     header  gtest/gtest.h
libgmock-dev     header  gmock/gmock.h
libbenchmark-dev header  benchmark/benchmark.h
libasound2-dev   header  alsa/asoundlib.h
libncurses-dev   header  ncurses.h
libclang-rt-dev  clangrt address,undefined
dpkg-dev         program dpkg-shlibdeps
man-db           program man
groff-base       program groff
desktop-file-utils program desktop-file-validate
libsdl2-dev      header  SDL2/SDL.h
zlib1g-dev       header  zlib.h
libx11-dev       header  X11/Xlib.h
console-data     file    /usr/share/consolefonts/default8x16.psf.gz
xvfb             program Xvfb
xdotool          program xdotool
xterm            program xterm
libnatpmp-dev    header  natpmp.h
libminiupnpc-dev header  miniupnpc/miniupnpc.h
nftables         program nft
miniupnpd-nftables file  /usr/sbin/miniupnpd
'

have() {
    case $1 in
    program)
        command -v "$2" >/dev/null 2>&1 ;;
    header)
        [ -f "/usr/include/$2" ] || [ -f "/usr/local/include/$2" ] ;;
    file)
        # Debian's engines live in /usr/games, which PATH may not hold.
        [ -e "$2" ] ;;
    clangrt)
        # clang's sanitizer runtimes come in a package of their own on some
        # systems: a tiny program must link with them.
        command -v clang++ >/dev/null 2>&1 || return 1
        probe=$(mktemp -d) || return 1
        printf 'int main() { return 0; }\n' >"$probe/probe.cpp"
        clang++ -fsanitize="$2" "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1
        result=$?
        rm -rf "$probe"
        return "$result" ;;
    esac
}

# The names of the missing packages, separated by blanks.
missingPackages() {
    printf '%s\n' "$packages" | while read -r package kind what; do
        [ -n "$package" ] || continue
        have "$kind" "$what" || printf ' %s' "$package"
    done
}

missing=$(missingPackages)
[ -z "$missing" ] && exit 0

if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "install-deps: installing$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || { echo "install-deps: apt-get update failed" >&2; exit 1; }
    # A package this system does not know (the clang runtimes ship with
    # clang on older releases) is left to the check below.
    known=
    for package in $missing; do
        if apt-cache show "$package" >/dev/null 2>&1; then
            known="$known $package"
        fi
    done
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $known ||
        { echo "install-deps: apt-get could not install:$known" >&2; exit 1; }
    missing=$(missingPackages)
    [ -z "$missing" ] && exit 0
    echo "install-deps: still missing after installing:$missing" >&2
    exit 1
fi

echo "install-deps: missing packages:$missing" >&2
echo "install-deps: install them (e.g. sudo apt-get install$missing) and run this again" >&2
exit 1
