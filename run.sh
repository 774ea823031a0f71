#!/bin/sh
# Installs what is missing, builds, and starts the host with a simulated module.
# With a display it opens the window; without one the host renders the pages
# offscreen, writes them as screenshots to ./screenshots and prints where.
set -e
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
# Without arguments: the simulated module, so the first look needs no module at hand
# (the program itself would ask where to connect).
if [ $# -eq 0 ]; then
    set -- --module Maple
fi
if [ -x build/bin/settings-host ]; then
    exec build/bin/settings-host "$@"
fi
echo "Built, but build/bin/settings-host is missing." >&2
exit 1
