#!/bin/sh
# Installs what is missing, builds, and starts the host with a simulated module.
set -e
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
if [ -x build/bin/settings-host ]; then
    exec build/bin/settings-host "$@"
fi
echo "Built. The host program is not part of this build yet."
