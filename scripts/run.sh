#!/usr/bin/env bash
# Runs the report module the way the ERP client does: installs what is
# missing, configures and builds into build/, then starts ravlet-host, which
# loads RavletC.so and opens the module's own window (the interval-code
# report) with the application server in process over the demo database.
#
#   scripts/run.sh                 the guided scenario (scripts/scenario.jsonl),
#                                  printed readably
#   scripts/run.sh --interactive   the driver is yours: JSON lines on standard
#                                  input (docs/driver.md)
#   scripts/run.sh --web [PORT]    shows the windows in a web browser: prints the
#                                  address to open (loopback; PORT 0 or none picks
#                                  a free port); Ctrl+C ends
#   scripts/run.sh --jobs          lists the jobs the application server holds
#                                  (with --server, that server's)
#   scripts/run.sh --server HOST:PORT [--interactive]
#                                  talks to ravlet-appserver at HOST:PORT
#                                  instead of the server in process
#
# RAVLET_DATA_DIR (default build/run-data) is where the stand-ins keep the
# demo database and the jobs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${RAVLET_BUILD_DIR:-$here/build}
mode=scenario
server=""
web_port=0
while (($#)); do
  case $1 in
    --interactive) mode=interactive ;;
    --jobs) mode=jobs ;;
    --web)
      mode=web
      if [[ $# -ge 2 && $2 =~ ^[0-9]+$ ]]; then
        web_port=$2
        shift
      fi
      ;;
    --server)
      [[ $# -ge 2 ]] || { echo "run.sh: --server needs HOST:PORT" >&2; exit 2; }
      server=$2
      shift
      ;;
    -h | --help)
      sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "run.sh: unknown option $1" >&2
      exit 2
      ;;
  esac
  shift
done

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" >/dev/null
cmake --build "$build" -j2 --target ravlet-host ravlet-appserver RAVLETS_published

export RAVLET_DATA_DIR=${RAVLET_DATA_DIR:-$build/run-data}
mkdir -p "$RAVLET_DATA_DIR"
# The demo installation (bin/demo): the server folder whose profile names the
# module folder, and the drive X: of the published server module, so that the
# direct query finds (and on first use fetches) the program's server module.
. "$build/bin/demo/demo-env.sh"
export QVR_DRIVE_MAP
host=("$build/bin/ravlet-host" --pretty --user DS --company DEMO --database DEMO --extra "")
# The jobs come from the server the module talks to.
jobs=("$build/bin/ravlet-host" --list-jobs --pretty)
[[ -z $server ]] || jobs+=(--server "$server")

if [[ $mode == jobs ]]; then
  exec "${jobs[@]}"
fi

if [[ -n $server ]]; then
  # A client installation of its own whose profile names that server; the
  # language packages come from the build.
  [[ $server == *:* ]] || { echo "run.sh: --server takes HOST:PORT" >&2; exit 2; }
  client=$build/run-client
  mkdir -p "$client"
  ln -sfn "$build/bin/MultiLanguage" "$client/MultiLanguage"
  printf '[Server Information]\r\nComputerName=%s\r\nServerPort=%s\r\n' \
    "${server%:*}" "${server##*:}" >"$client/SkeldorC.ini"
  {
    cat "$here/outside/registry/ravlet.reg"
    printf '\n[HKEY_LOCAL_MACHINE\\Software\\QVR\\Skeldor]\n"ClientPath"="%s/"\n"ServerPath"="%s/"\n' \
      "$client" "$build/bin/demo/Srv"
    printf '\n[HKEY_LOCAL_MACHINE\\Software\\Hoskin\\Ferrolund]\n"GoAhead"="1"\n'
  } >"$client/ravlet.reg"
  host+=(--registry "$client/ravlet.reg" --server "$server")
else
  # The report server object in process runs its jobs while the host runs, as
  # ravlet-appserver does.
  host+=(--registry "$RAVLET_DEMO_REGISTRY" --run-jobs)
fi

if [[ $mode == web ]]; then
  exec "${host[@]}" --web "$web_port"
fi
if [[ $mode == interactive ]]; then
  echo "ravlet-host is waiting for JSON-line commands (docs/driver.md); {\"cmd\":\"quit\"} ends." >&2
  exec "${host[@]}" --driver
fi
echo "== the guided scenario: $here/scripts/scenario.jsonl" >&2
"${host[@]}" --script "$here/scripts/scenario.jsonl" 2>&1
echo "== the jobs the application server holds now"
"${jobs[@]}"
