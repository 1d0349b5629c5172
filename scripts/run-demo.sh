#!/usr/bin/env bash
# Builds the suite and starts it on the demo classroom.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
demo="${LIVRALO_DEMO_DIR:-$HOME/livralo-demo}"
build/bin/make_demo "$demo"
cd "$demo"
exec "$OLDPWD/build/bin/activ_lv"
