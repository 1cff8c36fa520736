# Installs the Debian packages the build, the tests and the demo run need, when any is missing.
# Sourced by test.sh and run.sh.
KJ_PACKAGES=(
    g++ clang libclang-rt-14-dev cmake ninja-build pkg-config git
    qt6-base-dev qt6-qpa-plugins libgl-dev libupnp-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core fonts-wqy-zenhei
    python3 nginx openssl
)

kj_install_deps() {
    local missing=()
    local p
    for p in "${KJ_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    # Packages must not start system services (nginx would take port 80): the tests and the demo
    # run their own nginx as the calling user.
    local policy=/usr/sbin/policy-rc.d made=""
    if [ ! -e "$policy" ]; then
        printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
        $sudo chmod 755 "$policy"
        made=1
    fi
    $sudo apt-get update -qq
    local rc=0
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" || rc=$?
    [ -z "$made" ] || $sudo rm -f "$policy"
    return $rc
}
