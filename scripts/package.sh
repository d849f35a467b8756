#!/usr/bin/env bash
# Builds the Debian package tavrin_<version>_<arch>.deb with CPack and checks it: lintian without
# errors or warnings that are not overridden, desktop-file-validate and appstreamcli clean.
#   package.sh                      installs what is missing, builds a release tree (build-package/)
#                                   and leaves the package in the top folder
#   package.sh --tree DIR [--unpack ROOT]
#                                   packages the already built tree DIR (the test command's), and
#                                   unpacks the package into ROOT for the tests
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tree=
unpack=
while [[ $# -gt 0 ]]; do
  case $1 in
    --tree) tree=$2; shift 2 ;;
    --unpack) unpack=$2; shift 2 ;;
    *) echo "usage: package.sh [--tree DIR [--unpack ROOT]]" >&2; exit 2 ;;
  esac
done

if [[ -z $tree ]]; then
  bash "$top/scripts/setup.sh" package
  tree=$top/build-package
  # Debian's own build flags, hardening on, the way a Debian build of the package would get them.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  flags() { (cd "$top" && dpkg-buildflags --get "$1"); }
  cflags="$(flags CFLAGS) $(flags CPPFLAGS)"
  cxxflags="$(flags CXXFLAGS) $(flags CPPFLAGS)"
  bash "$top/scripts/build.sh" "$tree" -DCMAKE_BUILD_TYPE=Release -DTAVRIN_TESTS=OFF \
    -DTAVRIN_BENCH=OFF "-DCMAKE_C_FLAGS=$cflags" "-DCMAKE_CXX_FLAGS=$cxxflags" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)" "-DCMAKE_SHARED_LINKER_FLAGS=$(flags LDFLAGS)"
  copy_to_top=1
fi
tree=$(cd "$tree" && pwd)

# A bit-reproducible package: every time in it is the date of the newest changelog entry
# (unless the caller sets another), so the same source always gives the same bytes.
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  stamp=$(sed -n 's/^ -- .*>  //p' "$top/packaging/changelog.in" | head -n 1)
  SOURCE_DATE_EPOCH=$(date -u -d "$stamp" +%s)
fi
export SOURCE_DATE_EPOCH

rm -f "$tree"/package/tavrin_*.deb
(cd "$tree" && cpack -G DEB --config CPackConfig.cmake > "$tree/package.log" 2>&1) ||
  { cat "$tree/package.log" >&2; exit 1; }
debs=("$tree"/package/tavrin_*.deb)
deb=${debs[0]}
[[ -f $deb ]] || { echo "package: CPack made no tavrin_*.deb" >&2; exit 1; }

status=0
# Lintian refuses nothing as root but says so; that line is not a finding.
if ! lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2); then
  echo "package: lintian found errors or warnings" >&2
  status=1
fi

check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
dpkg-deb -x "$deb" "$check"
for desktop in "$check"/usr/share/applications/*.desktop; do
  findings=$(desktop-file-validate "$desktop" 2>&1) || true
  if [[ -n $findings ]]; then
    echo "$findings" >&2
    status=1
  fi
done
for metainfo in "$check"/usr/share/metainfo/*.xml; do
  findings=$(appstreamcli validate --no-net "$metainfo" 2>&1) || { echo "$findings" >&2; status=1; }
  if grep -q '^[EW]:' <<< "$findings"; then
    echo "$findings" >&2
    status=1
  fi
done
findings=$(appstreamcli validate-tree --no-net "$check" 2>&1) || { echo "$findings" >&2; status=1; }
[[ $status -eq 0 ]] || exit 1

if [[ -n $unpack ]]; then
  rm -rf "$unpack"
  mkdir -p "$unpack"
  dpkg-deb -x "$deb" "$unpack"
fi
if [[ -n ${copy_to_top:-} ]]; then
  cp "$deb" "$top/"
  deb=$top/$(basename "$deb")
fi
echo "package: $deb"
