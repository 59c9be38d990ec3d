#!/usr/bin/env bash
# Installs what is missing and makes the Debian package build-deb/yax_VERSION-1_ARCH.deb as a
# Debian build would: with Debian's hardening flags (dpkg-buildflags), without the tests.
# (`cpack -G DEB` in any build folder makes the same package from that build.)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
yax_install_packages
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
dir="$YAX_ROOT/build-deb"
CFLAGS="$(flags CFLAGS) $(flags CPPFLAGS)" CXXFLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" \
    LDFLAGS="$(flags LDFLAGS)" yax_build "$dir" -DCMAKE_BUILD_TYPE=None -DYAX_TESTS=OFF
cd "$dir"
cpack -G DEB
ls "$dir"/yax_*.deb
