#!/usr/bin/env bash
# Names every C++ file of the project that .clang-format would change, and
# exits 1 when there is one; prints nothing and exits 0 when none differs.
set -u
cd "$(dirname "$0")/.." || exit 2
differ=0
while IFS= read -r -d '' file; do
    if ! clang-format --style=file "$file" | cmp -s - "$file"; then
        echo "$file: not formatted as .clang-format says (tools/format.sh formats it)"
        differ=1
    fi
done < <(git ls-files -z '*.cpp' '*.h')
exit "$differ"
