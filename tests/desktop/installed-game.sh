#!/bin/sh
# installed-game.sh BUILD_DIR BINDIR: installs the build into a fresh prefix and
# plays the installed game headless from an unrelated folder, through the
# loading page, the lobby and each board. Fails when a file is not where it
# should be under the prefix, or when the game misses any picture or sound.
set -u
build=$1
bindir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log"
    exit 1
}
status=0
for file in "$bindir/kelvarro" share/kelvarro/Default-Landscape@2x.jpg share/kelvarro/Default@2x.png \
    share/kelvarro/assets/graphics/windowIcon.png share/applications/com.qorvanta.kelvarro.desktop \
    share/metainfo/com.qorvanta.kelvarro.metainfo.xml share/man/man6/kelvarro.6.gz \
    share/icons/hicolor/256x256/apps/com.qorvanta.kelvarro.png share/doc/kelvarro/copyright \
    share/doc/kelvarro/changelog.gz; do
    [ -e "$prefix/$file" ] || { echo "not installed: $file"; status=1; }
done
mkdir "$work/elsewhere"
cd "$work/elsewhere" || exit 1
printf 'wait 4000\nexpect-scene SceneMenu\nquit\n' >lobby.txt
printf 'wait 6000\nquit\n' >board.txt
play() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$prefix/$bindir/kelvarro" --headless --country US \
        --wall-clock 1700000000 --data-dir "$work/data" "$@" 2>>"$work/game.log" || {
        echo "the installed game failed: $*"
        status=1
    }
}
play --script lobby.txt
for board in SceneBoardPirate SceneBoardJaguar SceneBoardDeer; do
    play --scene $board --script board.txt
done
if grep -E "missing (picture|sound)" "$work/game.log"; then
    status=1
fi
exit $status
