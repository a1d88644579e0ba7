#!/usr/bin/env bash
# Builds the fuzz targets of the readers of outside files with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer in their own build folder, and runs each for
# a given time with a memory limit of 512 MiB per input.
#
#   scripts/fuzz.sh [--seconds N] [--parallel N] [--build-only] [target ...]
#
#   --seconds N    how long each target runs (default 600)
#   --parallel N   how many targets run at the same time (default 1; other work needs CPU)
#   --build-only   build the targets and stop
#   target ...     the targets to run (default: all of them)
#
# The committed corpus of a target (fuzz/corpus/<target>) and its regression inputs
# (fuzz/regressions/<target>) seed a working corpus in the build folder, which grows there;
# the committed files are never changed. An input that crashes, hangs, leaks, trips a sanitizer
# or allocates above the limit is kept in $BUILD_DIR/artifacts/<target>/; the run then reports
# it and the script ends with status 1. Fix the reader, then keep the input as
# fuzz/regressions/<target>/<fault-name> so that the replay test of the normal build runs it.
#
# BUILD_DIR chooses the build folder (default build-fuzz/), BUILD_JOBS the build's jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-fuzz}"
jobs="${BUILD_JOBS:-3}"

TARGETS=(v1_show v1_bundle file_archive array_binary array_text hidden_project_file
         project_package fixture_text v1_panel_blob)

seconds=600
parallel=1
build_only=0
chosen=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --parallel) parallel="$2"; shift 2 ;;
    --build-only) build_only=1; shift ;;
    -h|--help) sed -n '2,20p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) chosen+=("$1"); shift ;;
  esac
done
if [ ${#chosen[@]} -eq 0 ]; then chosen=("${TARGETS[@]}"); fi
for t in "${chosen[@]}"; do
  if [[ " ${TARGETS[*]} " != *" $t "* ]]; then
    echo "unknown target $t (targets: ${TARGETS[*]})" >&2; exit 2
  fi
done

# clang and its sanitizer and libFuzzer runtimes, only when missing; the rest of the build
# needs what scripts/install-deps.sh installs.
"$root/scripts/install-deps.sh"
missing=()
command -v clang++ >/dev/null 2>&1 || missing+=(clang)
dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed" \
  || missing+=(libclang-rt-14-dev)
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The coverage ignore list is used under a name that carries its content's hash, so that a
# changed list changes the compile commands and neither ninja nor ccache reuses old objects.
mkdir -p "$build"
ignore_hash="$(sha1sum "$root/fuzz/coverage_ignore.txt" | cut -c1-12)"
ignore_list="$build/coverage_ignore-$ignore_hash.txt"
cp "$root/fuzz/coverage_ignore.txt" "$ignore_list"
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined"
flags="$flags -fno-sanitize-recover=all -fsanitize-coverage-ignorelist=$ignore_list"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DQM_FUZZ=ON -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCHMARKS=OFF
nice -n 10 cmake --build "$build" --target fuzz_targets -j "$jobs"
if [ "$build_only" -eq 1 ]; then exit 0; fi

# Extracted files and scratch copies go to memory when it can hold them: the readers write a
# file (and sync it) for every input.
scratch_parent="/tmp"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch_parent=/dev/shm; fi

# The memory limit is meant for the readers: AddressSanitizer's quarantine of freed memory
# (256 MiB by default) would otherwise fill most of it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=32}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

run_target() {
  local t="$1"
  local corpus="$build/corpus/$t" artifacts="$build/artifacts/$t" log="$build/logs/$t.log"
  mkdir -p "$corpus" "$artifacts" "$build/logs"
  cp -n "$root/fuzz/corpus/$t"/* "$corpus"/ 2>/dev/null || true
  if [ -d "$root/fuzz/regressions/$t" ]; then
    cp -n "$root/fuzz/regressions/$t"/* "$corpus"/ 2>/dev/null || true
  fi
  local dict=()
  if [ -f "$root/fuzz/dictionaries/$t.dict" ]; then dict=(-dict="$root/fuzz/dictionaries/$t.dict"); fi
  local tmp
  tmp="$(mktemp -d "$scratch_parent/qm-fuzz-$t-XXXXXX")"
  local status=0
  TMPDIR="$tmp" nice -n 10 "$build/fuzz/fuzz_$t" "$corpus" "${dict[@]}" \
    -max_total_time="$seconds" -rss_limit_mb=512 -malloc_limit_mb=512 -timeout=25 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" >"$log" 2>&1 || status=$?
  rm -rf "$tmp"
  local runs cov ft
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)"
  cov="$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*')"
  ft="$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*')"
  local found
  found="$(find "$artifacts" -type f | wc -l)"
  printf '%-20s executions %-10s edges (cov) %-7s features (ft) %-7s faults %s (exit %s)\n' \
    "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$found" "$status" | tee "$build/logs/$t.summary"
}

echo "Running ${chosen[*]} for $seconds s each, $parallel at a time; logs in $build/logs"
for t in "${chosen[@]}"; do
  # Inputs kept by an earlier run stay apart, so that this run's count is its own.
  if [ -n "$(find "$build/artifacts/$t" -type f 2>/dev/null)" ]; then
    mkdir -p "$build/artifacts-earlier/$t"
    mv "$build/artifacts/$t"/* "$build/artifacts-earlier/$t"/
  fi
  run_target "$t" &
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
done
wait

faults=0
for t in "${chosen[@]}"; do
  n="$(find "$build/artifacts/$t" -type f | wc -l)"
  if [ "$n" -gt 0 ]; then
    echo "$t: $n input(s) in $build/artifacts/$t" >&2
    faults=1
  elif ! grep -q '(exit 0)' "$build/logs/$t.summary"; then
    echo "$t: the fuzzer ended abnormally; see $build/logs/$t.log" >&2
    faults=1
  fi
done
exit "$faults"
