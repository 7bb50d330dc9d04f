#!/usr/bin/env bash
# Runs each named fuzz target for the given number of seconds, from its
# checked-in seeds plus the corpus it grew in earlier runs. Fails when one
# finds an input that breaks it; the input is left in build-fuzz/artifacts/.
set -uo pipefail
seconds=$1
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
status=0
for target in "$@"; do
  corpus=$root/build-fuzz/corpus/$target
  artifacts=$root/build-fuzz/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  log=$root/build-fuzz/fuzz-$target.log
  "$root/build-fuzz/tests/keldorain_fuzz_$target" \
      -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/" -print_final_stats=1 \
      "$corpus" "$root/tests/fuzz/$target/seeds" \
      "$root/tests/fuzz/$target/regressions" >"$log" 2>&1
  result=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  if [ $result -eq 0 ]; then
    echo "fuzz $target: ${runs:-?} runs in ${seconds} s, nothing broke"
  else
    echo "fuzz $target: BROKEN after ${runs:-?} runs; see $log and $artifacts/"
    grep -m3 -E 'ERROR|broken:|SUMMARY' "$log"
    status=1
  fi
done
exit $status
