#!/bin/bash
# Lapline beside the open racing games a player might compare it with, on the same cores:
# TORCS, Trigger Rally and SuperTuxKart, each where its Debian package is installed (a peer
# that is not is skipped). Two figures a game, each printed beside Lapline's:
#   - the windowed frame rate on Mesa's llvmpipe under Xvfb, from Mesa's own HUD
#     (GALLIUM_HUD=fps, written to files by GALLIUM_HUD_DUMP_DIR): the median of the frame
#     rates after the first seconds of loading;
#   - the headless race speed, as times real time: simulated race seconds over the wall time
#     of the whole process (loading included, as for every game here), four cars, three laps,
#     computer-driven (Lapline's race command on the autopilot, TORCS's robots-only race in
#     its text mode, SuperTuxKart's profile race without graphics). Trigger Rally has no such
#     mode.
# Measurement only: the peers are not part of the game or of scripts/setup.
#
# usage: bench/peers.sh [CORES] [SECONDS]
#   CORES    a taskset list, default 0,1 (e.g. 0-11); LP_NUM_THREADS is set to its count
#   SECONDS  how long each windowed run is watched, default 45
# Environment: BUILD (Lapline's build folder, default build), TRACK (Lapline's track, default 1),
# LOCK (the lock every run holds, default /tmp/lapline-bench.lock).
set -u
cores=${1:-0,1}
watch=${2:-45}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build}
track=${TRACK:-1}
lapline=$build/lapline
lock=${LOCK:-/tmp/lapline-bench.lock}  # the machine's measurement lock
ncores=$(taskset -c "$cores" nproc)
work=$(mktemp -d /tmp/lapline-peers.XXXXXX)
trap 'rm -rf "$work"' EXIT
export LP_NUM_THREADS=$ncores SDL_AUDIODRIVER=dummy
size=1280x720

have() { [ -x "$1" ]; }
pinned() { flock "$lock" taskset -c "$cores" "$@"; }
wall() {  # wall seconds of the command, its output to $work/out
  local t0 t1
  t0=$(date +%s.%N)
  "$@" > "$work/out" 2>&1
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}
ratio() { [ -n "$1" ] && [ -n "$2" ] && echo "scale=0; $1 / $2" | bc -l; }

# Median frame rate from the HUD's dump over a run of `total` seconds, leaving out the share of
# the values that the first `skip` seconds (loading, menus) take; the dump holds one value per
# HUD update and no times, and a busy program updates it less often than the period asks.
median_fps() {
  local file=$1 skip=$2 total=$3
  [ -s "$file" ] || { echo "-"; return; }
  python3 - "$file" "$skip" "$total" <<'PY'
import sys, statistics
vals = []
for line in open(sys.argv[1]):
    parts = line.split()
    if parts:
        try: vals.append(float(parts[-1]))
        except ValueError: pass
vals = vals[int(len(vals) * min(1.0, float(sys.argv[2]) / float(sys.argv[3]))):]
print(f"{statistics.median(vals):.1f}" if vals else "-")
PY
}

# Runs a windowed program under Xvfb (screen `screen`) for `watch` seconds with the HUD dumping
# its frame rate. `steps` get it from its menus into a race, one every three seconds: a key
# name, "click:X,Y" (a left click there) or "hold:KEY" (held down from then on).
windowed() {
  local name=$1 skip=$2 screen=$3 steps=$4
  shift 4
  local dump=$work/hud-$name
  mkdir -p "$dump"
  cat > "$work/drive.sh" <<'EOF'
#!/bin/bash
watch=$1 steps=$2
shift 2
"$@" > "$GALLIUM_HUD_DUMP_DIR/log" 2>&1 &
game=$!
sleep 5
xdotool mousemove 320 240 2>/dev/null  # keys go to the window under the pointer (no window manager)
for s in $steps; do
  case $s in
    click:*) xy=${s#click:}; xdotool mousemove "${xy%,*}" "${xy#*,}" 2>/dev/null; sleep 0.5; xdotool click 1 2>/dev/null ;;
    hold:*) xdotool keydown "${s#hold:}" 2>/dev/null ;;
    *) xdotool key "$s" 2>/dev/null ;;
  esac
  sleep 3
done
sleep "$watch"
pkill -P "$game" 2>/dev/null; kill "$game" 2>/dev/null; sleep 1
pkill -9 -P "$game" 2>/dev/null; kill -9 "$game" 2>/dev/null; wait "$game" 2>/dev/null
true
EOF
  chmod +x "$work/drive.sh"
  GALLIUM_HUD=fps GALLIUM_HUD_PERIOD=0.5 GALLIUM_HUD_DUMP_DIR="$dump" LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null \
    flock "$lock" taskset -c "$cores" xvfb-run -a -s "-screen 0 ${screen}x24" "$work/drive.sh" "$watch" "$steps" "$@"
  local n=($steps)
  median_fps "$dump/fps" "$skip" $((5 + 3 * ${#n[@]} + watch))
}

echo "Peers beside Lapline on cores $cores ($ncores threads for llvmpipe), $(date -u +%Y-%m-%dT%H:%MZ)"
declare -A fps speed note

# --- Lapline -----------------------------------------------------------------------------
if have "$lapline"; then
  data=$work/lapline-data
  w=$(pinned bash -c 't0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N); echo "$t1 - $t0" | bc -l' _ \
      "$lapline" --headless --data-dir "$data" race --track "$track" --laps 3 --autopilot --report "$work/report.json")
  frames=$(python3 -c "import json;print(json.load(open('$work/report.json'))['frames'])" 2>/dev/null)
  sim=$( [ -n "$frames" ] && echo "$frames / 60" | bc -l)
  speed[Lapline]=$(ratio "$sim" "$w")
  note[Lapline]="track $track, 4 cars, race command on the autopilot; window $size"
  fps[Lapline]=$(windowed lapline 8 "$size" "" "$lapline" --data-dir "$work/lapline-window" --size "$size" race --track "$track" --laps 1 --autopilot)
else
  echo "Lapline not built at $lapline"; exit 1
fi

# --- TORCS --------------------------------------------------------------------------------
if have /usr/games/torcs; then
  # A robots-only quick race: four "bt" robots, three laps of forza.
  python3 - "$work/torcs-race.xml" <<'PY'
import re, sys
s = open('/usr/share/games/torcs/config/raceman/quickrace.xml').read()
drivers = ('    <section name="Drivers">\n      <attnum name="maximum number" val="40"/>\n'
           '      <attstr name="focused module" val="bt"/>\n      <attnum name="focused idx" val="1"/>\n' +
           ''.join(f'      <section name="{i}">\n        <attnum name="idx" val="{i}"/>\n'
                   f'        <attstr name="module" val="bt"/>\n      </section>\n' for i in range(1, 5)) +
           '    </section>\n')
s = re.sub(r'    <section name="Drivers">.*?\n    </section>\n', drivers, s, flags=re.S)
open(sys.argv[1], 'w').write(s)
PY
  w=$(pinned bash -c 't0=$(date +%s.%N); /usr/games/torcs -r "$1" >/dev/null 2>&1; t1=$(date +%s.%N); echo "$t1 - $t0" | bc -l' _ "$work/torcs-race.xml")
  res=$(ls -t "$HOME"/.torcs/results/*/results-*.xml 2>/dev/null | head -1)
  sim=$( [ -n "$res" ] && grep -o 'name="time" val="[0-9.]*"' "$res" | grep -o '[0-9.]*"$' | tr -d '"' | sort -n | tail -1)
  speed[TORCS]=$(ratio "$sim" "$w")
  note[TORCS]="forza, 4 bt robots, torcs -r (ends when the last car finishes); window 640x480"
  # In a window the same race, started from the menus (Race, Quick Race, New Race).
  conf=$HOME/.torcs/config/raceman/quickrace.xml
  if [ -f "$conf" ]; then
    cp "$conf" "$work/quickrace.xml.saved"
    cp "$work/torcs-race.xml" "$conf"
    fps[TORCS]=$(windowed torcs 24 "$size" "Return Return Return Return" /usr/games/torcs)
    cp "$work/quickrace.xml.saved" "$conf"
  fi
else
  note[TORCS]="not installed (Debian package torcs)"
fi

# --- SuperTuxKart ---------------------------------------------------------------------------
if have /usr/games/supertuxkart; then
  w=$(pinned bash -c 't0=$(date +%s.%N); /usr/games/supertuxkart --no-graphics --profile-laps=3 --numkarts=4 --track=lighthouse >"$1" 2>&1; t1=$(date +%s.%N); echo "$t1 - $t0" | bc -l' _ "$work/stk.txt")
  sim=$(grep -o 'min [0-9.]*  max [0-9.]*' "$work/stk.txt" | awk '{print $4}' | tail -1)
  speed[SuperTuxKart]=$(ratio "$sim" "$w")
  note[SuperTuxKart]="lighthouse, 4 karts, profile race --no-graphics; window its default"
  # Its profile race times itself and gives its own mean frame rate, used when the HUD's dump
  # holds too little (it loads for some seconds before its first frame).
  hud=$(watch=$((watch + 25)) windowed stk 25 "$size" "" /usr/games/supertuxkart --profile-time="$watch" --numkarts=4 --track=lighthouse)
  own=$(grep -o 'Average FPS: [0-9.]*' "$work/hud-stk/log" 2>/dev/null | awk '{print $3}' | tail -1)
  fps[SuperTuxKart]=${own:+$(printf '%.1f' "$own")}
  fps[SuperTuxKart]=${fps[SuperTuxKart]:-$hud}
else
  note[SuperTuxKart]="not installed (Debian package supertuxkart)"
fi

# --- Trigger Rally -------------------------------------------------------------------------
if have /usr/games/trigger-rally; then
  # Single race, the first track, race, the first car, then the accelerator held; its car
  # selection needs a screen at least 800 high. It has no headless mode and no opponents.
  fps["Trigger Rally"]=$(windowed trigger 24 1280x800 "click:640,464 click:370,227 click:1042,755 Return hold:Up" /usr/games/trigger-rally)
  note["Trigger Rally"]="Aegyptian, 1 car (no opponents, no headless race); screen 1280x800"
else
  note["Trigger Rally"]="not installed (Debian package trigger-rally)"
fi

printf '\n%-14s %10s %10s %12s %12s  %s\n' game "fps" "x Lapline" "x real time" "x Lapline" notes
for g in Lapline TORCS SuperTuxKart "Trigger Rally"; do
  f=${fps[$g]:--} s=${speed[$g]:--}
  rf=- rs=-
  [[ "$f" =~ ^[0-9.]+$ && "${fps[Lapline]:-}" =~ ^[0-9.]+$ ]] && rf=$(echo "scale=2; ${fps[Lapline]} / $f" | bc -l)
  [[ "$s" =~ ^[0-9.]+$ && "${speed[Lapline]:-}" =~ ^[0-9.]+$ && "$s" != 0 ]] && rs=$(echo "scale=2; ${speed[Lapline]} / $s" | bc -l)
  printf '%-14s %10s %10s %12s %12s  %s\n' "$g" "$f" "$rf" "$s" "$rs" "${note[$g]:-}"
done
echo "(x Lapline: Lapline's figure over the peer's; above 1, Lapline is ahead)"
