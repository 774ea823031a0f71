#!/bin/sh
# Installs what building and running need on Debian. Skips apt-get when all is there.
# With "sanitize" it also installs clang and its runtimes, for the sanitizer and fuzz build.
set -e
# qttools5-dev(-tools): Linguist, for the translations; qttranslations5-l10n: Qt's own
# texts (file dialogs, standard buttons) in the user's language; dpkg-dev: dpkg-shlibdeps, with
# which cpack finds the Debian package's dependencies (and tst_install builds it).
packages="cmake make g++ binutils qtbase5-dev libqt5svg5-dev libqt5svg5 libqt5serialport5-dev qttools5-dev qttools5-dev-tools dpkg-dev libqt5charts5-dev libqt5charts5 qttranslations5-l10n"
if [ "$1" = "sanitize" ]; then
    packages="$packages clang libclang-rt-dev"
fi
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
