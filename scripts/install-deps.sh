#!/usr/bin/env bash
# Installs what the project needs, and only what is missing:
#   1. the Debian packages of scripts/packages.txt (apt-get update once first);
#   2. the npm packages of every package.json under site/ and tests/ that has
#      dependencies, when its node_modules is missing or older than its lock file.
# Quiet and quick when everything is there, so `make` can call it every time.
set -euo pipefail

cd "$(dirname "$0")/.."
readonly PACKAGE_LIST=scripts/packages.txt

# --- Debian packages ----------------------------------------------------------------
# A package counts as present when it is installed or an installed package
# provides it (NodeSource's nodejs provides npm, for instance).
present_packages() {
    dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Provides}\n' 2>/dev/null |
        awk -F'\t' '$1 ~ /^ii/ {
            print $2
            n = split($3, aProvided, /, */)
            for (i = 1; i <= n; i++) { sub(/ .*/, "", aProvided[i]); if (aProvided[i] != "") print aProvided[i] }
        }' | sort -u
}

mapfile -t aWanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$PACKAGE_LIST" | grep -v '^$')
mapfile -t aMissing < <(comm -23 <(printf '%s\n' "${aWanted[@]}" | sort -u) <(present_packages))

if ((${#aMissing[@]} > 0)); then
    SUDO=()
    if [[ $(id -u) -ne 0 ]]; then
        if ! command -v sudo >/dev/null; then
            echo "install-deps: missing packages: ${aMissing[*]}; run this script as root (no sudo here)." >&2
            exit 1
        fi
        SUDO=(sudo)
    fi
    echo "install-deps: installing ${aMissing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${SUDO[@]}" apt-get update
    "${SUDO[@]}" apt-get install -y "${aMissing[@]}"
fi

# --- npm packages -------------------------------------------------------------------
# Playwright drives the system's Chromium: never download browsers.
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1

while IFS= read -r -d '' szManifest; do
    szDir=$(dirname "$szManifest")
    szLock="$szDir/package-lock.json"
    # A package with no dependencies (the page SDK's own) has nothing to install.
    if ! grep -q '"\(dev\)\?[dD]ependencies"' "$szManifest"; then
        continue
    fi
    if [[ -d "$szDir/node_modules" ]] && { [[ ! -f "$szLock" ]] || [[ ! "$szLock" -nt "$szDir/node_modules" ]]; }; then
        continue
    fi
    if [[ -f "$szLock" ]]; then
        echo "install-deps: npm ci in $szDir"
        (cd "$szDir" && npm ci --no-audit --no-fund)
    else
        echo "install-deps: npm install in $szDir (no lock file)"
        (cd "$szDir" && npm install --no-audit --no-fund)
    fi
    # npm leaves no folder when there is nothing to install, and may leave it
    # older than the lock file it just wrote: mark it fresh either way.
    mkdir -p "$szDir/node_modules"
    touch "$szDir/node_modules"
done < <(find site tests -name node_modules -prune -o -name package.json -type f -print0 2>/dev/null)
