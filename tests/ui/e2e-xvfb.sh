#!/usr/bin/env bash
# The real program in a real X server: click a cell, check the screen's pixels, press Escape,
# and expect the program to end with status 0.
set -euo pipefail
programm=$1
arbeit=$(mktemp -d)
xvfb_pid=""
spiel_pid=""
aufraeumen() {
  [ -n "$spiel_pid" ] && kill "$spiel_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$arbeit"
}
trap aufraeumen EXIT
fehler() { echo "e2e: $*" >&2; exit 1; }

# A free display of our own; Xvfb writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$arbeit/display" 2>"$arbeit/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 600); do [ -s "$arbeit/display" ] && break; sleep 0.1; done
[ -s "$arbeit/display" ] || fehler "Xvfb did not start: $(cat "$arbeit/xvfb.log")"
export DISPLAY=":$(cat "$arbeit/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

"$programm" >"$arbeit/spiel.log" 2>&1 &
spiel_pid=$!
fenster=$(timeout 60 xdotool search --sync --onlyvisible --name '^Folvarix$' | head -n 1) ||
  fehler "no window named Folvarix appeared"
eval "$(xdotool getwindowgeometry --shell "$fenster")" # X, Y, WIDTH, HEIGHT
[ "$WIDTH" -eq 945 ] || fehler "window is $WIDTH px wide, not 945"
menue=$((HEIGHT - 673)) # the board area starts right below the menu bar
brett_x=$((X + 193))
brett_y=$((Y + menue))

pixel() { # prints the colour of screen pixel (x, y) as #RRGGBB
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- | sed -n '2s/.*\(#[0-9A-Fa-f]\{6\}\).*/\1/p'
}
erwarte() { # x y colour what
  local farbe
  farbe=$(pixel "$1" "$2")
  [ "${farbe^^}" = "$3" ] || fehler "$4 at ($1, $2) is $farbe, not $3"
}

# Before the click: the indicator is red for player 1.
for _ in $(seq 600); do [ "$(pixel $((brett_x + 168)) $((brett_y + 14)))" = "#FF0000" ] && break; sleep 0.1; done
erwarte $((brett_x + 168)) $((brett_y + 14)) "#FF0000" "indicator before the move"

# Press at (100, 60) of the board area: cell (1, 1) gets player 1's ball.
xdotool mousemove --window "$fenster" $((193 + 100)) $((menue + 60)) click 1
for _ in $(seq 600); do [ "$(pixel $((brett_x + 96)) $((brett_y + 56)))" = "#FF0000" ] && break; sleep 0.1; done
import -window root "$arbeit/bild.png"
erwarte $((brett_x + 96)) $((brett_y + 56)) "#FF0000" "the ball in cell (1, 1)"
erwarte $((brett_x + 78)) $((brett_y + 38)) "#FFFFFF" "the square of cell (1, 1)"
erwarte $((brett_x + 76)) $((brett_y + 36)) "#000000" "the square's outline"
erwarte $((brett_x + 168)) $((brett_y + 14)) "#FF00FF" "indicator for player 2"

# Escape ends the program with status 0.
xdotool windowfocus --sync "$fenster" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 600); do kill -0 "$spiel_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$spiel_pid" 2>/dev/null && fehler "the program is still running after Escape"
status=0
wait "$spiel_pid" || status=$?
spiel_pid=""
[ "$status" -eq 0 ] || fehler "exit status $status: $(cat "$arbeit/spiel.log")"
echo "e2e: click, pixels and Escape as expected"
