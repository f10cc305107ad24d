#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan; see fuzz/CMakeLists.txt) and runs every
# one of them for the given number of seconds, seeded from assets/ and the test fixtures.
#
#   tools/fuzz.sh 60            every target for 60 s, four at a time
#   tools/fuzz.sh 600 scene     only the targets whose name contains "scene"
#
# Each target keeps its corpus in build-fuzz/corpus/<target> (grown run after run) and writes what
# it finds to build-fuzz/findings/<target>/ (crash-*, leak-*, timeout-*, oom-*). The summary at the
# end gives each target's executions and findings; the exit status is 1 when anything was found.
# A finding is replayed with: build-fuzz/<target> build-fuzz/findings/<target>/crash-...
# and, once fixed, becomes a fixture of that loader's malformed-input test.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
FILTER=${2:-}
JOBS=${FUZZ_JOBS:-4}
BUILD=${SKYLIFT_FUZZ_DIR:-build-fuzz}
bash tools/install-deps.sh

CC=clang CXX=clang++ cmake -S fuzz -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"${SKYLIFT_BUILD_JOBS:-$(nproc)}"

TARGETS=(scene_fuzz skeleton_fuzz input_script_fuzz settings_fuzz archive_fuzz manifest_fuzz store_settings_fuzz)

# Seeds: what each loader reads in the game and in the tests, copied into the corpus once.
seed() {
    local target=$1
    shift
    local dir="$BUILD/corpus/$target"
    mkdir -p "$dir"
    local f
    for f in "$@"; do
        [ -f "$f" ] || continue
        # Named by content, so seeding twice adds nothing.
        cp -n "$f" "$dir/seed-$(sha1sum "$f" | cut -c1-16)" 2>/dev/null || true
    done
}
mapfile -t SCENES < <(find assets/Scenes assets/Prefabs tests/engine/core/fixtures -name '*.json' -size -200k)
seed scene_fuzz "${SCENES[@]}" assets/App.json
mapfile -t ANIMS < <(find assets/Animations tests/engine/animation/fixtures -name '*.json' -size -200k)
seed skeleton_fuzz "${ANIMS[@]}"
mapfile -t INPUTS < <(find tests -name '*.json' -path '*fixtures*' -size -50k | xargs grep -l '"type"' 2>/dev/null || true)
seed input_script_fuzz "${INPUTS[@]}"
mapfile -t SETTINGS < <(find tests -name 'settings*.json' -size -50k)
seed settings_fuzz "${SETTINGS[@]}" assets/ProjectSettings.json assets/StoreSettings.json
mapfile -t PACKS < <(find build*/StreamingAssets -name '*.skypack' -size -300k 2>/dev/null | head -40)
seed archive_fuzz "${PACKS[@]}"
# The manifests of the built archives.
mkdir -p "$BUILD/manifests"
for p in "${PACKS[@]}"; do
    unzip -p "$p" skylift-archive.json >"$BUILD/manifests/$(basename "$p").json" 2>/dev/null || true
done
mapfile -t MANIFESTS < <(find "$BUILD/manifests" -name '*.json' -size +0)
seed manifest_fuzz "${MANIFESTS[@]}"
seed store_settings_fuzz assets/StoreSettings.json
# A settings file and a store settings file are small objects; give them one seed each at least.
[ -n "$(ls -A "$BUILD/corpus/settings_fuzz")" ] || printf '{"FirstRun": "no", "RateInterval": 3, "volume": 0.5}' >"$BUILD/corpus/settings_fuzz/seed-min"

run_one() {
    local target=$1
    local findings="$BUILD/findings/$target"
    mkdir -p "$findings"
    # -rss_limit_mb: a loader that balloons is a finding too. -timeout: one input may take 10 s.
    "$BUILD/$target" "$BUILD/corpus/$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
        -max_len=262144 -artifact_prefix="$findings/" -print_final_stats=1 \
        >"$BUILD/logs/$target.log" 2>&1 || true
}
mkdir -p "$BUILD/logs"
running=0
selected=()
for t in "${TARGETS[@]}"; do
    [[ -z "$FILTER" || "$t" == *"$FILTER"* ]] || continue
    selected+=("$t")
    run_one "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$JOBS" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait || true

found=0
printf '%-22s %12s %8s %s\n' target execs corpus findings
for t in "${selected[@]}"; do
    log="$BUILD/logs/$t.log"
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    corpus=$(ls "$BUILD/corpus/$t" | wc -l)
    n=$(find "$BUILD/findings/$t" -type f | wc -l)
    printf '%-22s %12s %8s %s\n' "$t" "${execs:-?}" "$corpus" "$n"
    if [ "$n" -gt 0 ]; then
        found=1
        find "$BUILD/findings/$t" -type f | sed 's/^/    /'
    fi
    # A target that died before fuzzing (a crash on a seed) shows no stats: count it as a finding.
    if ! grep -q 'stat::number_of_executed_units' "$log"; then
        found=1
        echo "    $t did not finish: see $log"
    fi
done
exit $found
