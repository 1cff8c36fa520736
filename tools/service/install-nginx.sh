#!/bin/sh
# Installs nginx from Debian when it is missing. The package must not start nginx as a
# system service: the tests run their own nginx as the calling user.
set -e
if command -v nginx >/dev/null 2>&1 || [ -x /usr/sbin/nginx ]; then
    exit 0
fi
if [ "$(id -u)" != 0 ]; then
    echo "nginx is missing: install the Debian package nginx" >&2
    exit 1
fi
policy=/usr/sbin/policy-rc.d
made=
if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' >"$policy"
    chmod 755 "$policy"
    made=1
fi
trap '[ -z "$made" ] || rm -f "$policy"' EXIT
export DEBIAN_FRONTEND=noninteractive
apt-get install -y --no-install-recommends nginx ||
    { apt-get update && apt-get install -y --no-install-recommends nginx; }
