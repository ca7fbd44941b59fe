#!/usr/bin/env bash
# Runs the fuzz targets for longer than the tests do, by hand:
#   scripts/fuzz.sh [-t seconds] [-j jobs] [target...]
# Builds the `fuzz` preset (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each named target, or all of them,
# for the given time (default 600 s), one after the other, with `jobs`
# fuzzing processes each (default 1). Inputs that grow coverage are kept in
# build/fuzz/fuzz-corpus/<target>/ and reused by the next run; an input that
# fails is written to build/fuzz/fuzz-artifacts/ and ends the run with a
# non-zero status. To keep it as a regression test, copy it into
# tests/fuzz/seeds/<target>/. Prints each target's executions and coverage.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

seconds=600
jobs=1
while getopts "t:j:" option; do
  case "$option" in
    t) seconds="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    *) echo "usage: $0 [-t seconds] [-j jobs] [target...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

"$root/scripts/deps.sh" fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

build="$root/build/fuzz"
if (($# == 0)); then
  mapfile -t targets < <(find "$build/tests/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -executable -printf '%f\n' | sed 's/^fuzz_//' | sort)
else
  targets=("$@")
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1"
status=0
summary=""
for target in "${targets[@]}"; do
  binary="$build/tests/fuzz/fuzz_$target"
  seeds="$root/tests/fuzz/seeds/$target"
  corpus="$build/fuzz-corpus/$target"
  log="$build/fuzz-$target.log"
  if [[ ! -x "$binary" ]]; then
    echo "no fuzz target named $target" >&2
    status=1
    continue
  fi
  mkdir -p "$corpus" "$build/fuzz-artifacts"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$build/fuzz-artifacts/$target-")
  [[ -f "$root/tests/fuzz/$target.dict" ]] && options+=(-dict="$root/tests/fuzz/$target.dict")
  if ((jobs > 1)); then
    options+=(-fork="$jobs")
  fi
  echo "== $target: ${seconds}s"
  if "$binary" "${options[@]}" "$corpus" "$seeds" >"$log" 2>&1; then
    result="ok"
  else
    result="FAILED (see $log)"
    status=1
  fi
  execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -n1 | grep -o '[0-9]*$' || true)"
  coverage="$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n1 || true)"
  corpus_size="$(find "$corpus" -type f | wc -l)"
  line="$target: $result, ${execs:-?} executions, ${coverage:-no coverage line}, corpus $corpus_size inputs"
  echo "$line"
  summary+="$line"$'\n'
done
echo "== summary"
printf '%s' "$summary"
exit $status
