#!/usr/bin/env bash
# Builds the Debian package and checks what it would install.
#
# Usage: bash packaging/check_package.sh [BUILD_DIR]
#
# BUILD_DIR is an existing build folder (it is built first), or a folder to configure a full
# build in; without it the script uses build-package-check/ in the source tree. The package
# is unpacked into a scratch root with dpkg -x and checked there: programs, menu entry,
# icons, manual pages, read-me, the entry against desktop-file-validate, the dependencies on
# the Qt 6 runtime, and that the packaged lumar-cli runs and converts.
# A file whose source is not in the tree yet gives a warning; anything else missing fails.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-package-check}"
build="$(mkdir -p "$build" && cd "$build" && pwd)"
jobs="$(($(nproc) < 8 ? $(nproc) : 8))"

failures=0
warnings=0
pass() { printf '  ok    %s\n' "$*"; }
fail() { printf '  FAIL  %s\n' "$*"; failures=$((failures + 1)); }
warn() { printf '  warn  %s\n' "$*"; warnings=$((warnings + 1)); }
step() { printf '\n== %s\n' "$*"; }

# Installs a Debian package when a needed tool is missing and we may do so.
need_tool() {
  local tool="$1" package="$2"
  command -v "$tool" >/dev/null && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    echo "Installing $package for $tool"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$package" \
      >/dev/null || true
  fi
  command -v "$tool" >/dev/null
}

for tool in cmake cpack dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "check_package: $tool is missing" >&2; exit 2; }
done

step "build in $build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMAR_BUILD_GUI=ON -DLUMAR_BUILD_TESTS=OFF -DLUMAR_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs"

step "package"
rm -f "$build"/lumar_*.deb
(cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1) || {
  cat "$build/cpack.log"
  echo "check_package: cpack -G DEB failed" >&2
  exit 1
}
debs=("$build"/lumar_*_*.deb)
if [ ! -f "${debs[0]}" ] || [ "${#debs[@]}" -ne 1 ]; then
  echo "check_package: expected one lumar_<version>_<arch>.deb in $build, found: ${debs[*]}" >&2
  exit 1
fi
deb="${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"
arch="$(dpkg-deb -f "$deb" Architecture)"
echo "$(basename "$deb"): version $version, architecture $arch"
[ "$(basename "$deb")" = "lumar_${version}_${arch}.deb" ] && pass "file name lumar_${version}_${arch}.deb" ||
  fail "file name $(basename "$deb") is not lumar_${version}_${arch}.deb"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/lumar-package.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"

step "files in the package"
# check_file PATH [SOURCE]: PATH inside the package must exist; when SOURCE (relative to the
# source tree) does not exist yet, a missing PATH is only a warning.
check_file() {
  local path="$1" source="${2:-}"
  if [ -s "$scratch/$path" ]; then
    pass "$path"
  elif [ -n "$source" ] && [ ! -e "$root/$source" ]; then
    warn "$path missing ($source is not in the tree yet)"
  else
    fail "$path missing"
  fi
}
# The desktop program goes missing from a build configured without it: that is a failure,
# unless its sources have not landed yet.
gui_source="app/CMakeLists.txt"
if grep -q '^LUMAR_BUILD_GUI:BOOL=OFF' "$build/CMakeCache.txt"; then
  fail "$build was configured with LUMAR_BUILD_GUI=OFF: the package lacks the desktop program"
fi
check_file usr/bin/lumar "$gui_source"
check_file usr/bin/lumar-cli cli/CMakeLists.txt
check_file usr/share/applications/lumar.desktop
check_file usr/share/icons/hicolor/scalable/apps/lumar.svg
for size in 48 128; do
  check_file "usr/share/icons/hicolor/${size}x${size}/apps/lumar.png"
  png="$scratch/usr/share/icons/hicolor/${size}x${size}/apps/lumar.png"
  if [ -s "$png" ] && command -v file >/dev/null; then
    file -b "$png" | grep -q "PNG image data, $size x $size" && pass "icon is a ${size}x${size} PNG" ||
      fail "icon ${size}x${size} is $(file -b "$png")"
  fi
done
for page in lumar.1 lumar-cli.1; do
  if [ -s "$scratch/usr/share/man/man1/$page.gz" ]; then
    pass "usr/share/man/man1/$page.gz"
  else
    check_file "usr/share/man/man1/$page"
  fi
done
check_file usr/share/lumar/readme.txt data/readme.txt
# Everything belongs under /usr; build-time leftovers (the static core, headers, test and
# benchmark programs) have no place in the package.
strays="$(cd "$scratch" && find . -mindepth 1 \( -path ./usr -prune \) -o -print)"
[ -z "$strays" ] && pass "every file lies under /usr" || fail "files outside /usr: $strays"
leftovers="$(cd "$scratch" && find usr \( -name '*.a' -o -path 'usr/include*' -o -name '*_tests' \
  -o -name 'bench_*' -o -name 'fuzz_*' \) -print)"
[ -z "$leftovers" ] && pass "no build leftovers" || fail "build leftovers in the package: $leftovers"

step "menu entry"
entry="$scratch/usr/share/applications/lumar.desktop"
if [ -f "$entry" ]; then
  if need_tool desktop-file-validate desktop-file-utils; then
    if out="$(desktop-file-validate "$entry" 2>&1)" && [ -z "$out" ]; then
      pass "desktop-file-validate accepts lumar.desktop"
    else
      fail "desktop-file-validate: $out"
    fi
  else
    fail "desktop-file-validate not available (apt-get install desktop-file-utils)"
  fi
  for key in "Exec=lumar %F" "Icon=lumar" "Terminal=false" "Type=Application" "MimeType=text/plain;"; do
    grep -qx "$key" "$entry" && pass "entry has $key" || fail "entry lacks $key"
  done
fi

step "manual pages"
if command -v man >/dev/null; then
  for page in lumar.1 lumar-cli.1; do
    file_path="$scratch/usr/share/man/man1/$page.gz"
    [ -f "$file_path" ] || file_path="$scratch/usr/share/man/man1/$page"
    [ -f "$file_path" ] || continue
    if out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file_path" 2>&1 >/dev/null)" &&
      [ -z "$out" ]; then
      pass "$page formats without warnings"
    else
      fail "$page: $out"
    fi
    zcat -f "$file_path" | grep -q "\"LUMAR $version\"" && pass "$page names version $version" ||
      fail "$page does not name version $version"
  done
else
  warn "man is not installed; the manual pages were not formatted"
fi

step "dependencies"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
twice="$(printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | sort | uniq -d)"
[ -z "$twice" ] && pass "each package is named once" || fail "named twice in Depends: $twice"
if [ -e "$scratch/usr/bin/lumar" ]; then
  for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6svg6 qt6-qpa-plugins; do
    printf '%s\n' "$depends" | tr ',' '\n' | grep -Eq "^ *$package( |$)" &&
      pass "depends on $package" || fail "Depends lacks $package"
  done
  if command -v ldd >/dev/null; then
    missing="$(ldd "$scratch/usr/bin/lumar" | grep 'not found' || true)"
    [ -z "$missing" ] && pass "every library of lumar resolves" || fail "lumar: $missing"
  fi
else
  warn "no desktop program in the package; the Qt 6 dependencies were not checked"
fi
if command -v apt-get >/dev/null; then
  if out="$(apt-get install --simulate -q "$deb" 2>&1)"; then
    pass "apt-get can resolve the package's dependencies"
  else
    fail "apt-get install --simulate: $(printf '%s\n' "$out" | tail -5)"
  fi
fi

step "packaged lumar-cli"
cli="$scratch/usr/bin/lumar-cli"
if [ -x "$cli" ]; then
  if out="$("$cli" --version 2>&1)"; then
    pass "lumar-cli --version: $out"
    printf '%s\n' "$out" | grep -qF "$version" && pass "lumar-cli reports version $version" ||
      fail "lumar-cli --version does not name the package version $version"
  else
    fail "lumar-cli --version failed: $out"
  fi
  # "Привет, мир" in KOI8-R must come out as UTF-8.
  koi8=$'\xf0\xd2\xc9\xd7\xc5\xd4, \xcd\xc9\xd2\n'
  if got="$(printf '%s' "$koi8" | "$cli" --from koi8 --to utf-8 2>&1)" && [ "$got" = "Привет, мир" ]; then
    pass "lumar-cli converts KOI8-R to UTF-8"
  else
    fail "lumar-cli --from koi8 --to utf-8 gave: $got"
  fi
fi

printf '\n%d failure(s), %d warning(s)\n' "$failures" "$warnings"
[ "$failures" -eq 0 ]
