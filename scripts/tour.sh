#!/usr/bin/env bash
# A tour in pictures: starts the local content server and the app, walks through the automation
# channel to every screen a child can reach from the menu and saves a snapshot of each, at
# 800x480, 1024x768 and 1920x1080, in Welsh and in English. The 800x480 pictures also go to
# docs/tour/ as small JPEGs for the README.
#
#     scripts/tour.sh [OUT_DIR]        (default: build/tour; named at the end)
#     TOUR_SIZES="1024x768" TOUR_LANGUAGES="en" scripts/tour.sh   (a quicker subset)
#     TOUR_STEPS="splash menu sting info info2 dogs closeup map race score race_again score_again menu_after_race" \
#       TOUR_GRAB=1 scripts/tour.sh   (some steps only; the last three are not in the whole walk)
#
# The snapshot draws the stage into an image, as the app's picture of itself. TOUR_GRAB=1 also
# takes each picture off the display itself (<size>-<language>-<step>-screen.png), for what
# the app's windows really show: the GL window over the race, the web view, the overlay.
# TOUR_KEEP_LOGS=1 keeps the app's logs (app-<size>-<language>.log) beside the pictures.
#
# Adding a screen: write a step function below that takes the app from the previous step's
# screen to the new one (tap, wait_screen, settle), and add its name to ALL_STEPS. Each step
# ends on its screen and gets one picture, named <size>-<language>-<step>.png.
set -euo pipefail
cd "$(dirname "$0")/.."

# No display: the whole tour runs on one virtual one, large enough for every size.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

scripts/build.sh
. scripts/qt-env.sh
export QT_QPA_PLATFORM=xcb

OUT=$(mkdir -p "${1:-build/tour}" && cd "${1:-build/tour}" && pwd)
DOCS=$PWD/docs/tour
SIZES=${TOUR_SIZES:-"800x480 1024x768 1920x1080"}
LANGUAGES=${TOUR_LANGUAGES:-"cy en"}
WORK=$(mktemp -d)
mkdir -p "$DOCS"

# ---- the steps: one function per screen, in the order of the walk -------------------------
step_splash() { wait_screen SplashScreen; settle 0.5; }
step_menu()   { wait_screen MenuScreen; settle 3; }   # the buttons pop up, the presenter rises
# tap_first NAME: taps the first shown node of that name (visible ones are listed first).
tap_first() {
  ask "{\"cmd\":\"find\",\"name\":\"$1\"}"
  local path
  path=$(printf '%s' "$REPLY_LINE" | grep -o '"path":"[^"]*"' | head -n 1 | cut -d'"' -f4)
  [ -n "$path" ] || { echo "[ tour ] no node named $1" >&2; return 1; }
  tap "$path"
}
wait_node() { ask "{\"cmd\":\"wait\",\"name\":\"$1\",\"timeout_ms\":${2:-20000}}"; }
step_videos() { wait_node video_button; tap_first video_button; wait_screen VideoSelectionScreen; wait_node VideoHolderMC; settle 2; }
step_player() {
  tap_first VideoHolderMC; wait_screen VideoScreen
  # Shown once the page's player is ready, under the home button; the back key then leads to the menu.
  for _ in $(seq 1 150); do
    ask '{"cmd":"screen"}'
    case "$REPLY_LINE" in *'"visible":true'*) break ;; esac
    sleep 0.2
  done
  settle 1
}
step_player_back() { ask '{"cmd":"key","key":"Back"}'; wait_screen MenuScreen; settle 2; }
# The list again, pushed up by a finger until its last tile shows whole.
step_videos_end() { wait_screen MenuScreen; tap_first video_button; wait_screen VideoSelectionScreen
                    wait_node VideoHolderMC; settle 1; scroll_to_end scroll_area VideoHolderMC; settle 0.5; }
# to_menu SCREEN: back to the menu from that screen through its home button.
to_menu()     { tap "$1/HomeBtn"; wait_screen MenuScreen; settle 2; }
# Each walk meets the sample poll anew (no votes yet); the long one follows it.
step_poll()   { set_poll sample; to_menu VideoSelectionScreen; open_poll; }
step_poll_results() { tap PollScreen/PollScreenMC/answer2MC; tap PollScreen/PollSubmitBtn; settle 1; }
step_poll_long() { set_poll long; to_menu PollScreen; open_poll; }
step_poll_long_results() { step_poll_results; }
open_poll()   { tap MenuScreen/MenuScreenMC/poll_mc/poll_button; wait_screen PollScreen
                wait_node answer1MC; settle 1; }
# set_poll sample|long: a new current poll on the content server, through its admin command.
set_poll() {
  local -a texts
  case $1 in
    sample) texts=(--cy "Pa gêm mae dy gi yn ei hoffi orau?" "Nôl y bêl" "Tynnu'r rhaff" "Chwarae cuddio"
                   --en "Which game does your dog like best?" "Fetch the ball" "Tug of war" "Hide and seek") ;;
    # Long texts that tell the answers apart only at their ends: each must show whole.
    long) texts=(--cy "Petai dy gi'n cael dewis un peth i'w wneud gyda ti drwy'r dydd ar ddydd Sadwrn, pa un o'r rhain fyddai'n ei ddewis yn gyntaf?"
                      "Mynd am dro hir yn y goedwig ac wedyn nofio yn yr afon"
                      "Mynd am dro hir yn y goedwig ac wedyn cysgu o flaen y tân"
                      "Mynd am dro hir yn y goedwig ac wedyn chwarae nôl y bêl yn y parc"
                 --en "If your dog could choose one thing to do with you all day on Saturday, which of these would it choose first?"
                      "A long walk in the woods and then a swim in the river"
                      "A long walk in the woods and then a nap in front of the fire"
                      "A long walk in the woods and then a game of fetch in the park") ;;
  esac
  build/server/bramble-server poll set --data "$WORK/server-data" "${texts[@]}" >>"$WORK/server.log" 2>&1 \
    || { echo "[ tour ] the poll could not be set:"; tail -n 5 "$WORK/server.log"; return 1; } >&2
}
step_send()   { to_menu PollScreen; tap MenuScreen/MenuScreenMC/send_mc/send_button; wait_screen SendScreen; settle 1; }
# The parental gate before the message goes: the home button above it leads on.
step_send_gate() {
  ask '{"cmd":"type","path":"SendScreen/SendScreenMC/from_txt","text":"young.viewer@example.org"}'
  tap SendScreen/SendButton; wait_node ParentalGateMC; settle 1
}
step_about()  { to_menu SendScreen; tap MenuScreen/MenuScreenMC/about_mc/about_button; wait_screen AboutScreen; settle 1; }
step_privacy() { tap AboutScreen/PrivacyBtn; wait_screen PrivacyScreen; settle 1; }
step_settings() { tap PrivacyScreen/BackBtn; wait_screen AboutScreen; to_menu AboutScreen
                  tap MenuScreen/SettingsBtn; wait_screen SettingsScreen; settle 1; }
# Sending switched off by a grown-up (through the gate), then on again for the photo steps.
step_settings_off() { tap SettingsScreen/SettingScreenMC/sending_btn; answer_gate; settle 1; }
# answer_gate: answers the parental gate on screen as a grown-up would, from its number words.
answer_gate() {
  wait_node ParentalGateMC
  ask '{"cmd":"find","name":"question_txt"}'; local question=$REPLY_LINE
  ask '{"cmd":"find","name":"key_txt"}'; local keys=$REPLY_LINE
  local key
  for key in $(python3 - "$question" "$keys" <<'PY'
import json, re, sys
lists = (["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"],
         ["dim", "un", "dau", "tri", "pedwar", "pump", "chwech", "saith", "wyth", "naw"])
words = {word: digit for names in lists for digit, word in enumerate(names)}
def gate(reply):
    return [n for n in json.loads(reply)["nodes"] if "/ParentalGateMC/" in n["path"]]
text = gate(sys.argv[1])[0]["text"]
digits = [words[w] for w in re.split(r"[\s,.]+", text.lower()) if w in words]
keys = {n["text"]: n["path"].rsplit("/", 1)[0] for n in gate(sys.argv[2])}
print("\n".join(keys[str(d)] for d in digits))
PY
  ); do tap "$key"; done
}
# Funky photos, with the fake camera showing a dog photo (BRAMBLE_CAMERA below).
step_camera() { tap SettingsScreen/SettingScreenMC/sending_btn; answer_gate
               ask '{"cmd":"key","key":"Escape"}'; wait_screen MenuScreen; settle 2
               tap_first pimp_button; wait_screen CameraScreen; wait_node video; settle 1; }
step_camera_info() { tap CameraScreen/CameraInstrucBtn; wait_node CameraInfoScreen; settle 1; }
step_stickers() {
  tap CameraScreen/CameraInfoScreen/CameraArrowBtn; settle 0.5
  tap CameraScreen/CameraCaptureBtn; wait_screen StickerScreen; settle 1
  # the crown pulled up and across from the bar onto the photo: its round handles, and the
  # undo button lit beside the bin's place
  local w=${SIZE%x*} h=${SIZE#*x}
  drag "$(node_centre 2)" "$((w / 2)),$((h * 3 / 10))"; settle 0.5
}
# The top hat held near the bin (the button stays down): the bin shows, lit while the hat is
# over it. Letting go there throws the hat away again.
step_sticker_bin() {
  local hat bin over
  hat=$(node_centre 1); bin=$(node_centre CameraBinBtn)
  over=$(echo "$bin" | awk -F, '{printf "%d,%d", $1 + 40, $2 + 62}')
  ask "{\"cmd\":\"drag\",\"from\":[$hat],\"to\":[$over],\"ms\":600,\"steps\":24,\"hold\":true}"; settle 0.5
}
step_sticker_info() { drag "$(node_centre CameraBinBtn)" "$(node_centre CameraBinBtn)"; settle 0.5
                      tap StickerScreen/CameraInstrucBtn; wait_node CameraInfoScreen; settle 1; }
step_sticker_options() {
  tap StickerScreen/CameraInfoScreen/CameraArrowBtn; settle 0.5
  tap StickerScreen/CameraArrowBtn_forward; wait_node StickerOptionsMC; settle 0.5
}
step_sticker_saved() { tap_first save_btn; wait_node ConfirmMessage; settle 1; }
# The album refusing: its Pictures folder turned into a file, the album cannot be made.
step_sticker_no_album() {
  tap_first confirm_btn; wait_node StickerOptionsMC; settle 0.5
  local pictures="$WORK/home-$SIZE-$LANGUAGE/Pictures"
  mv "$pictures" "$pictures.kept"; : >"$pictures"
  tap_first save_btn; wait_node ConfirmMessage; settle 1
}
# The send form over the editor, after the saved picture's dialog.
FORM=StickerScreen/SendImageScreen/StrickerSendScreenMC
step_send_photo() { tap_first confirm_btn; wait_node StickerOptionsMC; settle 0.5
                    tap_first email_btn; wait_node StrickerSendScreenMC; settle 1; }
step_send_photo_gate() {
  ask "{\"cmd\":\"type\",\"path\":\"$FORM/to_txt\",\"text\":\"best.friend@example.org\"}"
  ask "{\"cmd\":\"type\",\"path\":\"$FORM/from_txt\",\"text\":\"young.viewer@example.org\"}"
  ask "{\"cmd\":\"type\",\"path\":\"$FORM/message_txt\",\"text\":\"Woof! Look at my dog.\"}"
  tap StickerScreen/SendImageScreen/StickerConfirmBtn; wait_node ParentalGateMC; settle 1
}
step_send_photo_terms() { answer_gate; wait_node TandCMC; settle 1; }
step_send_photo_sent() { tap_first confirm_btn; wait_node send_confirm; wait_node GenericMessage; settle 1; }
step_send_photo_thanks() { tap_first confirm_btn; settle 1; }
step_sting()   { ask '{"cmd":"key","key":"Back"}'; wait_screen MenuScreen; settle 2   # home from the last screen
                 tap MenuScreen/MenuScreenMC/game_mc/game_button; wait_screen InputSelectionScreen; settle 1.5; }
step_info()    { tap InputSelectionScreen/InfoBtn; wait_screen InfoScreen; settle 1; }
step_info2()   { tap InfoScreen/Swiper/InfoImage1; settle 1; }   # a tap on the right half: page 2
step_dogs()    { tap InfoScreen/BackBtn; wait_screen InputSelectionScreen
                 tap InputSelectionScreen/StingScreen/touch_btn; wait_screen DogPickerScreen; settle 1; }
step_closeup() { tap DogPickerScreen/DogSelection/dog3Btn; wait_screen CloseUpScreen; settle 0.5; }
step_map()     { wait_screen MapScreen; settle 1; }
step_race()    { tap MapScreen/MapSelection/track2btn; wait_screen GameScreen; settle 6; }   # racing, idle
step_score()   { wait_screen ScoreScreen 60000; settle 1; }
step_race_again()  { tap_first again_btn; wait_screen GameScreen; settle 6; }
step_score_again() { wait_screen ScoreScreen 60000; settle 1; }
step_menu_after_race() { ask '{"cmd":"key","key":"Back"}'; wait_screen MenuScreen; settle 3; }
ALL_STEPS=(splash menu videos player player_back videos_end
            poll poll_results poll_long poll_long_results send send_gate about privacy
            settings settings_off
            camera camera_info stickers sticker_bin sticker_info sticker_options sticker_saved sticker_no_album
            send_photo send_photo_gate send_photo_terms send_photo_sent send_photo_thanks
            sting info info2 dogs closeup map race score)
read -r -a TOUR_STEPS <<<"${TOUR_STEPS:-${ALL_STEPS[*]}}"

# ---- the channel ---------------------------------------------------------------------------
# ask JSON: sends one request, leaves the reply in $REPLY_LINE, fails unless it is ok.
ask() {
  printf '%s\n' "$1" >&3
  if ! IFS= read -r -t 60 REPLY_LINE <&3; then
    echo "[ tour ] no reply to $1" >&2; return 1
  fi
  case "$REPLY_LINE" in
    *'"ok":true'*) ;;
    *) echo "[ tour ] $1 -> $REPLY_LINE" >&2; return 1 ;;
  esac
}
wait_screen() { ask "{\"cmd\":\"wait\",\"screen\":\"$1\",\"timeout_ms\":${2:-20000}}"; }
tap()         { ask "{\"cmd\":\"tap\",\"path\":\"$1\"}"; }
settle()      { sleep "${1:-1}"; }   # lets tweens end before the picture
shot()        { ask "{\"cmd\":\"snapshot\",\"file\":\"$1\"}"; }
drag()        { ask "{\"cmd\":\"drag\",\"from\":[$1],\"to\":[$2],\"ms\":400,\"steps\":16}"; }
# scroll_to_end AREA NODE: drags the list in AREA up, again if need be, until the last of its
# NODEs (the lowest) shows whole and the list has come to rest.
scroll_to_end() {
  local area from to
  ask "{\"cmd\":\"find\",\"name\":\"$1\"}"
  area=$(echo "$REPLY_LINE" | grep -o '"rect":\[[^]]*\]' | head -n 1 | tr -d '"rect:[]')
  from=$(echo "$area" | awk -F, '{printf "%d,%d", $1 + $3 / 2, $2 + $4 - 10}')
  to=$(echo "$area" | awk -F, '{printf "%d,%d", $1 + $3 / 2, $2 + 10}')
  for _ in 1 2 3 4 5; do
    drag "$from" "$to"
    wait_rest "$2"
    printf '%s' "$REPLY_LINE" | python3 -c '
import json, sys
nodes = [n for n in json.load(sys.stdin)["nodes"] if n["visible"]]
last = max(nodes, key=lambda n: n["rect"][1] + n["rect"][3])
sys.exit(1 if last.get("clipped") else 0)' && return 0
  done
  echo "[ tour ] the last $2 in $1 never shows whole" >&2; return 1
}
# wait_rest NAME: until the nodes of that name stop moving (two equal looks in a row).
wait_rest() {
  local before=""
  for _ in $(seq 1 100); do
    ask "{\"cmd\":\"find\",\"name\":\"$1\"}"
    [ "$REPLY_LINE" = "$before" ] && return 0
    before=$REPLY_LINE; sleep 0.2
  done
  echo "[ tour ] $1 never came to rest" >&2; return 1
}
# node_centre NAME: "x,y" of the middle of the first node of that name.
node_centre() {
  ask "{\"cmd\":\"find\",\"name\":\"$1\"}"
  echo "$REPLY_LINE" | grep -o '"rect":\[[^]]*\]' | head -n 1 | tr -d '"rect:[]' | awk -F, '{printf "%d,%d", $1 + $3 / 2, $2 + $4 / 2}'
}

# ---- the content server, once for the whole tour -----------------------------------------
server_pid=""; app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "${TOUR_KEEP_LOGS:-}" ] && cp "$WORK"/app-*.log "$OUT"/ 2>/dev/null; rm -rf "$WORK"
}
trap cleanup EXIT
build/server/bramble-server serve --port 0 --data "$WORK/server-data" >"$WORK/server.log" 2>&1 &
server_pid=$!
url=""
for _ in $(seq 1 100); do
  url=$(grep -o 'http://127.0.0.1:[0-9]*/app/' "$WORK/server.log" | head -n 1 || true)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "[ tour ] the content server did not start:"; cat "$WORK/server.log"; exit 1; }

# start_app SIZE LANGUAGE: a first start with that language saved, channel on a free port.
start_app() {
  local size=$1 language=$2 storage="$WORK/storage-$1-$2" log="$WORK/app-$1-$2.log"
  mkdir -p "$storage"
  printf '{"language":"%s","volume":1,"map1score":0,"map2score":0,"map3score":0}\n' "$language" \
    >"$storage/bramble_data.json"
  for _ in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 40000))
    HOME="$WORK/home-$1-$2" BRAMBLE_CAMERA="$PWD/build/assets/photos/dog_photo_1.jpg" \
    BRAMBLE_AUTOMATION=$port BRAMBLE_STORAGE=$storage BRAMBLE_SCREEN=$size BRAMBLE_CONTENT_SERVER=$url \
      build/bramble >"$log" 2>&1 &
    app_pid=$!
    for _ in $(seq 1 100); do
      if grep -q "listening on 127.0.0.1:$port" "$log"; then
        exec 3<>"/dev/tcp/127.0.0.1/$port" && return 0
      fi
      kill -0 "$app_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; app_pid=""
  done
  echo "[ tour ] the app did not open its channel; see $log" >&2
  cat "$log" >&2
  return 1
}

stop_app() {
  ask '{"cmd":"quit"}' || true
  exec 3>&-
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

if [ -n "${TOUR_GRAB:-}" ] && ! command -v import >/dev/null; then
  echo "[ tour ] TOUR_GRAB needs ImageMagick's import (apt-get install imagemagick)" >&2; exit 1
fi
count=0
for SIZE in $SIZES; do
  for LANGUAGE in $LANGUAGES; do
    start_app "$SIZE" "$LANGUAGE"
    for step in "${TOUR_STEPS[@]}"; do
      "step_$step"
      shot "$OUT/$SIZE-$LANGUAGE-$step.png"
      if [ -n "${TOUR_GRAB:-}" ]; then
        import -window root -crop "$SIZE+0+0" +repage "$OUT/$SIZE-$LANGUAGE-$step-screen.png"
      fi
      count=$((count + 1))
      if [ "$SIZE" = 800x480 ] && [[ " ${ALL_STEPS[*]} " == *" $step "* ]]; then  # the README's steps only
        shot "$DOCS/$LANGUAGE-$step.jpg"
      fi
      echo "[ tour ] $SIZE $LANGUAGE $step"
    done
    stop_app
  done
done
echo "[ tour ] $count pictures in $OUT"
