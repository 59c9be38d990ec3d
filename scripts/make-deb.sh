#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package build/yax_VERSION-1_ARCH.deb
# (what `cpack -G DEB` makes in the build folder).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
yax_install_packages
yax_build "$YAX_ROOT/build"
cd "$YAX_ROOT/build"
cpack -G DEB
ls "$YAX_ROOT"/build/yax_*.deb
