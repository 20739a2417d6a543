#!/bin/sh
# validate.sh DESKTOP_FILE METAINFO_FILE: both must pass their validator.
# Exits 77 (skipped) when a validator is not installed (make deps installs them).
desktop=$1
metainfo=$2
for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is missing (Debian packages desktop-file-utils and appstream)"
        exit 77
    fi
done
status=0
desktop-file-validate "$desktop" || status=1
# --no-net: the check must not depend on the network; --pedantic: hints count too.
appstreamcli validate --no-net --pedantic "$metainfo" || status=1
# The metainfo names the desktop entry it describes.
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" || {
    echo "$metainfo does not launch $(basename "$desktop")"
    status=1
}
# The window's class, which the game sets to the entry's id, ties its windows to the entry.
id=$(basename "$desktop" .desktop)
grep -qx "StartupWMClass=$id" "$desktop" || {
    echo "$desktop: StartupWMClass is not $id"
    status=1
}
exit $status
