#!/usr/bin/env bash
# The staff desk in pictures: builds the server, fills a fresh data folder with a week of votes,
# photos and messages, and saves every page of the desk in English and Welsh from headless
# Chromium. Small JPEGs of a few pages go to docs/desk/ for the READMEs.
#
#     scripts/desk-tour.sh [OUT_DIR]        (default: build/desk-tour)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target bramble-server assets >/dev/null
# Debian's python: python3-selenium lives there.
/usr/bin/python3 tests/server/desk/desk_tour.py --server build/server/bramble-server --seed xml \
  --sample server/sample --photos build/assets/photos --out "${1:-build/desk-tour}" --docs docs/desk
