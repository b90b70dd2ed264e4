#!/usr/bin/env bash
# Makes the user guide's screenshots (docs/guide/*.png) from the built
# program: runs it under a virtual X server, drives it with real key presses
# and clicks (xdotool) the way docs/USER-GUIDE.md tells the user to, and
# crops each picture from the screen (ImageMagick). It builds nothing.
#
# Usage: scripts/screenshots.sh [BUILD] [DATA]
#   BUILD  the build folder with src/app/tessel and src/cli/tessel-cli (build)
#   DATA   the public models (/work/shared/data)
#
# Not part of CI: the clicks are at the places the program puts its windows
# and rows at 1024x720 with the DejaVu fonts, so a change of layout can send
# one astray. Look at the pictures after a run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-build}" && pwd)"
data="${2:-/work/shared/data}"
tessel="$build/src/app/tessel"
cli="$build/src/cli/tessel-cli"
out="$root/docs/guide"
for tool in Xvfb xdotool import; do
    command -v "$tool" > /dev/null || { echo "screenshots.sh: $tool is missing (scripts/packages.txt)" >&2; exit 2; }
done
[[ -x "$tessel" && -x "$cli" ]] || { echo "screenshots.sh: build the program first (scripts/build.sh)" >&2; exit 2; }

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM

# A display of our own, a home and settings folder of our own (the window
# starts at its first-run size and place, the first file dialog in the
# home folder), and the program's texts in English.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" LANG=C.UTF-8 LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM

# ---- driving --------------------------------------------------------------

pause() { sleep "${1:-0.5}"; }
click() { xdotool mousemove "$1" "$2" click 1; pause 0.3; }
double_click() { xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1; pause 0.6; }
right_click() { xdotool mousemove "$1" "$2" click 3; pause 0.4; }
keys() { xdotool key --delay 60 "$@"; pause 0.3; }
type_text() { xdotool type --delay 30 "$1"; pause 0.2; }
# The popup's or menu's Nth entry (from 1), by the keyboard.
pick() {
    local downs=()
    for _ in $(seq "$1"); do downs+=(Down); done
    keys "${downs[@]}" Return
    pause 0.5
}
wait_for() {
    xdotool search --sync --onlyvisible --name "$1" > /dev/null
    pause 0.5
}

# shot NAME [WxH+X+Y]: the screen's part (the main window by default) as
# docs/guide/NAME.png.
shot() {
    local geometry="${2:-1024x720+0+0}"
    import -window root -crop "$geometry" +repage -define png:compression-level=9 "$out/$1.png"
    echo "$1.png $(stat -c %s "$out/$1.png") bytes"
}

# shot_dialog NAME [TITLE]: the dialog of that title, or the one that has
# the keyboard focus, whole.
shot_dialog() {
    # getwindowgeometry --shell sets these, WINDOW and SCREEN too.
    # shellcheck disable=SC2034
    local WIDTH HEIGHT X Y WINDOW SCREEN
    if [[ $# -gt 1 ]]; then
        eval "$(xdotool search --onlyvisible --name "$2" getwindowgeometry --shell)"
    else
        eval "$(xdotool getwindowfocus getwindowgeometry --shell)"
    fi
    shot "$1" "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

# open_dialog_filters: clicks the "Files of type" list of the file dialog
# that has the focus open (it reaches below the dialog), and sets DIALOG_X, DIALOG_Y, DIALOG_WIDTH and
# DIALOG_HEIGHT to the dialog's place.
open_dialog_filters() {
    # shellcheck disable=SC2034
    local WIDTH HEIGHT X Y WINDOW SCREEN
    eval "$(xdotool getwindowfocus getwindowgeometry --shell)"
    DIALOG_X=$X DIALOG_Y=$Y DIALOG_WIDTH=$WIDTH DIALOG_HEIGHT=$HEIGHT
    click $((X + 310)) $((Y + HEIGHT - 24))
    pause 0.5
}

# wait_for_progress: until the progress dialog shows (titled as the program
# alone), for at most ten seconds, then sets PROGRESS_CANCEL_X and _Y to the
# middle of its Cancel button. Windows that come and go meanwhile can make a
# search fail.
wait_for_progress() {
    # shellcheck disable=SC2034
    local WIDTH HEIGHT X Y WINDOW SCREEN geometry=""
    for _ in $(seq 100); do
        geometry="$(xdotool search --onlyvisible --name '^TesselMDI$' getwindowgeometry --shell 2> /dev/null)" && break
        sleep 0.1
    done
    eval "$geometry"
    PROGRESS_CANCEL_X=$((X + WIDTH - 52)) PROGRESS_CANCEL_Y=$((Y + HEIGHT - 22))
    pause 0.3
}

start_program() {
    "$tessel" "$@" > "$work/tessel.log" 2>&1 &
    pids+=($!)
    wait_for ' - TesselMDI$'
}

# ---- the car model --------------------------------------------------------

models="$HOME/models"
mkdir -p "$models" "$out"
cat > "$models/car.uvl" << 'EOF'
features
    Car
        mandatory
            Engine
                alternative
                    Petrol
                    Diesel {Price 1500}
                    Electric {Price 4000}
            Gearbox
                alternative
                    Manual
                    Automatic {Price 1500}
            Body
        optional
            Extras
                or
                    "Heated seats" {Price 300}
                    Navigation {Price 900}
                    Sunroof {Price 700}

constraints
    Electric => Automatic
    Sunroof => !Electric
EOF
"$cli" convert "$models/car.uvl" "$models/car"
gunzip -c "$data/feature-models/linux-2.6.33.3.uvl.gz" > "$models/linux-2.6.33.3.uvl"
cp "$data/uvl-models/Feature_Models/Database/BerkeleyDB/berkeleydb.uvl" "$models/"
# A model large enough that reading it takes a few seconds: 500,000
# optional features in 1,000 parts.
awk 'BEGIN {
    print "features\n    Big\n        optional"
    for (part = 1; part <= 1000; part++) {
        printf "            Part%d\n                optional\n", part
        for (leaf = 1; leaf <= 500; leaf++) printf "                    Part%d_%d\n", part, leaf
    }
}' > "$models/big.uvl"
cd "$models"

# The places below are those of the main window at 1024x720 in the top left
# corner (there is no window manager), with its model-tree window maximised.
start_program car
double_click 485 62 # the tree window's title bar: maximised
click 302 108       # Car
keys alt+v e        # View > Expand All

# Build a model: a feature under Body, through its popup and property sheet.
click 330 126 # Body
keys Menu
pick 2 # Insert feature
wait_for '^Model element properties$'
type_text "Doors"
keys Tab ctrl+a
type_text "1"
keys Tab ctrl+a
type_text "4"
shot_dialog build-insert-feature
keys Return
shot build-model-tree
click 72 8 # Edit: Undo names the step
shot build-edit-menu 360x220+0+0
keys Escape

# Editing in place: F2 renames Doors, a drag moves Heated seats below Body,
# and Navigation copied with Ctrl+C goes below Body with the popup's Paste.
# The three steps are undone for the pictures after these.
click 350 144 # Doors
keys F2
keys ctrl+a
type_text "Doors and hatch"
shot build-rename 600x380+240+50
keys Return
xdotool mousemove 380 288 mousedown 1
for point in "384 282" "392 250" "410 180" "422 130" "425 127"; do
    # shellcheck disable=SC2086
    xdotool mousemove $point
    sleep 0.15
done
pause 0.5
shot build-drag 600x380+240+50
xdotool mouseup 1
pause 0.5
click 384 306 # Navigation
keys ctrl+c
right_click 330 126 # Body
shot build-paste 600x380+240+50
pick 12 # Paste
pause 0.5
shot build-pasted 600x380+240+50
keys ctrl+z ctrl+z ctrl+z

# Attributes: a selectable AI item for the binding times, and two columns.
click 159 8 # Model
pick 1      # AI Items
wait_for '^AI items$'
click 655 220 # New selectable
click 623 176 # New value
type_text "early"
keys Return
for option in middle late; do
    click 623 176
    type_text "$option"
    keys Return
done
shot_dialog attributes-options
click 318 144 # General
click 551 176 # Name
type_text "Binding time"
keys Return
shot_dialog attributes-ai-items '^AI items$'
click 655 418 # OK
for row in 249 235; do # Price, then Binding time
    right_click 300 90 # the header
    click 360 100      # Add Column
    click 330 "$row"
    click 655 418
done
double_click 652 378 # Automatic's binding time
type_text "l"         # late
keys Return
click 302 108
shot attributes-columns

# Instances: one of Car bound at "middle", with a few features ticked.
keys Menu
pick 7 # Create Instance
wait_for '^Instance AI Item properties$'
type_text "Basic"
click 433 184 # Binding Time AI
click 562 216
keys Down Return
click 562 244
keys Down Return
shot_dialog instance-binding-time
click 575 456 # OK
click 322 77
keys alt+v e
for row in 113 167 203 275 365; do # Doors, Diesel, Petrol, Navigation, Manual
    click $((row == 113 ? 317 : 337)) "$row"
done
pause 1
shot instance-ticked
# Clear Decisions by its keys, then Diesel ticked: what that forces, with
# the cause of Electric's state as its tooltip; Complete Instance from the
# popup (its last entry but one). The three steps are undone, which brings
# back the ticks above for the check.
keys ctrl+shift+l
click 337 167
pause 1
xdotool mousemove 395 185
pause 2
shot instance-forced
right_click 395 185
keys Up Up Return
pause 1
shot instance-completed
keys ctrl+z ctrl+z ctrl+z
pause 1

# Rules and checks: the set the import made, a rule typed with completion,
# and the check of the instance from the navigator.
click 10 104 # car
click 30 140 # Instances
click 30 176 # Constraints
double_click 131 194 # Car constraints
keys ctrl+End Return
type_text "Navigation > "
keys ctrl+space
shot rules-completion
type_text "Su"
keys Return Return
type_text "Sunroof > Electric"
right_click 100 158 # Basic
shot rules-navigator-popup
click 173 234 # Check instance
shot rules-check-report
click 290 64 # Errors only
shot rules-errors-only
double_click 420 126 # the error: its group in the model tree
shot rules-go-to

# Diagrams: Car's diagram with all its descendants.
keys alt+w 1 # the model tree
click 302 108
keys Menu
pick 6      # Create/Open diagram
click 281 95 # the Car box
click 217 8 # Diagram
pick 2      # Add Descendants
shot diagram-car

# Analyses of the car model.
click 159 8
pick 2 # Analyze
pause 2
shot analysis-car
keys alt+w 1 # the model tree, where Analyze turned the marks on
pause 1
shot analysis-marks

# Import and export: a UVL model of the collection opened with File > Open,
# whose dialog starts in the home folder the first time.
click 600 400
keys ctrl+o
pause 1
type_text "models/berkeleydb.uvl"
keys Return
pause 2
keys alt+v e
shot import-uvl-model
click 36 8 # File
pick 6     # Export Model...
pause 1
open_dialog_filters
shot import-export-dialog "${DIALOG_WIDTH}x$((DIALOG_HEIGHT + 110))+${DIALOG_X}+${DIALOG_Y}"
keys Escape Escape

# Progress: the open dialog starts in the models' folder now (its list of
# file types, open); reading the big model takes long enough for the
# progress dialog to show, and its Cancel stops the reading.
click 600 400
keys ctrl+o
pause 1
open_dialog_filters
shot import-open-dialog "${DIALOG_WIDTH}x$((DIALOG_HEIGHT + 90))+${DIALOG_X}+${DIALOG_Y}"
keys Escape
click $((DIALOG_X + 310)) $((DIALOG_Y + DIALOG_HEIGHT - 54)) # File name
type_text "big.uvl"
xdotool key Return
wait_for_progress
shot import-progress
click "$PROGRESS_CANCEL_X" "$PROGRESS_CANCEL_Y"
pause 1

# Large models: the Linux kernel's model, found in and filtered.
click 600 400
keys ctrl+o
pause 1
type_text "linux-2.6.33.3.uvl"
keys Return
pause 4
click 300 108
keys ctrl+f
type_text "usb"
pause 1
shot large-find
keys alt+i
pause 1
shot large-filter
