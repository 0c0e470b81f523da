#!/usr/bin/env bash
# Runs the example Velmora session against the built-in demo line.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
cp "$root"/examples/*.VLM "$work"/ 2>/dev/null || true
cd "$work"
echo "Velmora demo in $work"
PC_COM2="${PC_COM2:-demo}" "$root/build/bin/velmora" DEMO || status=$?
echo "Velmora ended with exit code ${status:-0}; files are in $work"
