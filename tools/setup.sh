# Shared by ./run and ./test: installs the Debian packages the suite needs and
# builds it.  Sourced, not run.

TESSERA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TESSERA_BUILD="${TESSERA_BUILD:-$TESSERA_ROOT/build}"

# Packages to build and run the programs; the tests add their own.
TESSERA_PACKAGES=(g++ cmake make pkg-config libncurses-dev libpng-dev zlib1g-dev libsixel-dev console-data libcairo2-dev fonts-dejavu-core)

tessera_install() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" </dev/null >/dev/null
}

# True when apt knows package $1 (installed, or to be had from the lists).
tessera_offered() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed' && return 0
  if ! compgen -G '/var/lib/apt/lists/*Packages*' >/dev/null; then
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null
  fi
  apt-cache show --no-all-versions "$1" 2>/dev/null | grep -q '^Package:'
}

# The package of clang's libFuzzer and sanitizer runtimes, whose name changes
# with the release: the release's metapackage for its default clang where it
# has one, else the package of the installed clang's version; nothing where
# neither is offered (older releases ship the runtimes in a package clang
# depends on).
tessera_clang_runtime() {
  local version candidate
  version="$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)"
  for candidate in libclang-rt-dev ${version:+libclang-rt-$version-dev}; do
    if tessera_offered "$candidate"; then
      echo "$candidate"
      return 0
    fi
  done
}

# True when clang builds and links a libFuzzer target with the sanitizers the
# fuzz build uses.
tessera_can_fuzz() {
  local dir status=0
  dir="$(mktemp -d)"
  printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
    'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' >"$dir/probe.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$dir/probe.cpp" -o "$dir/probe" >/dev/null 2>&1 || status=1
  rm -rf "$dir"
  return "$status"
}

tessera_build() {
  cmake -S "$TESSERA_ROOT" -B "$TESSERA_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$TESSERA_BUILD" -j "$(nproc)"
}
