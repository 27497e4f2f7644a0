#!/usr/bin/env bash
# The whole plot of an A0 page with the host program's line drawing, 8-bit
# and 32-bit colour at 720 dpi and 32-bit at 360 dpi, beside Ghostscript's
# colour inkjet printer device on the same drawing (PostScript made by
# line_drawing_ps.py beside this script, dot for dot what the plug-in
# prints). Both sides run single-threaded on one and the same core, in
# pairs: each round runs both once, and the ratio is taken pair by pair, so
# that what else runs on the machine weighs on both alike.
# Reported: medians of wall and CPU time, the median of the pairs' ratios,
# peak memory. Then the sample sheet's peak memory, the main job (the whole
# run of the host program, preview included) beside its own plot in as many
# runs, the same for the main job's defaults with 1 and with 40 copies to a
# folder (the copies repeat the first job: one preview), and the line
# conversion beside memcpy.
#
# usage: benchmarks/plot_benchmark.sh [RUNS]   (default 3)
# PLOT_BENCHMARK_CORE picks the core (default: the last one).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
core=${PLOT_BENCHMARK_CORE:-$(($(nproc) - 1))}

"$root/scripts/install-deps" ghostscript time util-linux bc python3

cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target nivra-plot kx-decode convert_benchmark >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

pinned=(taskset -c "$core")
plot=("${pinned[@]}" "$root/build/stage/nivra-plot" --media A0_Roll_Paper_Portrait)

# A0 portrait: the printed page, and the device's window (nine columns wider).
page_of() { [ "$1" = 720 ] && echo "23672 33536" || echo "11836 16768"; }
for dpi in 720 360; do
  read -r width height < <(page_of $dpi)
  python3 "$root/benchmarks/line_drawing_ps.py" $((width + 9)) "$height" "$width" "$height" "$dpi" >"$out/lines-$dpi.ps"
done

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
column() { cut -d' ' -f"$2" "$1"; }
ratio() { echo "$1 / $2" | bc -l; }

# Our plot: the host program's own figures for the plot (wall and CPU
# seconds, peak MB).
ours() {  # <dpi> <entry> <drawing> <output folder>
  "${plot[@]}" --dpi "$1" --entry "$2" --drawing "$3" --output "$4" |
    sed -n 's/^plotted in *\([0-9.]*\) s (CPU \([0-9.]*\) s.*peak memory \([0-9]*\) MB.*/\1 \2 \3/p'
}

# Ghostscript: wall and CPU seconds and peak MB of the whole process. The
# path is absolute: Ghostscript's own library holds a file of that name.
peer() {  # <dpi>
  /usr/bin/time -f "%e %U %S %M" "${pinned[@]}" gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=stcolor -r"$1" \
    -sOutputFile="$out/gs.prn" "$out/lines-$1.ps" 2>&1 >/dev/null | tail -1 | awk '{print $1, $2 + $3, int($4 / 1024)}'
}

echo "Pinned to core $core; ratios are medians of the $runs pairs' own ratios."
printf '%-28s %10s %10s %9s\n' "A0 lines, $runs runs" "median s" "median CPU" "peak MB"
for case in "720 8-bit 0" "720 32-bit 2" "360 32-bit 2"; do
  read -r dpi name entry <<<"$case"
  read -r width height < <(page_of "$dpi")
  dense=$(((width + 10) * (height + 1) * $([ "$name" = 8-bit ] && echo 1 || echo 4)))
  : >"$out/ours" && : >"$out/peer" && : >"$out/ratios"
  for ((i = 0; i < runs; ++i)); do  # paired: each round runs both sides once
    read -r our_wall our_cpu our_peak < <(ours "$dpi" "$entry" lines "$out/plot")
    read -r peer_wall peer_cpu peer_peak < <(peer "$dpi")
    echo "$our_wall $our_cpu $our_peak" >>"$out/ours"
    echo "$peer_wall $peer_cpu $peer_peak" >>"$out/peer"
    echo "$(ratio "$our_wall" "$peer_wall") $(ratio "$our_cpu" "$peer_cpu")" >>"$out/ratios"
  done
  for side in ours peer; do
    wall=$(column "$out/$side" 1 | median) cpu=$(column "$out/$side" 2 | median)
    peak=$(column "$out/$side" 3 | sort -g | tail -1)
    label=$([ $side = ours ] && echo "plug-in, $name, $dpi dpi" || echo "gs -sDEVICE=stcolor -r$dpi")
    printf '%-28s %10s %10s %9s\n' "$label" "$wall" "$cpu" "$peak"
    [ $side = ours ] && our_peak=$peak
  done
  printf '  ratio plug-in / gs: %.2f (wall), %.2f (CPU); peak memory %.1f%% of the dense raster\n' \
    "$(column "$out/ratios" 1 | median)" "$(column "$out/ratios" 2 | median)" \
    "$(echo "100 * $our_peak * 1048576 / $dense" | bc -l)"
done

echo
echo "A0/720 sample sheet, peak memory of the plot"
for name in "8-bit" "32-bit"; do
  entry=$([ "$name" = 8-bit ] && echo 0 || echo 2)
  dense=$((23682 * 33537 * $([ "$name" = 8-bit ] && echo 1 || echo 4)))
  read -r _ _ peak < <(ours 720 "$entry" sample "$out/plot")
  printf '  %-8s %6s MB, %.1f%% of the dense raster\n' "$name" "$peak" "$(echo "100 * $peak * 1048576 / $dense" | bc -l)"
done

echo
echo "Main job (plot, printer data decoded, preview picture) beside its plot, A0/720 8-bit, $runs runs"
for drawing in sample lines; do
  : >"$out/main"
  for ((i = 0; i < runs; ++i)); do
    start=$(date +%s.%N)
    read -r plotted _ _ < <(ours 720 0 "$drawing" "$out/plot")
    whole=$(echo "$(date +%s.%N) - $start" | bc -l)
    echo "$whole $plotted $(ratio "$whole" "$plotted")" >>"$out/main"
  done
  printf '  %-7s whole %.2f s, plot %.2f s, ratio %.2f\n' "$drawing" "$(column "$out/main" 1 | median)" \
    "$(column "$out/main" 2 | median)" "$(column "$out/main" 3 | median)"
done

echo
echo "Main job as scripts/plot runs it (A4 sample sheet), to a folder, beside its plot, $runs runs"
for copies in 1 40; do
  : >"$out/copies"
  for ((i = 0; i < runs; ++i)); do
    rm -rf "$out/copies-plot"
    start=$(date +%s.%N)
    plotted=$("${pinned[@]}" "$root/build/stage/nivra-plot" --copies "$copies" --output "$out/copies-plot" |
      sed -n 's/^plotted in *\([0-9.]*\) s.*/\1/p')
    whole=$(echo "$(date +%s.%N) - $start" | bc -l)
    echo "$whole $plotted $(ratio "$whole" "$plotted")" >>"$out/copies"
  done
  printf '  %2d %-6s whole %.2f s, plot (copies sent) %.2f s, ratio %.2f; %d picture(s)\n' "$copies" \
    "$([ "$copies" = 1 ] && echo copy || echo copies)" "$(column "$out/copies" 1 | median)" \
    "$(column "$out/copies" 2 | median)" "$(column "$out/copies" 3 | median)" \
    "$(find "$out/copies-plot" -name '*.png' | wc -l)"
done

echo
"${pinned[@]}" "$root/build/benchmarks/convert_benchmark"
