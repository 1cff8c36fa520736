#!/bin/sh
# The program directory's installer of an update package, run by tulve in two steps:
#   sh install.sh WORK -unpack   unpacks WORK/install/linuxupdate.tar.gz into WORK/install/unpacked
#   sh install.sh WORK -update   puts the unpacked files over the program's, then removes the
#                                package and what was unpacked
# tulve has checked the package (signature, member names) and keeps the reader until both steps
# end with 0; a failed step leaves the package, so the next start tries again.
set -eu

work=$1
archive=$work/install/linuxupdate.tar.gz
staged=$work/install/unpacked

unpack() {
    rm -rf "$staged"
    mkdir -p "$staged"
    # The maker's owners do not carry over; modes are taken under our umask.
    tar -xzf - -C "$staged" --no-same-owner --no-same-permissions <"$archive"
    # Only folders and regular files: a link could aim a later file outside the program.
    if [ -n "$(find "$staged" ! -type f ! -type d -print -quit)" ]; then
        echo "install.sh: the package holds something other than files and folders" >&2
        exit 1
    fi
}

update() {
    if [ ! -d "$staged" ]; then
        echo "install.sh: nothing unpacked" >&2
        exit 1
    fi
    cd "$staged"
    find . -type d -exec sh -c 'for d; do mkdir -p "$0/$d"; done' "$work" {} +
    # Each file goes in whole: copied beside its place, flushed, then renamed over it, so a cut
    # leaves the old file or the new one, never a part (a running program keeps its old file).
    find . -type f -exec sh -c \
        'for f; do cp "$f" "$0/$f.new" && sync "$0/$f.new" && mv -f "$0/$f.new" "$0/$f" || exit 1; done' \
        "$work" {} +
    cd "$work"
    rm -rf "$staged"
    rm -f "$archive"
    sync
}

case ${2:-} in
-unpack) unpack ;;
-update) update ;;
*)
    echo "usage: sh install.sh WORK -unpack|-update" >&2
    exit 2
    ;;
esac
