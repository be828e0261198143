#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tries Zorvikan on fresh Debian 12 systems: each trial runs in a clean root unpacked from a
# minbase system that mmdebstrap makes from Debian's packages. CI does not run this (it needs the
# network and takes long); run it as root on Debian 12 before a release.
#
# Usage: scripts/try-clean-root.sh start     the README's scripts/start.sh, without a display:
#                                            it must say so and name a command that starts the
#                                            window, install neither clang nor GoogleTest, and
#                                            the command it names must keep the window up
#        scripts/try-clean-root.sh test      the README's scripts/test.sh, as CI runs it
#        scripts/try-clean-root.sh package   installs build-package/zorvikan_*.deb (made by
#                                            scripts/package.sh) with apt and starts both
#                                            programs: --version, a check of the sample bank,
#                                            the message without a display, the copy that
#                                            zorvikan-bank sample writes started as it says
#                                            and the preview of the installed sample, both
#                                            windows under Xvfb
# Each trial tries the committed tree (git archive HEAD), as CI's clean clone does. The minbase
# system is kept in /var/tmp/zorvikan-clean-root/ between runs; delete it for a newer one.
set -euo pipefail
cd "$(dirname "$0")/.."
trial=${1:?start, test or package}
[ "$(id -u)" -eq 0 ] || { echo "run as root: chroot and mounts need it" >&2; exit 2; }

cache=/var/tmp/zorvikan-clean-root
base=$cache/bookworm-minbase.tar
if [ ! -f "$base" ]; then
  command -v mmdebstrap >/dev/null || apt-get install -y -qq --no-install-recommends mmdebstrap
  mkdir -p "$cache"
  # The clean root fetches from the same package sources as this machine.
  sources=()
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -s "$file" ] && sources+=("$file")
  done
  # The target's name does not end in .tar, so the format is named.
  mmdebstrap --variant=minbase --format=tar bookworm "$base.part" "${sources[@]}"
  mv "$base.part" "$base"
fi

root=$(mktemp -d /var/tmp/zorvikan-root.XXXXXX)
cleanup() {
  for mount in dev/pts dev proc sys; do umount -l "$root/$mount" 2>/dev/null || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
tar -xf "$base" -C "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"

# Runs a bash script inside the root as CI runs: as root, CI=true, no standard input, and
# nothing of this machine's environment but the terminal type.
inside() {
  chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    TERM="${TERM:-dumb}" CI=true bash -euo pipefail -c "$1" </dev/null
}

case "$trial" in
  start | test)
    mkdir "$root/zorvikan"
    git archive HEAD | tar -x -C "$root/zorvikan"
    ;;&
  start)
    echo "== scripts/start.sh without a display"
    status=0
    inside 'cd /zorvikan && scripts/start.sh' >"$root/start.log" 2>&1 || status=$?
    tail -n 5 "$root/start.log"
    [ "$status" -eq 1 ] || { echo "FAIL: start.sh ended with $status, not 1"; exit 1; }
    grep -q 'xvfb-run -a scripts/start.sh' "$root/start.log" ||
      { echo "FAIL: start.sh named no command for a machine without a display"; exit 1; }
    for unwanted in clang googletest libgtest-dev lintian; do
      if inside "dpkg-query -W -f='\${Status}' $unwanted 2>/dev/null | grep -q 'ok installed'"; then
        echo "FAIL: start.sh installed $unwanted"
        exit 1
      fi
    done
    echo "== the command it names: the window must still be up after 20 seconds"
    status=0
    inside 'cd /zorvikan && timeout 20 xvfb-run -a scripts/start.sh' || status=$?
    [ "$status" -eq 124 ] || { echo "FAIL: the window ended with $status before 20 seconds"; exit 1; }
    echo "PASS: start"
    ;;
  test)
    echo "== scripts/test.sh"
    inside 'cd /zorvikan && scripts/test.sh'
    echo "PASS: test"
    ;;
  package)
    deb=$(echo build-package/zorvikan_*.deb)
    [ -f "$deb" ] || { echo "no package: run scripts/package.sh first" >&2; exit 2; }
    cp "$deb" "$root/tmp/"
    echo "== apt install $(basename "$deb")"
    inside "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
      --no-install-recommends /tmp/$(basename "$deb") xvfb xauth x11-utils >/dev/null"
    inside 'zorvikan --version && zorvikan-bank --version &&
      zorvikan-bank check /usr/share/zorvikan/sample/sample.dbf | tail -n 1'
    echo "== without a display: the message and exit code 1"
    status=0
    inside 'zorvikan' >"$root/tmp/no-display.txt" 2>&1 || status=$?
    cat "$root/tmp/no-display.txt"
    [ "$status" -eq 1 ] && grep -q 'needs a graphical display' "$root/tmp/no-display.txt" ||
      { echo "FAIL: without a display zorvikan ended with $status"; exit 1; }

    # Starts a command in the background under Xvfb and lists the windows after 10 seconds (the
    # program ends with the X server).
    windows_of() {
      printf '%s\n' "$1" >"$root/tmp/run.sh"
      inside 'cd /root && xvfb-run -a bash -c "bash /tmp/run.sh & sleep 10; xwininfo -root -tree"' \
        >"$root/tmp/windows.txt" 2>&1 || true
      grep 'Zorvikan https://' "$root/tmp/windows.txt" | head -n 1
    }
    echo "== zorvikan-bank sample, then the command it prints, under Xvfb: up after 10 s, bank open"
    inside 'zorvikan-bank sample /root/sample' | tee "$root/tmp/sample.txt"
    command=$(tail -n 1 "$root/tmp/sample.txt" | sed 's/^ *//')
    windows_of "$command" | grep 'sample.dbf' | grep -v preview ||
      { echo "FAIL: no test window on the sample copy:"; cat "$root/tmp/windows.txt"; exit 1; }
    echo "== the preview of the installed sample, under Xvfb; the folder is left as it was"
    before=$(inside 'cd /usr/share/zorvikan/sample && find . -type f -exec sha256sum {} + | sort')
    windows_of 'zorvikan --preview /usr/share/zorvikan/sample' | grep 'preview' ||
      { echo "FAIL: no preview window:"; cat "$root/tmp/windows.txt"; exit 1; }
    after=$(inside 'cd /usr/share/zorvikan/sample && find . -type f -exec sha256sum {} + | sort')
    [ "$before" = "$after" ] || { echo "FAIL: the preview changed the sample folder"; exit 1; }
    echo "PASS: package"
    ;;
  *)
    echo "unknown trial $trial: start, test or package" >&2
    exit 2
    ;;
esac
