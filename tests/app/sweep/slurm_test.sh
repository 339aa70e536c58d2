#!/usr/bin/env bash
# The sweep on a Slurm cluster: a one-node cluster started here (scripts/slurm-local) and
# stopped however the test ends; a 200-seed sweep through a job array gives the same
# summary.csv, byte for byte, and the same runs as the same sweep played on this machine.
#
#   tests/app/sweep/slurm_test.sh build/app/pounce      (as root; SLURM_TEST_LEVELS, default 3)
set -euo pipefail
pounce=$(realpath "${1:?usage: slurm_test.sh PATH/TO/pounce}")
repo=$(cd "$(dirname "$0")/../../.." && pwd)
levels=${SLURM_TEST_LEVELS:-3}
work=$(mktemp -d /tmp/pounce-slurm-test.XXXXXX)
export SLURM_LOCAL_DIR=$work/cluster

cleanup() {
    local code=$?
    "$repo/scripts/slurm-local" down || code=1
    rm -rf "$work"
    exit $code
}
trap cleanup EXIT
trap 'exit 130' INT TERM

eval "$("$repo/scripts/slurm-local" up)"
start=$(date +%s)
"$pounce" sweep --slurm --seeds 1..200 --levels "$levels" --out "$work/slurm"
slurm_s=$(($(date +%s) - start))
start=$(date +%s)
"$pounce" sweep --seeds 1..200 --levels "$levels" --quiet --out "$work/local"
local_s=$(($(date +%s) - start))

if ! cmp "$work/slurm/summary.csv" "$work/local/summary.csv"; then
    diff "$work/slurm/summary.csv" "$work/local/summary.csv" | head -20
    echo "slurm test: the Slurm sweep's summary.csv differs from the local one" >&2
    exit 1
fi
# The runs too, but for their wall time.
runs() { sed 's/,"wall_seconds":[-+.0-9eE]*}$/}/' "$1/runs.jsonl"; }
if ! cmp <(runs "$work/slurm") <(runs "$work/local"); then
    echo "slurm test: the Slurm sweep's runs differ from the local ones" >&2
    exit 1
fi
[ "$(wc -l <"$work/local/runs.jsonl")" -eq 200 ] || { echo "slurm test: not 200 runs" >&2; exit 1; }
echo "slurm test: 200 seeds of --levels $levels, the same summary.csv on Slurm (${slurm_s} s) as here (${local_s} s)"
