#!/usr/bin/env bash
# Frame rate of every draw model on two sets of cores, for one or more builds side by side,
# and the ratio of the larger core set to the smaller one (how well a model scales).
#
#   tools/model_scaling.sh MESH_DIR OUT LABEL=BINARY [LABEL=BINARY ...]
#
# MESH_DIR holds sphere_N.3ds files (the peer's meshes, see compare_with_peer.sh). One
# process per core set, size, build and repetition steps through all 22 draw models with
# "key Space" (the program starts on model 18) and times each; the builds take turns, so
# a change in the machine's load touches them alike. OUT receives one line per figure:
#   cores=C tris=N model=M prog=LABEL rep=R fps=F
# and OUT.md a table per model of each build's medians and, in brackets, its best run (on a
# busy machine the best is nearer what the build can do), with the ratio LARGE / SMALL of
# the medians.
# Environment: REPS (3), CORESETS ("0,1 0-3": the first is SMALL, the last LARGE), SIZES
# ("100000 1000000"), FRAMES (frames per model: 60, a tenth of it from 1M faces on).
set -euo pipefail
mesh_dir=$1; out=$2; shift 2
REPS=${REPS:-3}; CORESETS=${CORESETS:-"0,1 0-3"}; SIZES=${SIZES:-"100000 1000000"}
FRAMES=${FRAMES:-60}
mkdir -p "$(dirname "$out")"
: >"$out"
script_for() {
    local frames=$1
    for i in $(seq 0 21); do
        [ "$i" -gt 0 ] && echo "key Space"
        echo "frames 2"
        echo "timed $frames"
    done
}
for rep in $(seq "$REPS"); do
    for cores in $CORESETS; do
        for n in $SIZES; do
            frames=$FRAMES; [ "$n" -ge 1000000 ] && frames=$(((FRAMES + 9) / 10))
            script=$(script_for "$frames")
            for program in "$@"; do
                echo "$script" | taskset -c "$cores" "${program#*=}" --headless --script - \
                    "$mesh_dir/sphere_$n.3ds" 2>/dev/null | sed -n 's/^timed: .*(\([0-9.]*\) fps)/\1/p' |
                    awk -v c="$cores" -v n="$n" -v p="${program%%=*}" -v r="$rep" \
                        '{ printf "cores=%s tris=%s model=%d prog=%s rep=%s fps=%s\n", c, n, (18 + NR - 1) % 22, p, r, $1 }' \
                        >>"$out"
            done
        done
    done
done

small=${CORESETS%% *}; large=${CORESETS##* }
awk -v small="$small" -v large="$large" '
    { for (i = 1; i <= NF; ++i) { split($i, kv, "="); f[kv[1]] = kv[2] }
      key = f["cores"] SUBSEP f["tris"] SUBSEP f["model"] SUBSEP f["prog"]
      v[key, ++count[key]] = f["fps"] + 0
      if (!(f["tris"] in tseen)) { tseen[f["tris"]] = 1; sizes[++nsizes] = f["tris"] }
      if (!(f["prog"] in pseen)) { pseen[f["prog"]] = 1; progs[++nprogs] = f["prog"] } }
    function median(key,   n, i, j, t, a) {
        n = count[key]; if (!n) return 0
        for (i = 1; i <= n; ++i) a[i] = v[key, i]
        for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        best = a[n]; return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    END {
        printf "| model | triangles |"
        for (p = 1; p <= nprogs; ++p) printf " %s %s | %s %s | %s ratio |", progs[p], small, progs[p], large, progs[p]
        print ""; printf "|---|---|"; for (p = 1; p <= nprogs; ++p) printf "---|---|---|"; print ""
        for (s = 1; s <= nsizes; ++s) for (m = 0; m < 22; ++m) {
            printf "| %d | %s |", m, sizes[s]
            for (p = 1; p <= nprogs; ++p) {
                a = median(small SUBSEP sizes[s] SUBSEP m SUBSEP progs[p]); a_best = best
                b = median(large SUBSEP sizes[s] SUBSEP m SUBSEP progs[p]); b_best = best
                printf " %.1f (%.1f) | %.1f (%.1f) | %s |", a, a_best, b, b_best, (a > 0 ? sprintf("%.2f%s", b / a, b / a < 1.6 ? " **<1.6**" : "") : "-")
            }
            print ""
        }
    }' "$out" >"$out.md"
cat "$out.md"
