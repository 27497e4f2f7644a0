#!/usr/bin/env bash
# The whole plot of an A0 page at 720 dpi with the host program's line
# drawing, 8-bit and 32-bit colour, beside Ghostscript's colour inkjet printer
# device on the same drawing (PostScript made by ../shared/bench/lines_to_ps.py),
# both single-threaded, in paired runs: medians, ratios and peak memory. Then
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

# Our plot: the host program's own figures for the plot (seconds, peak MB).
ours() {  # <entry> <drawing> <output folder> [more options]
  local entry=$1 drawing=$2 folder=$3
  shift 3
  "${plot[@]}" --entry "$entry" --drawing "$drawing" --output "$folder" "$@" |
    sed -n 's/^plotted in *\([0-9.]*\) s .*peak memory \([0-9]*\) MB.*/\1 \2/p'
}

# Ghostscript: wall seconds and peak MB of the whole process.
peer() {  # <dithering>
  /usr/bin/time -f "%e %M" gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=stcolor -sDithering="$1" -r720 \
    -sOutputFile="$out/gs.prn" "$out/lines.ps" 2>&1 >/dev/null | tail -1 | awk '{print $1, int($2 / 1024)}'
}

printf '%-34s %9s %9s %9s\n' "A0/720 lines drawing, $runs runs" "median s" "peak MB" "ratio"
declare -A seconds memory
for name in "8-bit" "32-bit"; do
  entry=$([ "$name" = 8-bit ] && echo 0 || echo 2)
  : >"$out/ours" && : >"$out/gscmyk" && : >"$out/fscmyk"
  for ((i = 0; i < runs; ++i)); do  # paired: each round runs every side once
    ours "$entry" lines "$out/plot" >>"$out/ours"
    peer gscmyk >>"$out/gscmyk"
    peer fscmyk >>"$out/fscmyk"
  done
  for side in ours gscmyk fscmyk; do
    seconds[$side]=$(cut -d' ' -f1 "$out/$side" | median)
    memory[$side]=$(cut -d' ' -f2 "$out/$side" | sort -g | tail -1)
  done
  dense=$([ "$name" = 8-bit ] && echo $dense8 || echo $dense32)
  printf '%-34s %9s %9s %8.0f%% of the dense raster\n' "plug-in, $name" "${seconds[ours]}" "${memory[ours]}" \
    "$(echo "100 * ${memory[ours]} * 1048576 / $dense" | bc -l)"
  for side in gscmyk fscmyk; do
    printf '%-34s %9s %9s %9.2f (plug-in / gs)\n' "gs stcolor -sDithering=$side" "${seconds[$side]}" \
      "${memory[$side]}" "$(echo "${seconds[ours]} / ${seconds[$side]}" | bc -l)"
  done
done

echo
echo "A0/720 sample sheet, peak memory of the plot"
for name in "8-bit" "32-bit"; do
  entry=$([ "$name" = 8-bit ] && echo 0 || echo 2)
  dense=$([ "$name" = 8-bit ] && echo $dense8 || echo $dense32)
  read -r _ peak < <(ours "$entry" sample "$out/plot")
  printf '  %-8s %6s MB, %.1f%% of the dense raster\n' "$name" "$peak" "$(echo "100 * $peak * 1048576 / $dense" | bc -l)"
done

echo
echo "Main job (plot, printer data decoded, preview picture), A0/720 lines, 8-bit"
start=$(date +%s.%N)
read -r plotted _ < <(ours 0 lines "$out/plot")
whole=$(echo "$(date +%s.%N) - $start" | bc -l)
printf '  whole %.2f s, plot %.2f s, ratio %.2f\n' "$whole" "$plotted" "$(echo "$whole / $plotted" | bc -l)"

echo
"$root/build/benchmarks/convert_benchmark"
