#!/usr/bin/env bash
# Formats every C++ file of the project in place with .clang-format.
set -eu
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format -i --style=file
