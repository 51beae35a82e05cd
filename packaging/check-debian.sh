#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as a Debian maintainer builds it, checked end to end.
# As root (it installs the build dependencies and the package):
#   1. dpkg-buildpackage -us -uc -b on a clean copy of the checkout, the test
#      suite run by the build; a second build in another folder (tests
#      skipped) must give byte-identical .deb files;
#   2. a copy whose Maintainer is a placeholder must stop in one line;
#   3. lintian on the packages and on the source package: no error, no warning;
#   4. hardening-check on every binary (PIE, stack protector, fortify, relro,
#      bindnow, stack clash where it shows); the manual pages carry the
#      changelog's date; documents over 4 kB are compressed;
#   5. the package installed, the install checks run against /usr, the
#      default tests run again beside it (they must use only the build under
#      test), and the package removed, leaving nothing behind.
# RF_DEB_JOBS (6) is the build's parallelism; the copies and logs are made
# under a temporary folder that is removed at the end; RF_DEB_OUT names a
# folder to keep the packages in.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${RF_DEB_JOBS:-6}
((EUID == 0)) || { echo "check-debian.sh: run as root (it installs packages)" >&2; exit 1; }
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
apt=(apt-get -o DPkg::Lock::Timeout=600 -y -qq)

cd "$top"
source_name=$(dpkg-parsechangelog -S Source)
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
arch=$(dpkg --print-architecture)
epoch=$(dpkg-parsechangelog -S Timestamp)
work=$(mktemp -d /tmp/rfdesk-debian.XXXXXX)
installed=0
cleanup() {
  if ((installed)); then
    echo "--- removing the package after a failure"
    "${apt[@]}" remove --purge "$source_name" >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

step() { echo "--- $*"; }
die() {
  echo "FAIL: $*" >&2
  exit 1
}

step "build dependencies and tools"
need=(debhelper lintian devscripts)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})) || ! dpkg-checkbuilddeps >/dev/null 2>&1; then
  "${apt[@]}" update
  ((${#missing[@]} == 0)) || "${apt[@]}" install --no-install-recommends "${missing[@]}" >/dev/null
  "${apt[@]}" build-dep ./ >/dev/null
fi
dpkg-checkbuilddeps

# The checkout as committed plus files not yet added, without build trees
# or anything git ignores.
copy_tree() {
  mkdir -p "$1"
  if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$top" ls-files -z --cached --others --exclude-standard |
      (cd "$top" && while IFS= read -r -d '' f; do [[ -e $f || -L $f ]] && printf '%s\0' "$f"; done) |
      tar -C "$top" --null -T - -cf - | tar -C "$1" -xf -
  else
    tar -C "$top" --exclude=./build --exclude='./obj-*' -cf - . | tar -C "$1" -xf -
  fi
}

# BUILD NAME DEB_BUILD_OPTIONS: dpkg-buildpackage in $work/NAME/<source>-<version>.
build() {
  local name=$1 options=$2 dir=$work/$1/$source_name-$upstream
  copy_tree "$dir"
  step "dpkg-buildpackage -us -uc -b in $dir (DEB_BUILD_OPTIONS=$options)"
  local start=$SECONDS
  if ! (cd "$dir" && DEB_BUILD_OPTIONS=$options dpkg-buildpackage -us -uc -b) >"$work/$name.log" 2>&1; then
    tail -n 150 "$work/$name.log" >&2
    die "dpkg-buildpackage failed in $dir (the last lines of its log above)"
  fi
  grep -E "^[0-9]+% tests passed|tests failed out of" "$work/$name.log" || true
  echo "built in $((SECONDS - start)) s"
}

build a "parallel=$jobs terse"
debs=(rfdesk_${version}_$arch.deb rfdesk-dbgsym_${version}_$arch.deb)
for d in "${debs[@]}"; do [[ -f $work/a/$d ]] || die "the build made no $d: $(ls "$work/a")"; done
deb=$work/a/${debs[0]}
dpkg-deb -I "$deb"

step "a second build in another folder, without the tests"
build b "parallel=$jobs terse nocheck"
for d in "${debs[@]}"; do
  if ! cmp "$work/a/$d" "$work/b/$d"; then
    sha256sum "$work/a/$d" "$work/b/$d" >&2
    mkdir -p "$work/xa" "$work/xb"
    dpkg-deb -R "$work/a/$d" "$work/xa/$d"
    dpkg-deb -R "$work/b/$d" "$work/xb/$d"
    diff -r "$work/xa/$d" "$work/xb/$d" >&2 || true
    die "$d differs between the two builds"
  fi
done
echo "reproducible: $(sha256sum "$deb" | cut -c1-16)... the same from both builds, and so is the dbgsym package"
if [[ -n ${RF_DEB_OUT:-} ]]; then
  mkdir -p "$RF_DEB_OUT"
  cp "$work/a/"*.deb "$work/a/"*.changes "$work/a/"*.buildinfo "$RF_DEB_OUT/"
fi

step "a placeholder Maintainer stops the build in one line"
m=$work/m/$source_name-$upstream
copy_tree "$m"
sed -i 's/^Maintainer:.*/Maintainer: RF Desk developers <rfdesk@localhost>/' "$m/debian/control"
if (cd "$m" && dpkg-buildpackage -us -uc -b) >"$work/m.log" 2>&1; then
  die "a package with Maintainer rfdesk@localhost was built"
fi
grep -F "is not a real address" "$work/m.log" || { cat "$work/m.log" >&2; die "the refusal does not say why"; }
(($(grep -c "is not a real address" "$work/m.log") == 1)) || die "the refusal takes more than one line"
[[ ! -e $m/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE) ]] || die "the build started before the refusal"

step "lintian on the packages"
lintian --fail-on error,warning --display-info "$work/a/${source_name}_${version}_$arch.changes" ||
  die "lintian found errors or warnings in the packages"

step "lintian on the source package"
s=$work/s
copy_tree "$s/$source_name-$upstream"
tar -C "$s" --exclude="$source_name-$upstream/debian" --sort=name --owner=0 --group=0 --mtime="@$epoch" \
  -cJf "$s/${source_name}_$upstream.orig.tar.xz" "$source_name-$upstream"
(cd "$s" && dpkg-source -b "$source_name-$upstream") >"$work/source.log" 2>&1 ||
  { cat "$work/source.log" >&2; die "dpkg-source -b failed"; }
lintian --fail-on error,warning --display-info "$s/${source_name}_$version.dsc" ||
  die "lintian found errors or warnings in the source package"

step "hardening-check on every binary"
x=$work/x
dpkg-deb -x "$deb" "$x"
binaries=()
while IFS= read -r -d '' f; do
  [[ $(head -c 4 "$f" | od -An -tx1 | tr -d ' \n') == 7f454c46 ]] && binaries+=("$f")
done < <(find "$x" -type f -print0 | sort -z)
((${#binaries[@]} > 0)) || die "no binaries in the package"
# All but control-flow protection, which needs start files of the C library
# built for it: Debian 12 has none, so no binary of it passes that check.
hardening-check --nocfprotection "${binaries[@]}" | sed "s|$x||" ||
  die "hardening-check found a binary without a hardening feature"

step "manual pages dated by the changelog, documents compressed"
date=$(date -u -d "@$epoch" +%F)
for page in "$x"/usr/share/man/man1/*.1.gz; do
  th=$(zcat "$page" | grep -m1 '^\.TH')
  [[ $th == *"\"$date\""* ]] || die "${page#"$x"} is not dated $date: $th"
done
echo "every manual page is dated $date"
doc=$x/usr/share/doc/$source_name
for f in changelog.Debian.gz changelog.gz copyright; do
  [[ -s $doc/$f ]] || die "the package has no ${doc#"$x"}/$f"
done
big=$(find "$x/usr/share/doc" -type f ! -name '*.gz' ! -name copyright -size +4k)
[[ -z $big ]] || die "documents over 4 kB left uncompressed: $big"

step "apt-get install ./${deb##*/}"
installed=1
(cd "$work/a" && "${apt[@]}" install "./${deb##*/}" >/dev/null)
[[ $(dpkg-query -W -f='${Status}' "$source_name") == "install ok installed" ]] || die "the package is not installed"
bash "$top/tests/install/check_install.sh" "$work/a/$source_name-$upstream/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)" /usr ||
  die "the install checks failed against /usr"

step "the default tests with the package installed"
if [[ ! -f $top/build/default/CMakeCache.txt ]]; then
  (cd "$top" && cmake --preset default >/dev/null && cmake --build --preset default -j"$jobs" >/dev/null)
fi
(cd "$top" && cmake --build --preset default -j"$jobs" >/dev/null && ctest --preset default -j"$jobs" </dev/null) ||
  die "the default tests failed with the package installed"

step "apt-get remove --purge $source_name"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
"${apt[@]}" remove --purge "$source_name" >/dev/null
installed=0
left=()
while read -r f; do [[ -e $f || -L $f ]] && left+=("$f"); done <<<"$files"
for d in /usr/share/$source_name /usr/share/doc/$source_name; do [[ -e $d ]] && left+=("$d"); done
((${#left[@]} == 0)) || die "left behind: ${left[*]}"
echo "the Debian package built twice alike, passed lintian and hardening-check, installed, ran and was removed cleanly"
