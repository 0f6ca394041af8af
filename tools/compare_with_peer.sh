#!/usr/bin/env bash
# Frame rates of the program beside a software-GL peer on the same sphere meshes, the same
# view size and the same cores: for each cell the peer and every binary given run in turn,
# REPS processes each, pinned with taskset. The peer gets one rasterizer thread on two
# cores and three on four, so both keep the same number of threads busy.
#
#   tools/compare_with_peer.sh PEER_DIR OUT LABEL=BINARY [LABEL=BINARY ...]
#
# PEER_DIR holds the peer's sources (its README says how to build it and which package it
# needs). Its program is built, and its meshes written and converted to 3DS, once, in
# peer-work/ beside OUT. OUT receives one line per run:
#   cores=C tris=N shade=flat|gouraud prog=LABEL rep=R fps=F
# and OUT.md the table of medians (min-max). Environment: REPS (3), CORESETS ("0,1 0-3"),
# SIZES ("1000 10000 100000 1000000"), SHADES ("flat gouraud").
set -euo pipefail
peer_dir=$(cd "$1" && pwd); out=$2; shift 2
REPS=${REPS:-3}; CORESETS=${CORESETS:-"0,1 0-3"}
SIZES=${SIZES:-"1000 10000 100000 1000000"}
if [ -z "${PAIRS:-}" ]; then
    PAIRS=""
    for shade in ${SHADES:-flat gouraud}; do
        case $shade in flat) PAIRS="$PAIRS flat:1" ;; gouraud) PAIRS="$PAIRS gouraud:2" ;; *) PAIRS="$PAIRS $shade:2" ;; esac
    done
fi
mkdir -p "$(dirname "$out")"
work="$(cd "$(dirname "$out")" && pwd)/peer-work"
peer="$work/build/glpeer"
if [ ! -x "$peer" ]; then
    cmake -S "$peer_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$work/build" -j4 --target glpeer >/dev/null
fi
mkdir -p "$work/meshes"
for n in $SIZES; do
    mesh="$work/meshes/sphere_$n"
    [ -f "$mesh.mesh" ] || "$peer" --gen sphere --tris "$n" --write-mesh "$mesh.mesh" --write-only >/dev/null
    [ -f "$mesh.3ds" ] || python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import mesh3ds; mesh3ds.to_3ds(sys.argv[2], sys.argv[3])' \
        "$peer_dir" "$mesh.mesh" "$mesh.3ds"
done

: >"$out"
for cores in $CORESETS; do
    case $cores in *,*) threads=1 ;; *) threads=3 ;; esac
    for n in $SIZES; do
        for pair in $PAIRS; do
            shade=${pair%%:*}; model=${pair#*:}
            # The program starts on draw model 18; each "dr. model" step adds one (mod 22).
            steps=$(((model + 4) % 22))
            frames=90; [ "$n" -ge 1000000 ] && frames=30
            script=$(for _ in $(seq $steps); do echo "key Space"; done; echo "frames 3"; echo "timed $frames")
            for rep in $(seq "$REPS"); do
                fps=$(taskset -c "$cores" "$peer" --threads $threads --warmup 3 --frames 5 --min-time 1.5 \
                    --mesh "$work/meshes/sphere_$n.mesh" --shade "$shade" 2>/dev/null | sed -n 's/.*fps=\([0-9.]*\).*/\1/p')
                echo "cores=$cores tris=$n shade=$shade model=$model prog=peer rep=$rep fps=$fps" >>"$out"
                for program in "$@"; do
                    fps=$(echo "$script" | taskset -c "$cores" "${program#*=}" --headless --script - \
                        "$work/meshes/sphere_$n.3ds" 2>/dev/null | sed -n 's/^timed: .*(\([0-9.]*\) fps)/\1/p')
                    echo "cores=$cores tris=$n shade=$shade model=$model prog=${program%%=*} rep=$rep fps=$fps" >>"$out"
                done
            done
        done
    done
done

# Medians (min-max) per cell and program, and each program's ratio to the peer.
sort -t' ' -k1,1 -k2,2 "$out" | awk '
    { for (i = 1; i <= NF; ++i) { split($i, kv, "="); f[kv[1]] = kv[2] }
      if (f["fps"] == "") next
      cell = f["cores"] " | " f["tris"] " | " f["shade"] " | " f["model"]; key = cell SUBSEP f["prog"]
      if (!(cell in seen)) { seen[cell] = 1; cells[++ncells] = cell }
      if (!(f["prog"] in pseen)) { pseen[f["prog"]] = 1; progs[++nprogs] = f["prog"] }
      v[key, ++count[key]] = f["fps"] + 0 }
    function median(key,   n, i, j, t, a) {
        n = count[key]; for (i = 1; i <= n; ++i) a[i] = v[key, i]
        for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        lo = a[1]; hi = a[n]; return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    END {
        printf "| cores | triangles | peer mode | model |"; for (p = 1; p <= nprogs; ++p) printf " %s |", progs[p]
        for (p = 1; p <= nprogs; ++p) if (progs[p] != "peer") printf " %s / peer |", progs[p]; print ""
        printf "|---|---|---|---|"; for (p = 1; p < 2 * nprogs; ++p) printf "---|"; print ""
        for (c = 1; c <= ncells; ++c) {
            printf "| %s |", cells[c]
            for (p = 1; p <= nprogs; ++p) {
                k = cells[c] SUBSEP progs[p]
                if (count[k]) { m[p] = median(k); printf " %.1f (%.1f-%.1f) |", m[p], lo, hi } else { m[p] = 0; printf " - |" }
            }
            peer = 0; for (p = 1; p <= nprogs; ++p) if (progs[p] == "peer") peer = m[p]
            for (p = 1; p <= nprogs; ++p) if (progs[p] != "peer") printf(" %s |", (peer > 0 ? sprintf("%.1f", m[p] / peer) : "-"))
            print ""
        }
    }' >"$out.md"
cat "$out.md"
