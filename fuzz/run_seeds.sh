#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build over its seeds in the tree, then
# fuzzes each for a few seconds more; a crash, a leak or a failed check in
# any of them fails the run. New inputs go to a scratch folder, never into
# the tree's seeds.
#   fuzz/run_seeds.sh build/fuzz [seconds]
set -uo pipefail
build=$1
seconds=${2:-10}
list=$build/fuzz/seeds.txt
[ -s "$list" ] || { echo "run_seeds: no fuzz targets listed in $list" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

run_one() {
  local name=$1 seeds=$2
  local binary=$build/fuzz/$name log=$scratch/$name.log
  mkdir -p "$scratch/$name"
  if ! "$binary" -runs=0 "$seeds" >"$log" 2>&1 ||
    ! "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$scratch/$name/" "$scratch/$name" "$seeds" >>"$log" 2>&1; then
    echo "run_seeds: $name failed:" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
  echo "run_seeds: $name: $(find "$seeds" -type f | wc -l) seeds and $seconds s of fuzzing, no fault"
}

status=0
cores=$(nproc)
while IFS='|' read -r name seeds; do
  [ -n "$name" ] || continue
  run_one "$name" "$seeds" &
  while [ "$(jobs -rp | wc -l)" -ge "$cores" ]; do wait -n || status=1; done
done <"$list"
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || status=1; done
wait || status=1
[ "$status" -eq 0 ] && echo "run_seeds: every fuzz target ran its seeds without a fault"
exit "$status"
