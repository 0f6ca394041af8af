#!/usr/bin/env bash
# Formats every C++ source of the project in place with .clang-format. The generated
# tables (glyph sheet, Bezier patch tables) are left as their generators write them.
#
#   tools/format_sources.sh          format
#   tools/format_sources.sh --check  list the files that would change, exit 1 if any
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT="${CLANG_FORMAT:-clang-format}"
mapfile -t files < <(find src tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) |
    grep -v -e '^src/platform/glyph_sheet\.cpp$' -e '^src/shapes/bezier_patch_tables\.cpp$' | sort)
if [ "${1:-}" = --check ]; then
    changed=0
    for f in "${files[@]}"; do
        if ! "$CLANG_FORMAT" --style=file "$f" | cmp -s - "$f"; then echo "$f"; changed=1; fi
    done
    exit $changed
fi
"$CLANG_FORMAT" --style=file -i "${files[@]}"
