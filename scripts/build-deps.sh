#!/bin/sh
# Builds the libraries that a statically linked wirebrief needs and Debian ships no static
# archive of, from Debian's own source packages (apt-get source; scripts/install-deps.sh adds
# the deb-src entries), configured with only what wirebrief needs: no crypto, no bzip2, no
# LZMA, no zstd.
#
#   scripts/build-deps.sh windows DIR   libzip, Expat, utf8proc and libyaml for 64-bit Windows
#                                       (MinGW-w64; zlib is Debian's libz-mingw-w64-dev)
#   scripts/build-deps.sh linux DIR     libzip for the static Linux program (Debian's libzip-dev
#                                       has no static archive; zlib, Expat, utf8proc and libyaml
#                                       have one)
#
# The libraries are installed into DIR/prefix, their licence texts (the source packages'
# debian/copyright) into DIR/prefix/licenses. A second run with the same versions builds nothing.
set -eu

# The versions built: Debian bookworm's.
LIBZIP_VERSION=1.7.3-1
EXPAT_VERSION=2.5.0-1+deb12u2
UTF8PROC_VERSION=2.8.0-1
LIBYAML_VERSION=0.2.5-1

target=${1:?usage: build-deps.sh windows|linux DIR}
dir=${2:?usage: build-deps.sh windows|linux DIR}
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
prefix=$dir/prefix

case $target in
windows)
    packages="expat=$EXPAT_VERSION utf8proc=$UTF8PROC_VERSION libzip=$LIBZIP_VERSION libyaml=$LIBYAML_VERSION"
    toolchain="-DCMAKE_TOOLCHAIN_FILE=$here/cmake/mingw-w64-x86_64.cmake"
    ;;
linux)
    packages="libzip=$LIBZIP_VERSION"
    toolchain=""
    ;;
*)
    echo "build-deps.sh: unknown target '$target' (windows or linux)" >&2
    exit 2
    ;;
esac

stamp=$prefix/built-$(echo "$packages" | tr ' =+~' '_.p.')
if [ -f "$stamp" ]; then
    exit 0
fi

jobs=${WIREBRIEF_DEPS_JOBS:-2}
mkdir -p "$dir/src" "$prefix/licenses"

configure_and_install() {  # NAME SOURCE-DIR CMAKE-OPTIONS...
    name=$1
    source=$2
    shift 2
    # shellcheck disable=SC2086
    cmake -S "$source" -B "$dir/build-$name" -G Ninja $toolchain \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
        -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$dir/build-$name.log" 2>&1 ||
        { cat "$dir/build-$name.log" >&2; exit 1; }
    ninja -C "$dir/build-$name" -j"$jobs" install >>"$dir/build-$name.log" 2>&1 ||
        { cat "$dir/build-$name.log" >&2; exit 1; }
}

for package in $packages; do
    name=${package%%=*}
    version=${package#*=}
    upstream=${version%-*}
    source=$dir/src/$name-$upstream
    if [ ! -d "$source" ]; then
        echo "build-deps.sh: fetching the source of $name $version"
        (cd "$dir/src" && apt-get source -q --only-source "$name=$version" >"$dir/src/$name.log" 2>&1) ||
            { cat "$dir/src/$name.log" >&2; echo "build-deps.sh: apt-get source $name=$version failed (run scripts/install-deps.sh)" >&2; exit 1; }
    fi
    echo "build-deps.sh: building $name $version for $target"
    cp "$source/debian/copyright" "$prefix/licenses/$name.copyright"
    case $name in
    expat)
        # Debian's security fixes test "XML_DTD == 1", which its autotools build defines and the
        # CMake build leaves empty.
        sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine01 XML_DTD/' "$source/expat/expat_config.h.cmake"
        configure_and_install expat "$source/expat" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
            -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_FUZZERS=OFF
        ;;
    utf8proc)
        configure_and_install utf8proc "$source" -DUTF8PROC_INSTALL=ON -DUTF8PROC_ENABLE_TESTING=OFF
        ;;
    libyaml)
        configure_and_install libyaml "$source" -DBUILD_TESTING=OFF -DINSTALL_LIB_DIR=lib
        # Its CMake build installs no pkg-config file: the one a static build reads.
        mkdir -p "$prefix/lib/pkgconfig"
        printf '%s\n' "prefix=$prefix" "Name: LibYAML" "Description: Library to parse and emit YAML" \
            "Version: $upstream" 'Libs: -L${prefix}/lib -lyaml' 'Cflags: -I${prefix}/include -DYAML_DECLARE_STATIC' \
            >"$prefix/lib/pkgconfig/yaml-0.1.pc"
        ;;
    libzip)
        configure_and_install libzip "$source" -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF \
            -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF \
            -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
            -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
        ;;
    esac
done
touch "$stamp"
