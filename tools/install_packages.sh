#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.txt that one command needs
# and that are missing:
#   bash tools/install_packages.sh main    what the main job's build needs
#   bash tools/install_packages.sh tests   that and what the tests add
# One dpkg-query pass finds what is missing; apt-get runs only then, with
# sudo only when not root. When installing is impossible it stops with one
# line naming the missing packages and a non-zero status.
# Only bash built-ins besides dpkg-query, id, sudo and apt-get.
set -euo pipefail

set_name=${1:-}
list=${KIRO_PACKAGE_LIST:-${BASH_SOURCE[0]%/*}/packages.txt}
if [[ "$set_name" != main && "$set_name" != tests ]]; then
	echo "usage: install_packages.sh main|tests" >&2
	exit 2
fi
if [[ ! -r "$list" ]]; then
	echo "error: package list $list not readable" >&2
	exit 2
fi

wanted=()
while read -r pkg set rest; do
	[[ -z "$pkg" || "$pkg" == \#* ]] && continue
	if [[ "$set" != main && "$set" != tests ]] || [[ -n "$rest" ]]; then
		echo "error: $list: bad line '$pkg $set $rest' (want '<package> main|tests')" >&2
		exit 2
	fi
	[[ "$set" == main || "$set_name" == tests ]] && wanted+=("$pkg")
done <"$list"

fail() {
	echo "error: $1; missing packages: ${missing[*]}; install them with: apt-get install ${missing[*]} (as root)" >&2
	exit 1
}

declare -A installed=()
if command -v dpkg-query >/dev/null; then
	# Unknown packages give no line (and a non-zero status): they count as missing.
	while IFS=$'\t' read -r pkg status; do
		[[ "$status" == "install ok installed" ]] && installed[$pkg]=1
	done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${wanted[@]}" 2>/dev/null || true)
fi
missing=()
for pkg in "${wanted[@]}"; do
	[[ -n "${installed[$pkg]:-}" ]] || missing+=("$pkg")
done
((${#missing[@]})) || exit 0

command -v dpkg-query >/dev/null || fail "dpkg-query not found (not a Debian system?)"
command -v apt-get >/dev/null || fail "apt-get not found"
use_sudo=0
if [[ "$(id -u)" != 0 ]]; then
	command -v sudo >/dev/null || fail "not root and no sudo"
	use_sudo=1
fi
apt() {
	if ((use_sudo)); then
		sudo DEBIAN_FRONTEND=noninteractive apt-get "$@"
	else
		DEBIAN_FRONTEND=noninteractive apt-get "$@"
	fi
}

echo "installing: ${missing[*]}"
apt update -qq || fail "apt-get update failed (package registry unreachable?)"
apt install -y -qq --no-install-recommends "${missing[@]}" || fail "apt-get install failed"
