#!/usr/bin/env bash
# Configures the source tree, reached through a folder named "c++", into a
# build folder under it, as the sanitizer preset's unity build does, and
# checks that the folder tests still hold: the text utilities stay out of
# the utilities' units, the sources named to compile alone do, and the test
# programs are still told apart from the libraries.
#   checkout_path_test.sh <source dir> <C compiler> <C++ compiler>
set -euo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/c++"
ln -s "$src" "$tmp/c++/src"
build=$tmp/c++/build
if ! cmake -S "$tmp/c++/src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
	-DCMAKE_C_COMPILER="$2" -DCMAKE_CXX_COMPILER="$3" \
	-DKIRO_UNITY_BUILD=ON -DKIRO_TEST_UNITY=ON >"$tmp/configure.log" 2>&1; then
	cat "$tmp/configure.log"
	echo "configure failed under $tmp/c++"
	exit 1
fi
fail=0
check() { echo "not so: $1"; fail=1; }
grep -q "/c++/src/src/util/" "$build"/unity/util/unit_0.cpp || check "the utilities compile in units"
! grep -rq "/src/util/text/" "$build"/unity/util || check "the text utilities stay out of the utilities"
grep -q "/src/emu/machine/" "$build"/unity/emu/unit_0.cpp || check "the core compiles in units"
! grep -rqE "/src/emu/(machine/devcb|memory/hed[^/]*)\.cpp" "$build"/unity/emu || check "the sources named to compile alone do"
grep -q "util_tests.dir/cmake_pch" "$build/build.ninja" || check "the test programs get the precompiled header"
! grep -q "CMakeFiles/util.dir/cmake_pch" "$build/build.ninja" || check "the libraries get no precompiled header"
exit $fail
