#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# rfdesk against the interactive programs in a real terminal: each design is
# typed into wideband, atten and triode, and every figure rfdesk prints for it
# must stand on the program's screen beside its label. Both come from the same
# computations, so this checks that the command line and the screens agree,
# not that the figures are right: that is for the circuit tests, except for
# atten, whose resistors are checked here against the pad formulas as well.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
bin=${RF_BIN:?set RF_BIN to the folder of the built programs}
examples=${RF_EXAMPLES:?set RF_EXAMPLES to the examples folder}
work=$(mktemp -d)
trap 'rm -rf "$work"; e2e_cleanup' EXIT
cp "$examples"/*.TUB "$work"/

fail() {
  echo "FAIL: $*" >&2
  E2E_FAILS=$((E2E_FAILS + 1))
}

# The digits rfdesk's table shows (JSON's "shown"), as "key=digits" lines, list
# cells as LIST.ROW.COLUMN, their units apart. With plain=1, in the form a
# program's plain numbers take on its screen: .993 where rfdesk writes 0.993
# (pictures such as atten's and triode's print the zero themselves).
figures() {
  "$bin/rfdesk" "$@" --format json | plain=${plain:-0} python3 -c '
import json, os, sys
j = json.load(sys.stdin)
plain = os.environ["plain"] == "1"
def screen(s):
    s = s.split(" ")[0]
    if not plain: return s
    return s[1:] if s.startswith("0.") else "-" + s[2:] if s.startswith("-0.") else s
for k, v in j.items():
    if isinstance(v, list):
        for i, row in enumerate(v, 1):
            if not isinstance(row, dict): continue
            for c, x in row.items():
                if c == "shown": continue
                print("%s.%d.%s=%s" % (k, i, c, screen(row.get("shown", {}).get(c, x if isinstance(x, str) else ""))))
    elif k in j["shown"]:
        print(k + "=" + screen(j["shown"][k]))
    elif isinstance(v, str):
        print(k + "=" + v)'
}
# rfdesk's CSV row, the figures whole, as "column=value" lines.
full_figures() {
  "$bin/rfdesk" "$@" --format csv | python3 -c '
import csv, sys
rows = list(csv.reader(sys.stdin))
for k, v in zip(rows[0], rows[1]): print(k + "=" + v)'
}
value() { grep -m1 "^$1=" <<<"$2" | cut -d= -f2-; }

# The screen line that holds LABEL also holds VALUE, as its own word.
on_screen() {
  local name=$1 label=$2 want=$3 line
  [[ -n $want ]] || { fail "rfdesk gave no value for '$label'"; return; }
  line=$(e2e_screen "$name" | grep -F -- "$label" | head -n 1)
  grep -qE -- "(^|[^0-9.])$(sed 's/[.]/[.]/g' <<<"$want")([^0-9]|$)" <<<"$line" ||
    fail "$name: '$label' shows '$line', rfdesk says $want"
}

# --- wideband: the result screen and the component screen.
wideband_case() {
  local keys=$1
  shift
  local f
  f=$(plain=1 figures wideband "$@")
  e2e_start wb "$work" "$bin/wideband"
  e2e_expect wb "BROADBAND MATCHING MENU"
  # shellcheck disable=SC2086
  e2e_keys wb $keys
  e2e_expect wb "<CR>  FOR VALUES"
  on_screen wb "GEOMETRIC FO  =" "$(value fo "$f")"
  on_screen wb "FO/BW =" "$(value q0 "$f")"
  on_screen wb "SOURCE Q =" "$(value source_q "$f")"
  on_screen wb "LOAD Q =" "$(value load_q "$f")"
  on_screen wb "Z XFORMATION  =" "$(value transformation "$f")"
  on_screen wb "MAX LOSS [dB] =" "$(value max_loss_db "$f")"
  on_screen wb "MIN LOSS [dB] =" "$(value min_loss_db "$f")"
  on_screen wb "MAX LOSS VSWR =" "$(value max_vswr "$f")"
  on_screen wb "MIN LOSS VSWR =" "$(value min_vswr "$f")"
  e2e_keys wb Enter
  e2e_expect wb "COMPONENT VALUES"
  # Rows in table order from row 4, label at column 30, value from column 35.
  local k=1 row label shown want
  while [[ -n $(value "components.$k.label" "$f") ]]; do
    row=$(e2e_screen wb | sed -n "$((3 + k))p")
    label=${row:29:4}
    shown=$(awk '{print $1}' <<<"${row:34}")
    want=$(value "components.$k.value" "$f")
    [[ $label == "$(value "components.$k.label" "$f") =" && $shown == "$want" ]] ||
      fail "wideband component row $k shows '$label $shown', rfdesk says $(value "components.$k.label" "$f") $want"
    k=$((k + 1))
  done
  e2e_stop wb
}
wideband_case ":s :10 Enter :20 Enter :r :50 Enter :12.5 Enter :4 Enter" --f1 10 --f2 20 --rh 50 --rl 12.5 --order 4
wideband_case ":s :10 Enter :20 Enter :x :l :120 Enter :50 Enter :12.5 Enter :4 Enter" \
  --f1 10 --f2 20 --rh 50 --rl 12.5 --order 4 --load series-l:120
wideband_case ":p :20 Enter :10 Enter :x :c :100 Enter :50 Enter :12.5 Enter :8 Enter" \
  --f1 20 --f2 10 --rh 50 --rl 12.5 --order 8 --load shunt-c:100

# --- atten: both networks and their dissipations.
atten_case() {
  local keys=$1
  shift
  local f
  f=$(figures atten "$@")
  e2e_start at "$work" "$bin/atten"
  e2e_expect at "LEVEL OF ATTENUATION IN dB IF KNOWN?"
  # shellcheck disable=SC2086
  e2e_keys at $keys
  e2e_expect at "T Attenuator Values"
  local screen
  screen=$(e2e_screen at)
  # Row 10: T R1 at column 14, T R2 at 25, PI R3 at 50; row 13: T R3, PI R1, PI R2.
  local r10 r11 r13 r14
  r10=$(sed -n 10p <<<"$screen")
  r11=$(sed -n 11p <<<"$screen")
  r13=$(sed -n 13p <<<"$screen")
  r14=$(sed -n 14p <<<"$screen")
  check() { [[ $(awk '{print $1}' <<<"${2:$3:8}" | tr -d 'ΩW') == "$(value "$1" "$f")" ]] || fail "atten $1: '${2:$3:9}' against $(value "$1" "$f")"; }
  check t.1.ohm "$r10" 13
  check t.2.ohm "$r10" 24
  check pi.3.ohm "$r10" 49
  check t.1.watts "$r11" 13
  check t.2.watts "$r11" 24
  check pi.3.watts "$r11" 49
  check t.3.ohm "$r13" 13
  check pi.1.ohm "$r13" 38
  check pi.2.ohm "$r13" 61
  check t.3.watts "$r14" 13
  on_screen at "Attn =" "$(value attenuation_db "$f")"
  on_screen at "Min  =" "$(value min_db "$f")"
  e2e_stop at
}
# The resistors of the T and PI pads between ZI and ZO at a loss of DB, from
# the textbook formulas, against rfdesk's whole figures (single precision).
pad_formulas() {
  local f
  f=$(full_figures atten --db "$1" --zi "$2" --zo "$3")
  python3 - "$1" "$2" "$3" "$f" <<'PY' || fail "atten $1 dB, $2 to $3 ohm: rfdesk's pads differ from the formulas"
import math, sys
db, z1, z2 = map(float, sys.argv[1:4])
got = dict(line.split("=", 1) for line in sys.argv[4].splitlines() if "=" in line)
n = 10 ** (db / 10)  # power ratio
root = math.sqrt(z1 * z2)
t3 = 2 * math.sqrt(n) * root / (n - 1)
pi3 = (n - 1) / 2 * root / math.sqrt(n)
want = {"t.1.ohm": z1 * (n + 1) / (n - 1) - t3, "t.2.ohm": z2 * (n + 1) / (n - 1) - t3, "t.3.ohm": t3,
        "pi.1.ohm": 1 / ((n + 1) / (z1 * (n - 1)) - 1 / pi3), "pi.2.ohm": 1 / ((n + 1) / (z2 * (n - 1)) - 1 / pi3),
        "pi.3.ohm": pi3}
bad = ["%s: rfdesk %s, formula %.3f" % (k, got.get(k), v) for k, v in want.items()
       if k not in got or abs(float(got[k]) - v) > 1e-4 * max(1.0, v)]
if bad:
    print("\n".join(bad), file=sys.stderr)
    sys.exit(1)
PY
}
atten_case ":10 Enter Enter Enter Enter" --db 10
atten_case ":20 Enter Enter :75 Enter :50 Enter" --db 20 --zi 75 --zo 50
pad_formulas 10 50 50
pad_formulas 20 75 50
pad_formulas 20 300 50

# --- triode: the results page, then the network page.
f=$(figures triode --tube "$work/3-500Z.TUB" --mode z --vdc 3000 --vmin 250 --po 800 --class ab2 --tubes 1 --fo 14.2)
e2e_start tr "$work" "$bin/triode"
e2e_expect tr "<CR> to Start"
e2e_keys tr Enter
e2e_expect tr "Enter Data File Name (.TUB assumed)"
e2e_keys tr :3-500Z Enter F1 :3000 Enter :250 Enter :800 Enter 2 :1 Enter :14.2 Enter
e2e_expect tr "(1) AB2 Biased 3-500Z @   14.2 Mhz"
for pair in "Max Plate Voltage=max_plate_voltage" "Peak Plate Swing=peak_plate_swing" \
  "Plate Current DC=plate_current_dc" "Grid Current  DC=grid_current_dc" "RL for Matching=rl_for_matching" \
  "Design Plate RL=design_plate_rl" "Cathode Bias=cathode_bias" "Pin Drive  (PEP)=pin_drive_pep" \
  "Po to Load (PEP)=po_to_load_pep" "Efficiency=efficiency" "Power Gain=power_gain" \
  "Conduction Angle=conduction_angle"; do
  label=${pair%%=*}
  # Both columns share a line; the value follows its own label.
  line=$(e2e_screen tr | grep -F -- "$label" | head -n 1)
  rest=${line#*"$label"}
  [[ $(awk '{print $2}' <<<"$rest") == "$(value "${pair#*=}" "$f")" ]] ||
    fail "triode '$label' shows '$rest', rfdesk says $(value "${pair#*=}" "$f")"
done
e2e_keys tr Down
e2e_expect tr "PI OUTPUT"
# Input components from column 14 of rows 5, 7 and 9; output ones from column
# 60 of their rows.
screen=$(e2e_screen tr)
for cell in "5:14:in_l2" "7:14:in_c1" "9:14:in_l1" "3:60:out_c1" "5:60:out_l1" "7:60:out_c2a" "9:60:out_c2b" \
  "11:60:out_l2" "15:60:out_rx"; do
  IFS=: read -r row col key <<<"$cell"
  text=$(sed -n "${row}p" <<<"$screen")
  shown=$(awk '{print $1}' <<<"${text:$((col - 1)):13}")
  [[ $shown == "$(value "$key" "$f")" ]] || fail "triode network row $row col $col shows '$shown', rfdesk says $(value "$key" "$f")"
done
e2e_stop tr

e2e_finish
