#!/usr/bin/env bash
# Starts the program on the demo data under a private X server and saves PNG screenshots of its
# window. Usage: scripts/screenshots.sh BUILD_DIR OUT_DIR [DATA_DIR]
# DATA_DIR defaults to run/ (made by `make demo-data`); the program's own files are laid into it.
set -euo pipefail

build_dir=$(realpath "${1:?usage: screenshots.sh BUILD_DIR OUT_DIR [DATA_DIR]}")
out_dir=$(mkdir -p "${2:?usage: screenshots.sh BUILD_DIR OUT_DIR [DATA_DIR]}" && realpath "$2")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
data_dir=$(realpath "${3:-$source_dir/run}")

for f in hotspots.txt cities.txt; do
    [ -f "$data_dir/$f" ] || { echo "screenshots.sh: $data_dir/$f missing; run 'make demo-data' first" >&2; exit 1; }
done
bash "$source_dir/scripts/install-program-files.sh" "$build_dir" "$data_dir"

# A display number of our own, so a running X server is never disturbed.
display=:$((90 + RANDOM % 100))
screen_width=1024
screen_height=768
Xvfb "$display" -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    # The program says nothing on its error stream on a normal run; show whatever it said.
    if [ -s "$out_dir/.program.log" ]; then
        echo "screenshots.sh: the program wrote on its error stream:" >&2
        cat "$out_dir/.program.log" >&2
    fi
    rm -f "$out_dir/.program.log"
}
trap cleanup EXIT
export DISPLAY=$display NO_AT_BRIDGE=1
sleep 1

cd "$data_dir"
"$build_dir/ui/ardenlo" >"$out_dir/.program.log" 2>&1 &
app_pid=$!
cd - >/dev/null

# Waits for the main window: the one visible window titled "Ardenlo" with a menu bar, that is,
# larger than the start-up progress dialog of the same title, which goes away once it is up.
window=""
for _ in $(seq 1 150); do
    sleep 0.2
    ids=$(xdotool search --onlyvisible --name '^Ardenlo$' 2>/dev/null || true)
    [ "$(echo "$ids" | grep -c .)" -eq 1 ] || continue
    height=$(xdotool getwindowgeometry "$ids" 2>/dev/null | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p' || true)
    if [ "${height:-0}" -gt 300 ]; then
        window=$ids
        break
    fi
done
[ -n "$window" ] || { echo "screenshots.sh: the main window did not appear" >&2; exit 1; }
sleep 1

shoot() {  # name
    import -window "$window" "$out_dir/$1.png"
    echo "wrote $out_dir/$1.png"
}

shoot search-page

# The two HTML pages: click their tabs (the tab row lies below the menu bar and the header).
tab() {  # x name
    xdotool mousemove --window "$window" "$1" 106 click 1
    sleep 1
    shoot "$2"
}
tab 316 wifi-setup
tab 430 offers-page

# The State / Province list of the United States, open as a click opens it: the list is a window
# of its own, so the shot is of the screen, from the main window's corner down to the screen's foot.
xdotool mousemove --window "$window" 75 106 click 1
sleep 1
xdotool mousemove --window "$window" 184 325 click 1
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x$((screen_height - Y))+$X+$Y" +repage "$out_dir/state-list-open.png"
echo "wrote $out_dir/state-list-open.png"
xdotool key Escape
sleep 0.5

# The results page after a filter search and after a radius search: a helper program builds the
# same main window on the same data and presses "Find Locations" through its real handler.
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""
"$build_dir/tools/results_screenshots" "$data_dir" "$out_dir" 2>>"$out_dir/.program.log"
