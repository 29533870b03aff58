#!/usr/bin/env bash
# Regenerates the app's built-in sounds in art/sounds/ (WAV, mono, 22.05 kHz, 16-bit):
# spoken prompts with espeak-ng, barks and the race music bed with sox.
# Run by hand after changing a prompt; the WAV files are committed, the build only embeds them.
#   scripts/make_sounds.sh            all sounds
#   scripts/make_sounds.sh woof_3 ... only the named ones
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$ROOT/art/sounds"
TMP="$(mktemp -d)"
trap '[ -n "${KEEP_TMP:-}" ] || rm -rf "$TMP"' EXIT
mkdir -p "$OUT"

for tool in espeak-ng sox; do
  command -v "$tool" >/dev/null || { echo "[ make_sounds ] $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

RATE=22050
FMT=(-r "$RATE" -c 1 -b 16)
NULL=(-r "$RATE" -c 1 -n)   # generated input at the output rate: no resampling
WANTED=("$@")

wanted() {
  [ ${#WANTED[@]} -eq 0 ] && return 0
  local w
  for w in "${WANTED[@]}"; do [ "$w" = "$1" ] && return 0; done
  return 1
}

# ---------------------------------------------------------------- spoken prompts
# A bright, slightly slow voice suits young listeners; leading/trailing silence is trimmed so
# a prompt starts the moment it is played.
speak() { # name voice text
  local name=$1 voice=$2 text=$3
  wanted "$name" || return 0
  espeak-ng -v "$voice" -s 135 -p 62 -a 100 -w "$TMP/$name.raw.wav" "$text"
  sox "$TMP/$name.raw.wav" "${FMT[@]}" "$OUT/$name.wav" \
    silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse \
    gain -3 highpass 80 gain -n -1 pad 0.05 0.15
}

WELSH=cy+f2
ENGLISH=en-gb+f2

speak c_well_done                 "$WELSH" "Da iawn!"
speak c_choose_dog                "$WELSH" "Dewis dy gi!"
speak c_choose_track              "$WELSH" "Dewis dy drac!"
speak c_welcom_to_the_app         "$WELSH" "Croeso i'r ap!"
speak c_week_question             "$WELSH" "Cwestiwn yr wythnos!"
speak c_send                      "$WELSH" "Anfon!"
speak c_watch                     "$WELSH" "Gwylio!"
speak c_funky_pictures            "$WELSH" "Lluniau ffynci!"
speak c_drag_stickers_to_pictures "$WELSH" "Llusga'r sticeri at y llun!"
speak c_send_in_dog_pictures      "$WELSH" "Anfona luniau o dy gi!"
speak c_shout_to_go_faster        "$WELSH" "Gwaedda i fynd yn gyflymach!"
speak c_touch_paw_to_run_faster   "$WELSH" "Cyffwrdd y bawen i redeg yn gyflymach!"
# Spelt the Welsh way so the Welsh voice says "zoom", not "zom".
speak c_zoomalong                 "$WELSH" "Zwmalong?"

# The about messages speak the about text of each language document when the documents are
# there; otherwise a short text of our own.
about_text() { # lang fallback
  local doc="$ROOT/xml/lang_$1.xml" text=""
  if [ -f "$doc" ] && command -v xmllint >/dev/null; then
    text="$(xmllint --xpath 'string(/xml/language/about_txt)' "$doc" 2>/dev/null || true)"
  fi
  text="$(printf '%s' "$text" | tr -s '[:space:]' ' ')"
  if [ -z "${text// /}" ]; then text=$2; fi
  printf '%s' "$text"
}

speak c_about_us "$WELSH" "$(about_text cy \
  "Helo, Bramble ydw i! Croeso i ap Bramble a Fidget, y rhaglen am gŵn. Chwarae Zoomalong, gwneud lluniau ffynci o dy gi ac anfon neges ata i. Wff wff!")"
speak e_about "$ENGLISH" "$(about_text en \
  "Hello, I'm Bramble! Welcome to the Bramble a Fidget app, the show all about dogs. Play Zoomalong, make funky photos of your dog and send me a message. Woof woof!")"

# ---------------------------------------------------------------- barks
# A bark is a voiced tone sweeping down in pitch, a little breath noise, a vocal-tract
# band-pass and a fast attack with a quick decay. Pitch and length give each dog its voice.
bark_part() { # out length from_hz to_hz band_hz breath(0..1)
  local out=$1 len=$2 f1=$3 f2=$4 band=$5 breath=$6
  local decay; decay=$(awk -v l="$len" 'BEGIN{printf "%.3f", l*0.75}')
  sox "${NULL[@]}" "${FMT[@]}" "$out.tone.wav" synth "$len" sawtooth "$f1:$f2" \
    gain -8 bandpass "$band" 0.9q lowpass 2800 gain -n -3
  sox "${NULL[@]}" "${FMT[@]}" "$out.breath.wav" synth "$len" pinknoise gain -8 bandpass "$band" 1.5q gain -n -3
  sox -m -v 1 "$out.tone.wav" -v "$breath" "$out.breath.wav" "$out" \
    highpass 90 fade q 0.008 "$len" "$decay" gain -n -3
}

bark() { # name, then one or more "length from to band breath" groups; barks in a row
  local name=$1; shift
  wanted "$name" || return 0
  local parts=() i=0
  while [ $# -gt 0 ]; do
    bark_part "$TMP/$name.$i.wav" $1
    parts+=("$TMP/$name.$i.wav")
    sox "${NULL[@]}" "${FMT[@]}" "$TMP/$name.gap$i.wav" trim 0 0.07
    parts+=("$TMP/$name.gap$i.wav")
    i=$((i + 1)); shift
  done
  sox "${parts[@]}" "${FMT[@]}" "$OUT/$name.wav" gain -n -2 pad 0.01 0.05
}

bark woof_1 "0.22 520 330 1000 0.3"                                  # medium dog, one woof
bark woof_2 "0.11 950 700 1700 0.2" "0.11 1000 720 1700 0.2"         # little dog, yip-yip
bark woof_3 "0.38 240 140 600 0.45"                                  # big dog, deep woof
bark woof_4 "0.15 680 450 1300 0.3" "0.19 640 400 1200 0.3"          # young dog, ruff-ruff
bark woof_5 "0.27 400 240 850 0.35"                                  # friendly middle woof
bark woof_6 "0.09 1250 900 2100 0.15" "0.09 1250 900 2100 0.15" "0.12 1200 820 2000 0.15" # tiny dog, yap-yap-yap

# ---------------------------------------------------------------- race music bed
# About 35 s at 140 bpm in C major: a bouncy melody over a bass line, kick and hi-hat,
# twenty bars of C G Am F and a closing C, with a fade at the end.
music() {
  wanted bed_zoomalong || return 0
  local beat=0.4286 eighth=0.2143 dir="$TMP/music"
  mkdir -p "$dir"

  note() { # out type note length level
    if [ "$2" = rest ]; then
      sox "${NULL[@]}" "${FMT[@]}" "$1" trim 0 "$4"
    else
      # pluck only synthesises at 44.1 kHz and up; sox resamples to the output rate.
      local input=("${NULL[@]}")
      [ "$2" = pluck ] && input=(-r 44100 -c 1 -n)
      sox "${input[@]}" "${FMT[@]}" "$1" synth "$4" "$2" "$3" fade q 0.005 "$4" 0.06 gain "$5"
    fi
  }
  sequence() { # out type length level notes...
    local out=$1 type=$2 len=$3 level=$4; shift 4
    local files=() n=0 t
    for t in "$@"; do
      local f="$dir/$(basename "$out" .wav).$(printf %04d $n).wav"
      if [ "$t" = - ]; then note "$f" rest - "$len" 0; else note "$f" "$type" "$t" "$len" "$level"; fi
      files+=("$f"); n=$((n + 1))
    done
    sox "${files[@]}" "$out"
  }

  # Melody in eighths, two bars per chord pair; A and B phrases alternate.
  local A=(E5 G5 C6 G5 E5 G5 C6 - D5 G5 B5 G5 D5 G5 B5 -
           C5 E5 A5 E5 C5 E5 A5 C6 A4 C5 F5 C5 A4 C5 F5 -)
  local B=(G5 - E5 G5 C6 - B5 A5 G5 - D5 G5 B5 - A5 G5
           A5 - E5 A5 C6 B5 A5 E5 F5 - C5 F5 A5 G5 F5 -)
  local mel=() bars=()
  for phrase in A B A B A; do
    local -n p=$phrase
    mel+=("${p[@]}")
  done
  mel+=(C6 C6 C6 C6)
  sequence "$dir/melody.wav" square "$eighth" -17 "${mel[@]}"
  sox "$dir/melody.wav" "$dir/melody_soft.wav" lowpass 3500

  # Bass: root and fifth on the beat, two beats each, per bar.
  local bassbar=(C3 G2 C3 G2 G2 D3 G2 D3 A2 E3 A2 E3 F2 C3 F2 C3)
  for _ in 1 2 3 4 5; do bars+=("${bassbar[@]}"); done
  bars+=(C3 C2)
  sequence "$dir/bass.wav" pluck "$beat" -6 "${bars[@]}"

  # Drums: kick on beats 1 and 3, hi-hat on the off-beats.
  sox "${NULL[@]}" "${FMT[@]}" "$dir/kick.wav" synth 0.12 sine 140:45 fade q 0.002 0.12 0.1 gain -4 pad 0 0.3086
  sox "${NULL[@]}" "${FMT[@]}" "$dir/hat.wav" synth 0.04 whitenoise gain -6 highpass 7000 fade q 0.001 0.04 0.035 gain -20 pad 0.2143 0.1743
  sox "${NULL[@]}" "${FMT[@]}" "$dir/silentbeat.wav" trim 0 0.4286
  local drums=() i
  for ((i = 0; i < 82; i++)); do
    if ((i % 2 == 0)); then drums+=("$dir/kick.wav"); else drums+=("$dir/silentbeat.wav"); fi
  done
  sox "${drums[@]}" "$dir/kicks.wav"
  sox "$dir/hat.wav" "$dir/hats.wav" repeat 79

  sox -m -v 0.8 "$dir/melody_soft.wav" -v 0.8 "$dir/bass.wav" -v 0.7 "$dir/kicks.wav" -v 0.5 "$dir/hats.wav" \
    "$dir/mix.wav" gain -3 lowpass 6000
  sox "$dir/mix.wav" "${FMT[@]}" "$OUT/bed_zoomalong.wav" \
    gain -3 reverb 20 50 40 gain -n -2 trim 0 35 fade t 0.02 35 3
}
music

for f in "$OUT"/*.wav; do
  name=$(basename "$f" .wav)
  wanted "$name" || continue
  printf '[ make_sounds ] %-28s %6.2f s\n' "$name" "$(soxi -D "$f")"
done
