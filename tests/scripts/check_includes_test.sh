#!/usr/bin/env bash
# scripts/check-includes on a made-up tree: each kind of fault is named at its file and line, and a clean
# tree passes.
set -uo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-includes"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failed=0

file() {  # file PATH [INCLUDED...]
  local path="$tree/$1"
  shift
  mkdir -p "$(dirname "$path")"
  : >"$path"
  for h in "$@"; do echo "#include \"$h\"" >>"$path"; done
}
check() {  # check NAME WANT_STATUS WANT_OUTPUT
  local out status
  out=$("$script" "$tree" 2>&1)
  status=$?
  if [[ $status != "$2" || $out != "$3" ]]; then
    echo "FAIL $1: status $status (want $2)"
    diff <(echo "$3") <(echo "$out")
    failed=1
  fi
}

file src/platform/engine/World.h platform/prefs/Store.h "<vector>"
file src/platform/prefs/Store.h platform/engine/World.h
file src/platform/engine/Log.h progress/Game.h
file src/progress/Game.h platform/engine/World.h screens/Menu.h
file src/screens/Menu.h progress/Game.h
file src/render/Painter.h desktop/Window.h
file src/desktop/Window.h
file src/desktop/Window.cpp render/Painter.h screens/Menu.h platform/engine/World.h Missing.h
file src/web/Page.cpp desktop/Window.cpp content/Scenes.h
file src/content/Scenes.h progress/Game.h desktop/Window.cpp
file src/apps/main.cpp Options.h content/Scenes.h desktop/Window.cpp
file src/apps/Options.h
file src/util/Number.h apps/Options.h

check faults 1 'src/content/Scenes.h:2: "desktop/Window.cpp" runs up the layers: content/ builds scenes and never includes a frontend
src/desktop/Window.cpp:2: "screens/Menu.h" runs up the layers: a frontend knows no game: desktop/ includes only platform/ and render/, not screens/
src/platform/engine/Log.h:1: "progress/Game.h" runs up the layers: platform/ includes nothing of the game, content or frontends
src/render/Painter.h:1: "desktop/Window.h" runs up the layers: render/ includes no other frontend
src/util/Number.h:1: "apps/Options.h" runs up the layers: apps/ is the top layer; what both programs share lives in platform/
src/web/Page.cpp:1: "desktop/Window.cpp" runs up the layers: web/ includes no frontend but render/
src/web/Page.cpp:2: "content/Scenes.h" runs up the layers: a frontend knows no game: web/ includes only platform/ and render/, not content/
src/platform/engine/World.h:1: include loop between folders: platform/engine -> platform/prefs -> platform/engine
src/platform/prefs/Store.h:1: include loop between folders: platform/prefs -> platform/engine -> platform/prefs
src/progress/Game.h:2: include loop between folders: progress -> screens -> progress
src/screens/Menu.h:1: include loop between folders: screens -> progress -> screens'

# Includes that go one way only, across and within the layers, pass.
rm "$tree/src/render/Painter.h" "$tree/src/web/Page.cpp" "$tree/src/util/Number.h"
file src/content/Scenes.h progress/Game.h
file src/platform/engine/Log.h
file src/platform/prefs/Store.h
file src/desktop/Window.cpp platform/engine/World.h
file src/progress/Game.h platform/engine/World.h
check clean 0 ''

exit $failed
