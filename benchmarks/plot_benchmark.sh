#!/usr/bin/env bash
# Plots an A0 page at 720 dpi with a generated line drawing through the staged
# plug-in and reports time per page, printer-data throughput and peak memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target nivra-plot >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$root/build/stage/nivra-plot" --media A0_Roll_Paper_Portrait --dpi 720 --drawing lines --output "$out" | grep -E 'plotted|printer data'
