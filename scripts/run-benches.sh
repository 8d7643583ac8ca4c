#!/usr/bin/env bash
# Runs every bench program the build lists in <build>/bench/benches.txt, one
# after the other, and ends non-zero when one of them failed.
# A bench that lacks something this machine does not have (a display, a camera,
# a peer program) prints why and exits 77: it is counted as skipped.
# Usage: scripts/run-benches.sh [build folder]   (BENCH_TIMEOUT: seconds a bench may take)
set -u
build=${1:-build}
list="$build/bench/benches.txt"
limit=${BENCH_TIMEOUT:-1800}
[ -f "$list" ] || { echo "run-benches: $list is missing; build the benches target first" >&2; exit 2; }
export TAVRIO_SOURCE_DIR=${TAVRIO_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}

passed=() skipped=() failed=()
while IFS= read -r bench; do
  [ -n "$bench" ] || continue
  name=$(basename "$bench")
  if [ ! -x "$bench" ]; then
    echo "== $name: not built" >&2
    failed+=("$name (not built)")
    continue
  fi
  echo "== $name"
  start=$(date +%s)
  timeout --kill-after=30 "$limit" "$bench" </dev/null
  rc=$?
  secs=$(( $(date +%s) - start ))
  case $rc in
    0) passed+=("$name ${secs}s") ;;
    77) skipped+=("$name") ;;
    124) failed+=("$name (over ${limit}s)") ;;
    *) failed+=("$name (exit $rc)") ;;
  esac
done < "$list"

echo
echo "run-benches: ${#passed[@]} ran, ${#skipped[@]} skipped, ${#failed[@]} failed"
for b in "${passed[@]}"; do echo "  ok      $b"; done
for b in "${skipped[@]}"; do echo "  skipped $b"; done
for b in "${failed[@]}"; do echo "  FAILED  $b"; done
[ ${#failed[@]} -eq 0 ]
