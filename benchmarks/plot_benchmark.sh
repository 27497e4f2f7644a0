#!/usr/bin/env bash
# The whole plot of an A0 page at 720 dpi with the host program's line
# drawing, 8-bit and 32-bit colour, beside Ghostscript's colour inkjet printer
# device on the same drawing (PostScript made by ../shared/bench/lines_to_ps.py),
# both single-threaded, in paired runs: medians of wall and CPU time, ratios
# and peak memory (CPU time counts less of what else runs on the machine). Then
# the sample sheet's peak memory, the main job's time beside its plot, and the
# line conversion beside memcpy.
#
# usage: benchmarks/plot_benchmark.sh [RUNS]   (default 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
lines_ps=${LINES_TO_PS:-$root/../shared/bench/lines_to_ps.py}

if ! command -v gs >/dev/null || [ ! -x /usr/bin/time ]; then
  [ "$(id -u)" = 0 ] || { echo "plot_benchmark: Ghostscript and time are missing; run as root once" >&2; exit 1; }
  apt-get install -y ghostscript time >/dev/null
fi
[ -f "$lines_ps" ] || { echo "plot_benchmark: $lines_ps not found (set LINES_TO_PS)" >&2; exit 1; }

cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target nivra-plot kx-decode convert_benchmark >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# A0 portrait at 720 dpi: the device's window and the printed page.
window="23681 33536"
page="23672 33536"
python3 "$lines_ps" $window $page 720 >"$out/lines.ps"
plot=("$root/build/stage/nivra-plot" --media A0_Roll_Paper_Portrait --dpi 720)
dense8=$((23682 * 33537))  # bytes of the page raster with every tile drawn
dense32=$((dense8 * 4))

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# Our plot: the host program's own figures for the plot (wall and CPU
# seconds, peak MB).
ours() {  # <entry> <drawing> <output folder> [more options]
  local entry=$1 drawing=$2 folder=$3
  shift 3
  "${plot[@]}" --entry "$entry" --drawing "$drawing" --output "$folder" "$@" |
    sed -n 's/^plotted in *\([0-9.]*\) s (CPU \([0-9.]*\) s.*peak memory \([0-9]*\) MB.*/\1 \2 \3/p'
}

# Ghostscript: wall and CPU seconds and peak MB of the whole process. The
# path is absolute: Ghostscript's own library holds a file of that name.
peer() {
  /usr/bin/time -f "%e %U %S %M" gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=stcolor -r720 \
    -sOutputFile="$out/gs.prn" "$out/lines.ps" 2>&1 >/dev/null | tail -1 | awk '{print $1, $2 + $3, int($4 / 1024)}'
}

column() { cut -d' ' -f"$2" "$1"; }
ratio() { echo "$1 / $2" | bc -l; }

printf '%-28s %10s %10s %9s\n' "A0/720 lines, $runs runs" "median s" "median CPU" "peak MB"
for name in "8-bit" "32-bit"; do
  entry=$([ "$name" = 8-bit ] && echo 0 || echo 2)
  dense=$([ "$name" = 8-bit ] && echo $dense8 || echo $dense32)
  : >"$out/ours" && : >"$out/peer"
  for ((i = 0; i < runs; ++i)); do  # paired: each round runs both sides once
    ours "$entry" lines "$out/plot" >>"$out/ours"
    peer >>"$out/peer"
  done
  for side in ours peer; do
    read -r wall cpu peak < <(echo "$(column "$out/$side" 1 | median) $(column "$out/$side" 2 | median)" \
      "$(column "$out/$side" 3 | sort -g | tail -1)")
    label=$([ $side = ours ] && echo "plug-in, $name" || echo "gs -sDEVICE=stcolor")
    printf '%-28s %10s %10s %9s\n' "$label" "$wall" "$cpu" "$peak"
    eval "${side}_wall=$wall ${side}_cpu=$cpu ${side}_peak=$peak"
  done
  printf '  ratio plug-in / gs: %.2f (wall), %.2f (CPU); peak memory %.1f%% of the dense raster\n' \
    "$(ratio "$ours_wall" "$peer_wall")" "$(ratio "$ours_cpu" "$peer_cpu")" \
    "$(echo "100 * $ours_peak * 1048576 / $dense" | bc -l)"
done

echo
echo "A0/720 sample sheet, peak memory of the plot"
for name in "8-bit" "32-bit"; do
  entry=$([ "$name" = 8-bit ] && echo 0 || echo 2)
  dense=$([ "$name" = 8-bit ] && echo $dense8 || echo $dense32)
  read -r _ _ peak < <(ours "$entry" sample "$out/plot")
  printf '  %-8s %6s MB, %.1f%% of the dense raster\n' "$name" "$peak" "$(echo "100 * $peak * 1048576 / $dense" | bc -l)"
done

echo
echo "Main job (plot, printer data decoded, preview picture), A0/720 lines, 8-bit"
start=$(date +%s.%N)
read -r plotted _ _ < <(ours 0 lines "$out/plot")
whole=$(echo "$(date +%s.%N) - $start" | bc -l)
printf '  whole %.2f s, plot %.2f s, ratio %.2f\n' "$whole" "$plotted" "$(echo "$whole / $plotted" | bc -l)"

echo
"$root/build/benchmarks/convert_benchmark"
