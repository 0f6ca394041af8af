#!/usr/bin/env bash
# The real window under a virtual X server, driven as a user would drive it: keys and
# clicks through the X server (xdotool), screenshots of the window (ImageMagick's
# import). The panel, statistics and draw-model name in the window are compared pixel for
# pixel with the headless backend's snapshots after the same input, since both show the
# same client image (the window at its first size shows it unscaled).
#
# usage: window_xvfb_test.sh POLYVU_SSE2 SOURCE_DIR [POLYVU_SSE3]
# Exit 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

absolute() { [ -n "$1" ] && echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
PROGRAM=$(absolute "$1")
SOURCE_DIR=$(absolute "$2")
PROGRAM_SSE3=$(absolute "${3:-}")
SKIP=77
TIMEOUT=60  # seconds for any one condition; generous, a loaded machine is slow

for tool in Xvfb:xvfb xdotool:xdotool import:imagemagick convert:imagemagick; do
    if ! command -v "${tool%%:*}" >/dev/null 2>&1; then
        echo "SKIP: ${tool%%:*} is not installed (Debian package ${tool##*:})"
        exit $SKIP
    fi
done

WORK=$(mktemp -d)
XVFB_PID=
PROGRAM_PID=
# stop PID: ends the process group that PID leads (the program and the message-box
# process SDL forks), at last forcibly.
stop() {
    kill -TERM -- "-$1" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 -- "-$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL -- "-$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
cleanup() {
    [ -n "$PROGRAM_PID" ] && stop "$PROGRAM_PID"
    [ -n "$XVFB_PID" ] && stop "$XVFB_PID"
    rm -rf "$WORK"
}
trap cleanup EXIT
# Xvfb and the program run in sessions of their own, out of reach of a signal to this
# script's group: turn such a signal into an exit, which cleans up.
trap 'exit 1' TERM INT HUP

fail() {
    echo "FAIL: $*"
    for f in "$WORK"/program.err "$WORK"/program.out; do
        [ -s "$f" ] && { echo "--- $(basename "$f"):"; tail -20 "$f"; }
    done
    exit 1
}

# wait_for DESCRIPTION COMMAND...: runs COMMAND every 0.2 s until it succeeds.
wait_for() {
    local what=$1
    shift
    local deadline=$((SECONDS + TIMEOUT))
    until "$@"; do
        [ $SECONDS -ge $deadline ] && fail "timed out waiting for $what"
        sleep 0.2
    done
}

# Xvfb picks a free display number itself and writes it to the given descriptor. It must
# not reset when its last client leaves: the next program would find it restarting.
setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/display" \
    >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
display_ready() { [ -s "$WORK/display" ] || ! kill -0 $XVFB_PID 2>/dev/null; }
wait_for "Xvfb to start" display_ready
kill -0 $XVFB_PID 2>/dev/null || { cat "$WORK/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$(head -n1 "$WORK/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
# The program runs with an empty PATH folder: no desktop dialog program, so the chooser
# of our own answers the dialogs.
mkdir "$WORK/no_programs"

mkdir "$WORK/run"
cp "$SOURCE_DIR/assets/torus.3ds" "$WORK/run/torus.3ds"
printf 'not a texture' >"$WORK/run/not_a_texture.raw"
cd "$WORK/run" || fail "no work folder"

# start_program [ARGS]: starts the program in the background from the work folder.
start_program() {
    setsid env PATH="$WORK/no_programs" "$PROGRAM" "$@" >"$WORK/program.out" 2>"$WORK/program.err" &
    PROGRAM_PID=$!
}

# finish_program: waits for the program to end and checks exit code 0.
program_gone() { ! kill -0 "$PROGRAM_PID" 2>/dev/null; }
finish_program() {
    wait_for "the program to end" program_gone
    wait "$PROGRAM_PID"
    local code=$?
    PROGRAM_PID=
    [ $code -eq 0 ] || fail "exit code $code, expected 0"
}

# The shown top-level windows of program $1: its message boxes, titled $1, and its window,
# titled $1 or, with a file open, "NAME - $1" ("*NAME - $1" with unsaved changes).
# (Searching by name misses SDL's message box, whose title is a UTF-8 property that this
# xdotool does not read in a search.)
windows_titled() {
    local w name
    for w in $(xdotool search --onlyvisible --maxdepth 1 --classname '' 2>/dev/null); do
        name=$(xdotool getwindowname "$w" 2>/dev/null)
        case "$name" in "$1" | *" - $1") echo "$w" ;; esac
    done
}
# title_is TITLE: the program's window has that title.
title_is() { [ "$(xdotool getwindowname "$WINDOW" 2>/dev/null)" = "$1" ]; }
window_count() { windows_titled "Ortavia SSE2" | wc -l; }
one_window() { [ "$(window_count)" -eq 1 ]; }
two_windows() { [ "$(window_count)" -eq 2 ]; }
no_window() { [ "$(window_count)" -eq 0 ]; }
# The program's window is shown; fails at once when the program ended instead.
program_window() {
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended without showing its window"
    one_window
}

focus() { xdotool windowfocus --sync "$WINDOW" 2>/dev/null; }
press() { focus && xdotool key --delay 50 "$@"; }
# click_at WX WY: a left click at a window position.
click_at() { xdotool mousemove --window "$WINDOW" "$1" "$2" click 1; }

shoot() { import -window "$WINDOW" "$WORK/$1.png" 2>/dev/null; }
# region_hash IMAGE X Y W H
region_hash() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 rgb:- 2>/dev/null | md5sum
}
# count_colour IMAGE X Y W H HEX: pixels of the rectangle that have the colour.
count_colour() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- 2>/dev/null | grep -ci "#$6 "
}
# greenish IMAGE X Y W H: pixels of the rectangle that are mostly green, as the frames
# are once scaled and blended with their surroundings.
greenish() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- 2>/dev/null |
        awk -F'[(),]' '!/^#/ && $4 > 100 && $3 < $4 / 2 && $5 < $4 / 2 { n++ } END { print n + 0 }'
}
# not_black IMAGE X Y W H: pixels of the rectangle that are not black.
not_black() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- 2>/dev/null |
        grep -v '^#' | grep -vci "#000000 "
}

# close_window: the window manager's close button, sent as a window manager sends it
# (WM_DELETE_WINDOW) by the helper the build made beside the program; the virtual X
# server has no window manager. Without the helper (no Xlib) the close is left out.
CLOSE_REQUEST=${POLYVU_CLOSE_REQUEST:-}
can_close() { [ -n "$CLOSE_REQUEST" ] && [ -x "$CLOSE_REQUEST" ]; }
can_close || echo "no close-request helper (POLYVU_CLOSE_REQUEST): the close button is left out"
close_window() { "$CLOSE_REQUEST" "$WINDOW" || fail "the close request could not be sent"; }

# answer_question KEY: the key pressed in the program's question box.
answer_question() {
    local box
    box=$(windows_titled "Ortavia SSE2" | grep -vx "$WINDOW")
    [ -n "$box" ] || fail "no question box"
    xdotool windowfocus --sync "$box" 2>/dev/null
    xdotool key "$1"
}
# quit_without_saving: Esc with unsaved changes asks; Enter on the question quits.
quit_without_saving() {
    press Escape
    wait_for "the question before quitting" two_windows
    answer_question Return
    finish_program
}

# The parts of the client image that do not move: the panel, its scroll bar and the
# statistics, and the draw-model name.
fixed_parts() {
    region_hash "$1" "$VIEW_WIDTH" 0 $((CLIENT_WIDTH - VIEW_WIDTH)) 392
    region_hash "$1" 10 10 288 16
}
# window_matches REFERENCE: the window shows the reference's fixed parts.
window_matches() {
    shoot now && [ "$(fixed_parts "$WORK/now.png")" = "$(fixed_parts "$WORK/$1.png")" ]
}

echo "display $DISPLAY"

# --- The program with a sample file: one window that fits the screen.
start_program "$WORK/run/torus.3ds"
wait_for "the window" program_window
WINDOW=$(windows_titled "Ortavia SSE2")
wait_for "the title to name the file" title_is "torus.3ds - Ortavia SSE2"
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
CLIENT_WIDTH=$WIDTH
CLIENT_HEIGHT=$HEIGHT
[ "$CLIENT_WIDTH" -le 1280 ] && [ "$CLIENT_HEIGHT" -le 1024 ] ||
    fail "window of $CLIENT_WIDTH x $CLIENT_HEIGHT does not fit the 1280 x 1024 screen"
SCREEN_WIDTH=$((CLIENT_WIDTH & ~1))
SCREEN_HEIGHT=$((CLIENT_HEIGHT - 30))
VIEW_WIDTH=$(((SCREEN_WIDTH - 430) & ~3))
VIEW_HEIGHT=$((SCREEN_HEIGHT - 100))
echo "window $CLIENT_WIDTH x $CLIENT_HEIGHT, view $VIEW_WIDTH x $VIEW_HEIGHT"

# The headless backend at the same screen size, after the same input, is the reference.
MOT_BLUR_X=$((VIEW_WIDTH + 40))  # "mot. blur": (2,22)-(85,40) in the panel
MOT_BLUR_Y=31
cat >"$WORK/reference.script" <<EOF
snapshot $WORK/start.png
key Space
snapshot $WORK/model19.png
key Space
key Space
key Space
key Space
key Space
snapshot $WORK/model2.png
click $MOT_BLUR_X $MOT_BLUR_Y
snapshot $WORK/blur_on.png
click $MOT_BLUR_X $MOT_BLUR_Y
snapshot $WORK/blur_off.png
key F11
snapshot $WORK/stopped.png
EOF
"$PROGRAM" --headless --screen "${SCREEN_WIDTH}x${SCREEN_HEIGHT}" --script "$WORK/reference.script" \
    "$WORK/run/torus.3ds" >/dev/null 2>"$WORK/reference.err" ||
    { cat "$WORK/reference.err"; fail "the headless reference run failed"; }
[ "$(fixed_parts "$WORK/start.png")" != "$(fixed_parts "$WORK/model19.png")" ] ||
    fail "the reference's draw-model name did not change"

wait_for "the panel, statistics and name of the first frame" window_matches start
shoot first
frames=$(count_colour "$WORK/first.png" "$VIEW_WIDTH" 0 400 250 00FF00)
[ "$frames" -gt 3000 ] || fail "only $frames green frame pixels in the panel"

# The pointer resting on "Rm ins fac" ((258,202)-(340,220) in the panel) shows its tooltip
# below it after a short delay: one row of the box's paper is as wide as its 53
# characters (8 pixels each, 4 of padding either side, less the frame); the pointer
# moved into the view takes it away.
xdotool mousemove --window "$WINDOW" $((VIEW_WIDTH + 300)) 211
tooltip_row() { shoot tip && count_colour "$WORK/tip.png" 0 223 "$CLIENT_WIDTH" 1 ffffe1; }
tooltip_shown() { [ "$(tooltip_row)" -eq $((53 * 8 + 8 - 2)) ]; }
tooltip_gone() { [ "$(tooltip_row)" -eq 0 ]; }
wait_for "the tooltip of \"Rm ins fac\"" tooltip_shown
xdotool mousemove --window "$WINDOW" 100 500
wait_for "the tooltip to go" tooltip_gone

# Space steps "dr. model": the name changes, as headless; five more reach "Gouraud
# Shading", which shows the object in the view.
press space
wait_for "draw model 19's name" window_matches model19
press space space space space space
wait_for "draw model 2's name" window_matches model2
object_shown() {
    shoot now && [ "$(not_black "$WORK/now.png" 0 30 "$VIEW_WIDTH" "$VIEW_HEIGHT")" -gt \
        $((VIEW_WIDTH * VIEW_HEIGHT / 20)) ]
}
wait_for "the object in the view" object_shown

# A click on "mot. blur" steps its option to "on".
click_at $MOT_BLUR_X $MOT_BLUR_Y
wait_for "\"mot. blur\" to show \"on\"" window_matches blur_on

# Resized, the window lays its screen out anew for its size: the view takes what the
# panel leaves, the panel, scroll bar and statistics keep their pixel size at the new
# right edge and show what the headless program shows on a screen of that size after
# the same input, and a click on "mot. blur" at its new place steps it.
RESIZED_W=1000
RESIZED_H=800
RESIZED_VIEW=$(((RESIZED_W - 430) & ~3))
cat >"$WORK/resized.script" <<EOF
key Space
key Space
key Space
key Space
key Space
key Space
click $((RESIZED_VIEW + 40)) $MOT_BLUR_Y
snapshot $WORK/resized_on.png
click $((RESIZED_VIEW + 40)) $MOT_BLUR_Y
snapshot $WORK/resized_off.png
EOF
"$PROGRAM" --headless --screen "${RESIZED_W}x$((RESIZED_H - 30))" --script "$WORK/resized.script" \
    "$WORK/run/torus.3ds" >/dev/null 2>"$WORK/reference.err" ||
    { cat "$WORK/reference.err"; fail "the headless reference run at the new size failed"; }
xdotool windowsize "$WINDOW" $RESIZED_W $RESIZED_H
resized() {
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    [ "$WIDTH" -eq $RESIZED_W ] && [ "$HEIGHT" -eq $RESIZED_H ]
}
wait_for "the resize" resized
FIRST_VIEW_WIDTH=$VIEW_WIDTH
FIRST_CLIENT_WIDTH=$CLIENT_WIDTH
VIEW_WIDTH=$RESIZED_VIEW
CLIENT_WIDTH=$RESIZED_W
wait_for "the screen laid out for the new size" window_matches resized_on
click_at $((RESIZED_VIEW + 40)) $MOT_BLUR_Y
wait_for "the click on \"mot. blur\" at its new place" window_matches resized_off
click_at $((RESIZED_VIEW + 40)) $MOT_BLUR_Y
wait_for "\"mot. blur\" on again" window_matches resized_on
VIEW_WIDTH=$FIRST_VIEW_WIDTH
CLIENT_WIDTH=$FIRST_CLIENT_WIDTH
xdotool windowsize "$WINDOW" "$CLIENT_WIDTH" "$CLIENT_HEIGHT"
wait_for "the first layout again, \"mot. blur\" on" window_matches blur_on
click_at $MOT_BLUR_X $MOT_BLUR_Y
wait_for "\"mot. blur\" to show \"off\" at the first size" window_matches blur_off

# The mouse wheel: over the panel it scrolls the panel (X buttons 5 towards the user, 4
# away), and back at the top it shows the reference's panel again; over the stopped view
# each notch zooms as "zoom out" (0.8) or "zoom in" (1.2) does.
wheel_at() { xdotool mousemove --window "$WINDOW" "$1" "$2" click --repeat "$4" --delay 50 "$3"; }
panel_scrolled() { shoot now && [ "$(fixed_parts "$WORK/now.png")" != "$(fixed_parts "$WORK/blur_off.png")" ]; }
wheel_at $((VIEW_WIDTH + 200)) 120 5 2
wait_for "the wheel to scroll the panel" panel_scrolled
wheel_at $((VIEW_WIDTH + 200)) 120 4 4
wait_for "the wheel to scroll the panel back to its top" window_matches blur_off
press F11
wait_for "\"run / stop\" to show the view stopped" window_matches stopped
view_hash() { region_hash "$1" 0 30 "$VIEW_WIDTH" "$VIEW_HEIGHT"; }
view_still() {
    shoot still1 && shoot still2 && [ "$(view_hash "$WORK/still1.png")" = "$(view_hash "$WORK/still2.png")" ]
}
wait_for "the view to stop turning" view_still
lit_view() { shoot now && not_black "$WORK/now.png" 0 30 "$VIEW_WIDTH" "$VIEW_HEIGHT"; }
# Out first: shrunk to 0.8^3 the object stays whole in the view, so its lit area falls to
# about a quarter whatever the angle it stopped at; back in, it grows about threefold.
before_zoom=$(lit_view)
wheel_at $((VIEW_WIDTH / 2)) $((30 + VIEW_HEIGHT / 2)) 5 3
zoomed_out() { [ "$(lit_view)" -lt $((before_zoom * 6 / 10)) ]; }
wait_for "the wheel to zoom the view out" zoomed_out
wait_for "the view to settle" view_still
after_out=$(lit_view)
wheel_at $((VIEW_WIDTH / 2)) $((30 + VIEW_HEIGHT / 2)) 4 3
zoomed_in() { [ "$(lit_view)" -gt $((after_out * 2)) ]; }
wait_for "the wheel to zoom the view in" zoomed_in
press F11
wait_for "the panel after the wheel" window_matches blur_off

# The message-box path: "X" asks for a RAW texture in our chooser (its panel colour in
# the middle of the window); the listing is "..", not_a_texture.raw; Enter on the
# second entry reads it, and SDL's message box says it is not a RAW file.
press x
chooser_shown() {
    shoot now &&
        [ "$(count_colour "$WORK/now.png" $((CLIENT_WIDTH / 2 - 50)) $((CLIENT_HEIGHT / 2)) 100 \
            20 202830)" -gt 100 ]
}
wait_for "the file chooser" chooser_shown
press Down Return
# SDL draws its message box with the X core fonts (Debian package xfonts-base); without
# them it gives up at once and the program writes the text to standard error instead.
message_box_or_fallback() {
    two_windows || { [ -s "$WORK/program.err" ] && grep -q "RAW" "$WORK/program.err"; }
}
wait_for "the message box" message_box_or_fallback
two_windows || fail "SDL's message box could not be shown (are the X core fonts of xfonts-base installed?)"
BOX=$(windows_titled "Ortavia SSE2" | grep -vx "$WINDOW")
xdotool windowfocus --sync "$BOX" 2>/dev/null
xdotool key Return
wait_for "the message box to close" one_window

press Escape
finish_program
echo "ok: sample file, keys, clicks, resize, wheel, chooser, message box, Esc"

# --- Mesh editing with the mouse: "V" shows a yellow marker on every vertex of a small
# kite (zoomed out once with F4); a vertex dragged with the left button follows the mouse
# and stays where it was dropped.
# (In a folder of its own: the chooser runs below list the work folder's files.)
mkdir "$WORK/kite"
cat >"$WORK/kite/kite.asc" <<'KITE'
Named Object: "Object01"
Tri-mesh, Vertices:  5 Faces:  4
Vertex list:
Vertex  0:  X: -0.5 Y: -1.0 Z: 0.0
Vertex  1:  X: 0.5 Y: -1.0 Z: 0.0
Vertex  2:  X: 0.5 Y: 1.0 Z: 0.0
Vertex  3:  X: -0.5 Y: 1.0 Z: 0.0
Vertex  4:  X: 0.1 Y: 0.2 Z: 0.3
Face list:
Face 0:    A:0 B:1 C:4 AB:1 BC:1 CA:1
Face 1:    A:1 B:2 C:4 AB:1 BC:1 CA:1
Face 2:    A:2 B:3 C:4 AB:1 BC:1 CA:1
Face 3:    A:3 B:0 C:4 AB:1 BC:1 CA:1
KITE
# marker_squares IMAGE: the client positions "x y" of the top-left corners of the whole
# 6 x 6 squares of marker yellow in the view. Only the yellow pixels become text (every
# other one is made transparent first), so a poll costs little more than the crop.
marker_squares() {
    convert "$1" -crop "${VIEW_WIDTH}x${VIEW_HEIGHT}+0+30" +repage -fill black +opaque '#FFFF00' \
        -transparent black sparse-color:- 2>/dev/null | tr ' ' '\n' |
        awk -F, 'BEGIN { n = 0 } NF >= 3 { yellow[$1 "," $2] = 1; xs[n] = $1; ys[n] = $2; n++ }
            END {
                for (i = 0; i < n; i++) {
                    whole = 1
                    for (dx = 0; dx < 6 && whole; dx++)
                        for (dy = 0; dy < 6 && whole; dy++)
                            if (!(((xs[i] + dx) "," (ys[i] + dy)) in yellow)) whole = 0
                    if (whole) print xs[i], ys[i] + 30
                }
            }'
}
has_square() { marker_squares "$1" | grep -qx "$2 $3"; }
start_program "$WORK/kite/kite.asc"
wait_for "the window" program_window
WINDOW=$(windows_titled "Ortavia SSE2")
press F4 v
five_markers() { shoot now && [ "$(marker_squares "$WORK/now.png" | wc -l)" -ge 5 ]; }
wait_for "the vertex markers" five_markers
read -r MARK_X MARK_Y <<<"$(marker_squares "$WORK/now.png" | head -n1)"
GRAB_X=$((MARK_X + 3))
GRAB_Y=$((MARK_Y + 3))
DRAG_X=60
DRAG_Y=-40
xdotool mousemove --window "$WINDOW" $GRAB_X $GRAB_Y mousedown 1
xdotool mousemove --window "$WINDOW" $((GRAB_X + DRAG_X / 2)) $((GRAB_Y + DRAG_Y / 2))
xdotool mousemove --window "$WINDOW" $((GRAB_X + DRAG_X)) $((GRAB_Y + DRAG_Y))
marker_followed() {
    shoot now && has_square "$WORK/now.png" $((MARK_X + DRAG_X)) $((MARK_Y + DRAG_Y)) &&
        ! has_square "$WORK/now.png" "$MARK_X" "$MARK_Y"
}
wait_for "the marker to follow the mouse" marker_followed
xdotool mouseup 1
# Released, the vertex is written back where it was dropped: its marker stays there.
xdotool mousemove --window "$WINDOW" 20 $((CLIENT_HEIGHT - 20))
sleep 1
wait_for "the dropped vertex to stay" marker_followed
wait_for "the title to mark the unsaved change" title_is "*kite.asc - Ortavia SSE2"
# The close button asks what Esc asks; "Cancel" (Esc on the question) keeps the program
# and the change.
if can_close; then
    close_window
    wait_for "the question before closing" two_windows
    answer_question Escape
    wait_for "the question to close" one_window
    sleep 0.5
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "cancelling the close question ended the program"
    title_is "*kite.asc - Ortavia SSE2" || fail "the change was lost with the cancelled close"
    shoot now && has_square "$WORK/now.png" $((MARK_X + DRAG_X)) $((MARK_Y + DRAG_Y)) ||
        fail "the dragged vertex moved with the cancelled close"
fi
# The object now differs from the file: Esc asks first. Esc on the question cancels it
# and the program goes on; Enter quits without saving.
press Escape
wait_for "the question before quitting" two_windows
answer_question Escape
wait_for "the question to close" one_window
sleep 0.5
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "cancelling the question ended the program"
quit_without_saving
echo "ok: a vertex dragged with the mouse, Esc asks before the change is lost"

# The close button with the change unsaved: Enter on its question quits with 0.
if can_close; then
    start_program "$WORK/kite/kite.asc"
    wait_for "the window" program_window
    WINDOW=$(windows_titled "Ortavia SSE2")
    press F4 t
    wait_for "the title to mark the split" title_is "*kite.asc - Ortavia SSE2"
    close_window
    wait_for "the question before closing" two_windows
    answer_question Return
    finish_program
    echo "ok: the close button asks before the change is lost"
fi
# SIGTERM ends the session: the program quits at once with 0, unsaved changes or not.
start_program "$WORK/kite/kite.asc"
wait_for "the window" program_window
WINDOW=$(windows_titled "Ortavia SSE2")
press F4 t
wait_for "the title to mark the split" title_is "*kite.asc - Ortavia SSE2"
kill -TERM "$PROGRAM_PID"
finish_program
echo "ok: SIGTERM quits without a question"

# --- Progress and cancel: four splits ("T", zoomed out with F4 so the whole torus is in
# the area) make a million faces; "Rm ins fac" (K) on them runs for seconds and shows its
# progress bar, green, on the status line while the window thread waits for the workers.
# Esc during the pass stops it: the program goes on and the statistics show the object as
# it was. The headless run after the same splits gives the statistics to expect.
# Under the sanitizers the million-face passes would take minutes: left out there.
if ldd "$PROGRAM" 2>/dev/null | grep -Eq 'lib(asan|tsan)'; then
    echo "skipped under a sanitizer: progress bar during a long pass"
else
    printf 'key F11\nkey F4\nkey T\nkey T\nkey T\nkey T\nframes 1\nsnapshot %s\n' "$WORK/split.png" \
        >"$WORK/split.script"
    "$PROGRAM" --headless --screen "${SCREEN_WIDTH}x${SCREEN_HEIGHT}" --script "$WORK/split.script" \
        "$WORK/run/torus.3ds" >/dev/null 2>"$WORK/reference.err" ||
        { cat "$WORK/reference.err"; fail "the headless split run failed"; }
    stats_hash() { region_hash "$1" "$VIEW_WIDTH" 252 400 140; }
    start_program "$WORK/run/torus.3ds"
    wait_for "the window" program_window
    WINDOW=$(windows_titled "Ortavia SSE2")
    press F11 F4 t t t t
    split_done() { shoot now && [ "$(stats_hash "$WORK/now.png")" = "$(stats_hash "$WORK/split.png")" ]; }
    TIMEOUT=300 wait_for "four splits" split_done
    press k
    bar_shown() {
        kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended during the pass"
        shoot progress && [ "$(greenish "$WORK/progress.png" 5 5 500 30)" -gt 300 ]
    }
    wait_for "the progress bar" bar_shown
    press Escape
    cancelled() {
        kill -0 "$PROGRAM_PID" 2>/dev/null || fail "Esc ended the program: the pass was over before it arrived"
        shoot now && [ "$(greenish "$WORK/now.png" 5 5 500 30)" -lt 50 ] &&
            [ "$(stats_hash "$WORK/now.png")" = "$(stats_hash "$WORK/split.png")" ]
    }
    wait_for "the pass to stop with the object unchanged" cancelled
    sleep 1
    cancelled || fail "the object changed after the cancelled pass"
    quit_without_saving
    echo "ok: progress bar during a long pass, Esc cancels it"
fi

# --- Without a file argument the chooser asks for the first object: "..", torus.3ds.
start_program
wait_for "the window" program_window
WINDOW=$(windows_titled "Ortavia SSE2")
wait_for "the first chooser" chooser_shown
press Down Return
wait_for "the first frame after the chooser" window_matches start
# Nothing unsaved: the close button ends the program at once, without a question.
if can_close; then
    close_window
    finish_program
    echo "ok: the close button with nothing unsaved"
else
    press Escape
    finish_program
fi

# The chooser's path field: a typed folder opens that folder (the work folder, one above
# where the chooser starts), and a path typed relative to it then opens the file.
start_program
wait_for "the window" program_window
WINDOW=$(windows_titled "Ortavia SSE2")
wait_for "the first chooser" chooser_shown
focus && xdotool type --delay 20 "$WORK"
press Return
focus && xdotool type --delay 20 "run/torus.3ds"
press Return
wait_for "the first frame after the typed path" window_matches start
# Ctrl+S opens the chooser in save mode; a typed name that does not exist yet is written.
press ctrl+s
wait_for "the save chooser" chooser_shown
focus && xdotool type --delay 20 "$WORK/chooser_saved.ply"
press Return
chooser_saved() { [ -s "$WORK/chooser_saved.ply" ]; }
wait_for "the save through the chooser" chooser_saved
head -c 3 "$WORK/chooser_saved.ply" | grep -qx ply || fail "the chooser's save wrote no PLY file"
press Escape
finish_program
echo "ok: chooser path field, save as through the chooser"

# With zenity on PATH its dialog asks instead, under the dialog's filter list. A stand-in
# records its arguments and answers the sample file.
mkdir "$WORK/dialog_program"
cat >"$WORK/dialog_program/zenity" <<STANDIN
#!/bin/sh
for a in "\$@"; do
    if [ "\$a" = --save ]; then printf '%s\n' "\$@" >"$WORK/zenity_save.args"; echo "$WORK/saved.stl"; exit 0; fi
done
printf '%s\n' "\$@" >"$WORK/zenity.args"
echo "$WORK/run/torus.3ds"
STANDIN
chmod +x "$WORK/dialog_program/zenity"
setsid env PATH="$WORK/dialog_program" "$PROGRAM" >"$WORK/program.out" 2>"$WORK/program.err" &
PROGRAM_PID=$!
wait_for "the window" program_window
WINDOW=$(windows_titled "Ortavia SSE2")
wait_for "the first frame after the desktop's dialog" window_matches start
grep -qx -- "--file-selection" "$WORK/zenity.args" &&
    grep -qxF -- "--file-filter=3ds objects (*.3ds) | *.3ds" "$WORK/zenity.args" ||
    fail "zenity was asked with: $(cat "$WORK/zenity.args")"
# Ctrl+S asks zenity for a name to save under, and the torus is written there as STL.
press ctrl+s
saved_stl() { [ "$(stat -c %s "$WORK/saved.stl" 2>/dev/null)" = $((84 + 50 * 4096)) ]; }
wait_for "the save through the desktop's dialog" saved_stl
grep -qx -- "--confirm-overwrite" "$WORK/zenity_save.args" ||
    fail "zenity was asked to save with: $(cat "$WORK/zenity_save.args")"
press Escape
finish_program

# Cancelling the first chooser ends the program with code 0 and no window.
start_program
wait_for "the window" program_window
WINDOW=$(windows_titled "Ortavia SSE2")
wait_for "the first chooser" chooser_shown
press Escape
finish_program
no_window || fail "a window was left behind"
echo "ok: first dialog: chooser, zenity, cancel"

# --- The SSE3 build has its own title.
if [ -n "$PROGRAM_SSE3" ] && [ -x "$PROGRAM_SSE3" ]; then
    setsid env PATH="$WORK/no_programs" "$PROGRAM_SSE3" "$WORK/run/torus.3ds" >"$WORK/program.out" \
        2>"$WORK/program.err" &
    PROGRAM_PID=$!
    sse3_window() { [ "$(windows_titled "Ortavia SSE3" | wc -l)" -eq 1 ]; }
    wait_for "the SSE3 window" sse3_window
    WINDOW=$(windows_titled "Ortavia SSE3")
    press Escape
    finish_program
    echo "ok: Ortavia SSE3"
fi

# --- Without a reachable display: one line on standard error naming --headless, code 1.
no_display_run() {
    "$@" "$PROGRAM" "$WORK/run/torus.3ds" >"$WORK/nodisplay.out" 2>"$WORK/nodisplay.err"
    local code=$?
    [ $code -eq 1 ] || fail "without a display: exit code $code, expected 1"
    [ "$(wc -l <"$WORK/nodisplay.err")" -eq 1 ] && grep -q -- --headless "$WORK/nodisplay.err" ||
        fail "without a display: standard error was: $(cat "$WORK/nodisplay.err")"
    [ ! -s "$WORK/nodisplay.out" ] || fail "without a display: standard output was not empty"
}
no_display_run env -u DISPLAY -u WAYLAND_DISPLAY
# A display number that no server holds (no lock file, no socket).
n=$(($(head -n1 "$WORK/display") + 1))
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
no_display_run env DISPLAY=":$n"
echo "ok: no display"
echo "PASS"
