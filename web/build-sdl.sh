#!/bin/sh
# Builds SDL2, SDL2_image, SDL2_ttf, SDL2_mixer and freetype for WebAssembly from
# Debian's own source packages, once, into the cache folder given as $1:
#   $1/prefix   the static libraries, headers and CMake files
#   $1/work     the source packages and their build folders (may be removed)
# A finished prefix is marked with $1/prefix/.done and left alone afterwards.
set -eu
cache=${1:?usage: build-sdl.sh CACHE_FOLDER}
jobs=${JOBS:-4}
prefix=$cache/prefix
work=$cache/work
[ -f "$prefix/.done" ] && exit 0
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$prefix"
cd "$work"

# A private source entry made from the machine's own archive entry; the system's apt state is untouched.
sources=/etc/apt/sources.list.d/debian.sources
if [ -f "$sources" ]; then
  awk 'NF==0{exit} {print}' "$sources" | sed 's/^Types: deb$/Types: deb-src/' > src.sources
  list="-o Dir::Etc::SourceList=$work/src.sources"
else
  grep '^deb ' /etc/apt/sources.list | head -1 | sed 's/^deb /deb-src /' > src.list
  list="-o Dir::Etc::SourceList=$work/src.list"
fi
apt_src() {
  # shellcheck disable=SC2086
  apt-get $list -o Dir::Etc::SourceParts=/dev/null -o Dir::State::Lists="$work/lists" \
    -o Dir::Cache="$work/cache" -o APT::Sandbox::User=root "$@"
}
if ! ls -d libsdl2-2* >/dev/null 2>&1; then
  apt_src -qq update
  apt_src -qq source libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype
fi

export NODE_PATH=/usr/share/nodejs
common="-DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$prefix
        -DCMAKE_PREFIX_PATH=$prefix -DCMAKE_FIND_ROOT_PATH=$prefix"
build() {  # folder glob, then its CMake options
  src=$(ls -d $1 | head -1); shift
  echo "building $src for the browser"
  # shellcheck disable=SC2086
  emcmake cmake -S "$src" -B "$src/build-web" $common "$@" >"$src.log" 2>&1 ||
    { tail -30 "$src.log"; exit 1; }
  cmake --build "$src/build-web" -j "$jobs" >>"$src.log" 2>&1 || { tail -30 "$src.log"; exit 1; }
  cmake --install "$src/build-web" >>"$src.log" 2>&1 || { tail -30 "$src.log"; exit 1; }
}
build 'libsdl2-2*/' -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build 'freetype-2*/' -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build 'libsdl2-ttf-2*/' -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
build 'libsdl2-image-2*/' -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF
build 'libsdl2-mixer-2*/' -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF
touch "$prefix/.done"
