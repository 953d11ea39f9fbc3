#!/bin/sh
# Writes the release archives beside the Debian package:
#   wirebrief-<version>-windows-x64.zip       the .exe of each program, README, the JSON Schemas
#                                             of the document and of the change document, each
#                                             program's man page as text, the licences
#   wirebrief-<version>-linux-x86_64.tar.gz   the static binary of each program, the man page,
#                                             the bash completion, the schema, the licences
# The licences are those of the libraries linked into the programs: libzip, Expat and utf8proc
# from their Debian source packages (scripts/build-deps.sh), the others from the Debian packages
# that the build linked (their copyright files come from the same source packages).
#
#   scripts/make-dist.sh OUT-DIR VERSION WINDOWS-BUILD STATIC-BUILD LINUX-BUILD WINDOWS-DEPS LINUX-DEPS PROGRAMS...
set -eu
out=$1 version=$2 windows=$3 static=$4 linux=$5 windows_deps=$6 linux_deps=$7
shift 7
programs=$*
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

copy_licence() {  # DIR NAME COPYRIGHT-FILE
    cp "$3" "$1/licenses/$2.txt"
}
# Same bytes from the same inputs: fixed times, owners and order.
stamp=${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct 2>/dev/null || date +%s)}

# Windows.
name=wirebrief-$version-windows-x64
dir=$stage/$name
mkdir -p "$dir/licenses"
for program in $programs; do
    x86_64-w64-mingw32-strip -o "$dir/$program.exe" "$windows/$program.exe"
done
cp "$here/README.md" "$dir/README.md"
cp "$here/schema/wirebrief-document.schema.json" "$here/schema/wirebrief-changes.schema.json" "$dir/"
for program in $programs; do
    groff -man -Tutf8 -P-cbou "$linux/man/$program.1" >"$dir/$program.1.txt"
done
for lib in libzip expat utf8proc libyaml; do copy_licence "$dir" "$lib" "$windows_deps/prefix/licenses/$lib.copyright"; done
copy_licence "$dir" zlib /usr/share/doc/libz-mingw-w64-dev/copyright
copy_licence "$dir" mingw-w64-runtime-and-winpthreads /usr/share/doc/mingw-w64-x86-64-dev/copyright
copy_licence "$dir" gcc-runtime-libstdc++ /usr/share/doc/gcc-mingw-w64-base/copyright
find "$dir" -exec touch -h -d "@$stamp" {} +
rm -f "$out/$name.zip"
(cd "$stage" && find "$name" | LC_ALL=C sort | zip -q -X -D "$out/$name.zip" -@)
echo "$out/$name.zip"

# Linux.
name=wirebrief-$version-linux-x86_64
dir=$stage/$name
mkdir -p "$dir/licenses"
for program in $programs; do
    strip -o "$dir/$program" "$static/$program"
done
cp "$here/README.md" "$dir/README.md"
for program in $programs; do
    cp "$linux/man/$program.1" "$dir/$program.1"
    cp "$here/completion/$program.bash" "$dir/$program.bash-completion"
done
cp "$here/schema/wirebrief-document.schema.json" "$here/schema/wirebrief-changes.schema.json" "$dir/"
copy_licence "$dir" libzip "$linux_deps/prefix/licenses/libzip.copyright"
copy_licence "$dir" expat /usr/share/doc/libexpat1-dev/copyright
copy_licence "$dir" utf8proc /usr/share/doc/libutf8proc-dev/copyright
copy_licence "$dir" zlib /usr/share/doc/zlib1g-dev/copyright
copy_licence "$dir" libyaml /usr/share/doc/libyaml-dev/copyright
copy_licence "$dir" glibc /usr/share/doc/libc6-dev/copyright
copy_licence "$dir" gcc-runtime-libstdc++ /usr/share/doc/libstdc++-12-dev/copyright
rm -f "$out/$name.tar.gz"
tar -C "$stage" --sort=name --mtime="@$stamp" --owner=0 --group=0 --numeric-owner -cf - "$name" |
    gzip -9 -n >"$out/$name.tar.gz"
echo "$out/$name.tar.gz"
