# What the scripts share. Sourcing it moves to the project's root.

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

as_root() {
  if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

# install_packages GROUP...: installs what those groups of packages.txt lack.
install_packages() {
  local package missing=()
  for package in $(awk -v groups=" $* " 'index(groups, " " $1 " ") { $1 = ""; print }' \
    scripts/packages.txt); do
    [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] ||
      missing+=("$package")
  done
  ((${#missing[@]} > 0)) || return 0
  echo "Installing ${missing[*]}"
  as_root scripts/apt-install "${missing[@]}"
}

# configure PRESET [OPTION...]
configure() {
  cmake --preset "$@" --log-level=WARNING >/dev/null
}

# Starts a Wine server of the project's own, which stops when the script ends. Programs start
# twenty times faster while one is running.
start_wine() {
  # With LC_ALL=C, Wine cannot open a file whose name is not ASCII.
  export WINEPREFIX=$PWD/build/wine WINEDEBUG=-all LC_ALL=C.UTF-8
  export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe='
  trap stop_wine EXIT
  # Wine's background processes would keep a pipe open, so they get none.
  if [[ ! -e $WINEPREFIX/ready ]]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
    wine winecfg -v win10
    touch "$WINEPREFIX/ready"
  fi >/dev/null 2>&1 </dev/null
  stop_wine
  { wineserver -p && wineboot; } >/dev/null 2>&1 </dev/null
}

# The pid of the prefix's Wine server: the process that works in the folder named after the prefix.
wine_server_pid() {
  local device inode folder process
  read -r device inode < <(stat -c '%d %i' "$WINEPREFIX")
  folder=$(printf 'server-%x-%x' "$device" "$inode")
  for process in /proc/[0-9]*; do
    [[ $(readlink "$process/cwd" 2>/dev/null) == */"$folder" ]] || continue
    echo "${process#/proc/}"
    return
  done
  return 1
}

# Kills the Wine programs of the prefix that have outlived its server, which would have ended them.
stop_orphaned_wine() {
  local process
  for process in /proc/[0-9]*; do
    [[ $(readlink "$process/exe" 2>/dev/null) == */wine/* ]] || continue
    grep -qzxF "WINEPREFIX=$WINEPREFIX" "$process/environ" 2>/dev/null || continue
    kill -9 "${process#/proc/}" 2>/dev/null || true
  done
}

stop_wine() {
  wineserver -k 2>/dev/null || true
  wineserver -w
}
