#!/usr/bin/env bash
# The install tree: `cmake --install` into a temporary prefix puts both programs, the
# desktop entry, the MIME types, the icon, the manual pages and the thumbnailer entry in
# their places; the desktop entry passes desktop-file-validate, the MIME package reads
# into a MIME database, and the thumbnailer's Exec line, taken from the installed entry
# and run as a file manager runs it, writes a picture of a sample model.
#
# usage: install_test.sh BUILD_DIR SOURCE_DIR
# Exit 0 passed, 1 failed, 77 skipped (desktop-file-validate is missing).
set -u
BUILD_DIR=$1
SOURCE_DIR=$2
SKIP=77

if ! command -v desktop-file-validate >/dev/null 2>&1; then
    echo "SKIP: desktop-file-validate is not installed (Debian package desktop-file-utils)"
    exit $SKIP
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

PREFIX="$WORK/prefix"
cmake --install "$BUILD_DIR" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || {
    cat "$WORK/install.log"
    fail "cmake --install failed"
}
for f in bin/polyvu_sse2 share/applications/polyvu.desktop share/mime/packages/polyvu.xml \
    share/icons/hicolor/scalable/apps/polyvu.svg share/man/man1/polyvu_sse2.1 \
    share/thumbnailers/polyvu.thumbnailer; do
    [ -s "$PREFIX/$f" ] || fail "$f is not installed"
done
[ -x "$PREFIX/bin/polyvu_sse2" ] || fail "bin/polyvu_sse2 is not executable"
if [ -e "$BUILD_DIR/polyvu_sse3" ]; then
    [ -x "$PREFIX/bin/polyvu_sse3" ] && [ -s "$PREFIX/share/man/man1/polyvu_sse3.1" ] ||
        fail "polyvu_sse3 or its manual page is not installed"
fi

ENTRY="$PREFIX/share/applications/polyvu.desktop"
desktop-file-validate "$ENTRY" >"$WORK/validate.log" 2>&1 || {
    cat "$WORK/validate.log"
    fail "desktop-file-validate refused the entry"
}
[ ! -s "$WORK/validate.log" ] || {
    cat "$WORK/validate.log"
    fail "desktop-file-validate had remarks"
}
# Every format the program reads is among the entry's types.
types=$(sed -n 's/^MimeType=//p' "$ENTRY")
for t in model/stl model/obj model/gltf+json model/gltf-binary application/x-ply image/x-3ds \
    application/x-3ds application/x-3ds-ascii; do
    case ";$types" in *";$t;"*) ;; *) fail "the desktop entry does not open $t" ;; esac
done

# The MIME package builds a database in which a PLY and an ASC file get our types.
if command -v update-mime-database >/dev/null 2>&1; then
    cp -r "$PREFIX/share/mime" "$WORK/mime"
    update-mime-database "$WORK/mime" >"$WORK/mime.log" 2>&1 || {
        cat "$WORK/mime.log"
        fail "update-mime-database refused the MIME package"
    }
    grep -q "application/x-ply" "$WORK/mime/globs2" || fail "no *.ply glob in the MIME database"
    grep -q "application/x-3ds-ascii" "$WORK/mime/magic" || fail "no ASC magic in the MIME database"
fi

if command -v man >/dev/null 2>&1; then
    man -l "$PREFIX/share/man/man1/polyvu_sse2.1" 2>/dev/null | grep -q -- "--thumbnail" ||
        fail "the manual page does not show the options"
fi

# The thumbnailer as a file manager runs it: %s the size, %i the input, %o the output,
# with the installed bin folder on PATH.
exec_line=$(sed -n 's/^Exec=//p' "$PREFIX/share/thumbnailers/polyvu.thumbnailer")
[ -n "$exec_line" ] || fail "the thumbnailer entry has no Exec line"
cp "$SOURCE_DIR/assets/torus.3ds" "$WORK/my torus.3ds"
command=${exec_line//%s/128}
command=${command//%i/\'$WORK/my torus.3ds\'}
command=${command//%u/\'file://$WORK/my%20torus.3ds\'}
command=${command//%o/\'$WORK/thumb.png\'}
(cd "$WORK" && PATH="$PREFIX/bin:/usr/bin:/bin" eval "$command") >"$WORK/thumb.log" 2>&1 || {
    cat "$WORK/thumb.log"
    fail "the thumbnailer's command failed: $command"
}
head -c 8 "$WORK/thumb.png" | od -An -tx1 | grep -q "89 50 4e 47 0d 0a 1a 0a" ||
    fail "the thumbnailer wrote no PNG"
echo "PASS"
