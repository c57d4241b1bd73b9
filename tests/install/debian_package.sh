#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as `./quor package` builds it: its dependencies come from the programs'
# libraries, lintian finds no error and no warning in it, a second build gives the same bytes,
# and unpacked into a temporary root its programs run: quorgen renders, the window finds its
# help.
#   debian_package.sh BUILD_DIR VERSION LINTIAN HARDENED
# LINTIAN is no for the build with sanitizers, whose programs are not what is shipped; HARDENED
# is yes where the build was given Debian's hardening flags, which its programs must then carry.
set -euo pipefail
build=$1
version=$2
lintian_judges=${3:-yes}
hardened=${4:-yes}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/installed_checks.sh"
source "$here/../../scripts/private_display.sh"
installed_checks_begin cpack dpkg-deb dpkg-shlibdeps soxi Xvfb xdotool lintian

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
package=$(echo "$work"/package/quor-generator_*.deb)
[ -f "$package" ] || { cat "$work/cpack.log"; fail "cpack made no quor-generator_*.deb"; }
[ "$(dpkg-deb -f "$package" Version)" = "$version-1" ] ||
  fail "the package's version is $(dpkg-deb -f "$package" Version), not $version-1"
depends=$(dpkg-deb -f "$package" Depends)
for library in libc6 libqt6widgets6 libqt6dbus6 libportaudio2 libsndfile1 libssl3; do
  grep -qE "(^|, )$library( |,|$)" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
echo "ok: $(basename "$package") depends on $depends"

dpkg-deb -c "$package" >"$work/contents"
for doc in copyright changelog.Debian.gz README.md main-window.png; do
  grep -q " \./usr/share/doc/quor-generator/$doc\$" "$work/contents" ||
    fail "the package has no /usr/share/doc/quor-generator/$doc"
done
if [ "$lintian_judges" = yes ]; then
  lintian -i --pedantic "$package" >"$work/lintian.log" 2>&1 || true
  if grep -qE '^[EW]: ' "$work/lintian.log"; then
    cat "$work/lintian.log"
    fail "lintian finds errors or warnings in the package"
  fi
  echo "ok: lintian --pedantic finds no error and no warning"
else
  echo "lintian not asked: the programs of this build carry sanitizers"
fi
if [ "$hardened" = yes ]; then
  # Debian's hardening, as dpkg-buildflags gives it: position-independent, read-only
  # relocations bound at start, the stack protector and fortified functions.
  dpkg -x "$package" "$work/hardened"
  for program in quorgen quor-generator quor-script-editor; do
    elf="$work/hardened/usr/bin/$program"
    # Read whole before grep looks: grep -q stops early, and pipefail would take that as failure.
    header=$(readelf -h -lW -dW "$elf")
    symbols=$(readelf --dyn-syms -W "$elf")
    grep -q 'Type:.*DYN' <<<"$header" || fail "$program is not position-independent"
    grep -q GNU_RELRO <<<"$header" || fail "$program has no read-only relocations"
    grep -qE 'BIND_NOW|FLAGS.*NOW' <<<"$header" || fail "$program is not bound at start"
    grep -q ' __stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
    grep -qE ' __[a-z0-9_]+printf_chk@' <<<"$symbols" || fail "$program uses no fortified function"
  done
  echo "ok: the programs carry Debian's hardening"
else
  echo "hardening not asked: this build was not given Debian's hardening flags"
fi

cpack --config "$build/CPackConfig.cmake" -B "$work/again" >"$work/cpack-again.log" ||
  { cat "$work/cpack-again.log"; fail "the second cpack failed"; }
cmp "$package" "$work"/again/quor-generator_*.deb ||
  fail "two packages of the same build differ"
echo "ok: two packages of the same build are the same bytes"

dpkg -x "$package" "$work/root"
check_quorgen "$work/root/usr" "$version"
private_display_start "$work" || exit 1
check_window_help "$work/root/usr/bin/quor-generator"
