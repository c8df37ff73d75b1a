#!/usr/bin/env bash
# The demo: installs the demo product into a throwaway Wine prefix, uninstalls it the way Windows does
# from the list of installed programs, and reports what happened: what was installed, what the
# uninstall removed and left, what it scheduled for the restart, the simulated restart, the requests the
# services received, the product's journal and the log. Screenshots of every screen, and one contact sheet
# of them all, go to a folder printed at the end. The demo and its test services run in a private network
# namespace of their own, so that a port taken on the machine (by other tests, say) does not matter.
#   tools/demo.sh BUILD_DIR                 (make demo): the screens, clicked through by the script
#   SILENT=1 tools/demo.sh BUILD_DIR        (make demo SILENT=1): the silent uninstall ("/S"), started by
#                                           a maker-signed program of the product's own channel
#   DEMO_VISIBLE=1 with DISPLAY set         the windows on that display, for a person to click through
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# Into a network namespace of the demo's own, with loopback and a route (without one the program counts itself
# offline and sends no report). A display reached over the network (host:display) stays outside such a
# namespace: the demo then runs in the machine's network and needs port 18080 free.
if [ -z "${UNINST_DEMO_PRIVATE_NET:-}" ]; then
  if [ "${DEMO_VISIBLE:-0}" = 1 ] && [[ "${DISPLAY:-}" == ?*:* ]] && [[ "${DISPLAY:-}" != unix:* ]]; then
    echo "The display $DISPLAY is reached over the network: the demo uses the machine's network (port 18080)"
  else
    exec unshare -n "$here/tests/harness/private-net" env UNINST_DEMO_PRIVATE_NET=1 "$0" "$@"
  fi
fi

bin=$(realpath "${1:-$here/build}")/bin
silent=${SILENT:-0}
work=$(mktemp -d /tmp/uninst-demo.XXXXXX)
shots=$work/screens
mkdir -p "$shots"
export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
"$here/tests/harness/new-prefix" "$WINEPREFIX"

person=0
if [ "${DEMO_VISIBLE:-0}" = 1 ] && [ -n "${DISPLAY:-}" ] && [ "$silent" = 0 ]; then
  echo "Showing the windows on $DISPLAY: click through them yourself"
  person=1
else
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -n1 "$work/display")
  exec 3>&-
fi

# The local test service on the port of the build's default hosts receives the reports and requests.
journal=$work/service-journal.jsonl
python3 "$here/tests/service/test_service.py" --port 18080 --journal "$journal" \
  --replies "$here/tests/service/demo-replies.json" 2>/dev/null &
service=$!

# A persistent server, so that Wine does not treat the end of the copy as a restart.
wineserver -p
trap 'wineserver -k 2>/dev/null || true; kill ${xvfb:-} ${service:-} 2>/dev/null || true' EXIT

section() { printf '\n== %s ==\n' "$*"; }
drive_c=$WINEPREFIX/drive_c
install_win='C:\Program Files\Kelvo Papyr'
install=$drive_c/Program\ Files/Kelvo\ Papyr
temp=$drive_c/users/$(id -un)/Temp
log=$temp/papyr_uninst.log
product_name=凯洛壁纸

# ---- what of the product is on the machine ----
key_state() {
  if wine reg query "$2" >/dev/null 2>&1; then echo "  present  $1"; else echo "  gone     $1"; fi
}
value_state() {
  if wine reg query "$2" /v "$3" >/dev/null 2>&1; then echo "  present  $1"; else echo "  gone     $1"; fi
}
product_state() {
  local files=0
  [ -d "$install" ] && files=$(find "$install" -type f | wc -l)
  echo "  $files files in $install_win"
  key_state "App Paths entry (installation directory)" 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\dovirad.exe'
  key_state "uninstall entry in the list of installed programs" 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\dovirad'
  key_state "product settings HKCU\\Software\\Kelvo" 'HKCU\Software\Kelvo'
  key_state "file type HKCR\\ZuduvAvoduzadi" 'HKCR\ZuduvAvoduzadi'
  value_state "start at log-on (HKLM Run \"dovirad\")" 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Run' dovirad
  value_state "start at log-on (HKCU Run \"dovirad-srv\")" 'HKCU\SOFTWARE\Microsoft\Windows\CurrentVersion\Run' dovirad-srv
  key_state "driver service \"darovava\"" 'HKLM\System\CurrentControlSet\Services\darovava'
  local links
  links=$(find "$drive_c/users" "$drive_c/ProgramData" -path "*$product_name*" -name '*.lnk' 2>/dev/null | wc -l)
  echo "  $links shortcuts on the desktop and in the start menu"
  [ -d "$drive_c/users/$(id -un)/AppData/Roaming/dovirad" ] && echo "  present  application data" || echo "  gone     application data"
}

# ---- the screens, found and clicked from the X side ----
# Prints "X Y" of the visible uninstaller window of W x H pixels once it exists.
window_at() {
  local id
  for _ in $(seq 200); do
    for id in $(xdotool search --onlyvisible --classname 'uninstall.exe' 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$id")"
      if [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; then echo "$X $Y"; return 0; fi
    done
    sleep 0.1
  done
  return 1
}
# Photographs the screen of W x H whose corner is at left/top as NAME.
shoot() {
  import -window root -crop "${1}x${2}+${left}+${top}" +repage "$shots/$3.png"
  echo "  $3: $shots/$3.png"
}
# Waits for the screen of W x H (NAME in messages) and sets left/top to its corner.
find_screen() {
  local at
  at=$(window_at "$1" "$2") || { echo "  the $3 screen did not appear"; return 1; }
  read -r left top <<<"$at"
  sleep 0.6
}
# The same, then photographs it as NAME.
screen() { find_screen "$@" && shoot "$@"; }
click() { xdotool mousemove $((left + $1)) $((top + $2)) sleep 0.2 click 1 sleep 0.6; }
wait_for_log() {
  for _ in $(seq 1200); do
    iconv -f GBK -t UTF-8 "$log" 2>/dev/null | grep -q "$1" && return 0
    sleep 0.1
  done
  return 1
}
# A copy of the uninstaller running in this demo's prefix (others on the machine are not ours to wait for).
copy_running() {
  local pid
  for pid in $(pgrep -f 'Temp.*Uninstall\.exe'); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
wait_for_copy() { for _ in $(seq 1200); do copy_running || return 0; sleep 0.1; done; }
start_uninstaller() { wine cmd.exe /c "$install_win\\Uninstall.exe"; }

# The retention path, which ends the program without uninstalling: the ads tip and the VIP contact form.
tour_tips() {
  section "The retention window's offers (each ends the program; nothing is uninstalled)"
  start_uninstaller
  screen 542 384 01-retention && click 468 351 || true
  screen 542 360 02-tip-ads && click 272 231 || true
  wait_for_copy
  start_uninstaller
  # The membership offer picked, then photographed, then solved.
  if find_screen 542 384 retention && click 388 232; then
    shoot 542 384 03-retention-vip && click 468 351
  fi
  if screen 538 468 04-tip-vip-contact-form; then
    click 272 424
    screen 538 468 05-tip-vip-contact-hint
    click 270 176
    xdotool type --delay 60 13912345678
    click 272 424
    screen 542 300 06-tip-vip-success && click 272 240 || true
  fi
  wait_for_copy
}

# The uninstall through the survey, the progress window and the completion page.
walk_uninstall() {
  screen 542 384 07-retention && click 368 351 || return 0
  screen 542 384 08-survey || return 0
  click 222 125
  click 397 165
  click 260 250
  xdotool type --delay 40 'more wallpapers please'
  screen 542 384 09-survey-filled
  click 467 353
  screen 542 302 10-progress
  if wait_for_log "uninstall end callback"; then
    screen 542 302 11-completion && click 271 241
  fi
}

section "Installing the demo product into $install_win"
wine "$bin/demo/demo_install.exe" "/dir=$install_win"
echo "  top level:"
(cd "$install" && ls -1p | sed 's/^/    /' | column -c 100)
echo "  user's own files that the product did not install:"
(cd "$install" && find "my wallpapers" notes.txt -type f 2>/dev/null | sed 's/^/    /')
product_state

if [ "$silent" = 1 ]; then
  section "Silent uninstall: a maker-signed program of the product's channel runs \"Uninstall.exe /S\""
  wine reg add 'HKCU\Software\ZuduvAvodUzadi' /v pid /d vezorire /f >/dev/null
  before=$(ls -d "$temp"/{*}.tmp 2>/dev/null || true)
  PROBE_RUN="\"$install_win\\Uninstall.exe\" /S" wine "$bin/probe.exe" &
  caller=$!
  seen=0
  sleep 1
  while kill -0 "$caller" 2>/dev/null || copy_running; do
    [ -n "$(xdotool search --onlyvisible --classname 'uninstall.exe' 2>/dev/null)" ] && seen=$((seen + 1))
    sleep 0.2
  done
  echo "  visible windows of the uninstaller seen during the run: $seen"
  echo "  (a silent uninstall keeps the application data: only the survey's \"卸载\" asks for its removal)"
else
  [ "$person" = 0 ] && tour_tips
  section "Uninstalling: \"$install_win\\Uninstall.exe\" as the uninstall entry starts it"
  before=$(ls -d "$temp"/{*}.tmp 2>/dev/null || true)
  start_uninstaller
  echo "  first launch ended; the copy it started shows the screens"
  [ "$person" = 0 ] && walk_uninstall
  wait_for_copy
fi

section "After the uninstall"
product_state
echo "  left in $install_win (the user's files):"
if [ -d "$install" ]; then (cd "$install" && find . -mindepth 1 | sed 's|^\./|    |' | sort); else echo "    nothing: the folder is gone"; fi

section "Work directory of the copy"
made=$(comm -13 <(printf '%s\n' "$before" | sort) <(ls -d "$temp"/{*}.tmp 2>/dev/null | sort) || true)
if [ -z "$made" ]; then
  echo "  none was made"
else
  for dir in $made; do
    echo "  made: ${dir#"$drive_c"/}"
    echo "  left after the copy ended (in use while it ran):"
    (cd "$dir" && find . -type f | sed 's|^\./|    |' | sort)
  done
fi

section "Scheduled for the next start of Windows"
pending=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations \
  2>/dev/null | { sed -n 's/.*REG_MULTI_SZ *//p' | tr -d '\r' | sed 's/\\0/\n/g' | sed '/^$/d'; } || true)
if [ -n "$pending" ]; then printf '%s\n' "$pending" | sed 's/^/  delete /'; else echo "  nothing"; fi
runonce=$(wine reg query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\RunOnce' 2>/dev/null | grep REG_ || true)
[ -n "$runonce" ] && printf '  run once at the next log-on:%s\n' "$runonce"

section "Simulated restart"
wineboot -r >/dev/null 2>&1
for dir in $made; do
  if [ -e "$dir" ]; then echo "  still there: ${dir#"$drive_c"/}"; else echo "  removed: ${dir#"$drive_c"/}"; fi
done
product_state

section "Requests the services received"
if [ -s "$journal" ]; then
  python3 -c 'import json,sys
for line in open(sys.argv[1], encoding="utf-8"):
    r = json.loads(line)
    q = dict(r.get("query_fields") or [])
    what = ("report " + q["action"]) if r["path"] == "/dot" and "action" in q else r["path"]
    print("  %-30s %s %s%s" % (what, r["method"], r["path"], "?" + r["query"] if r["query"] else ""))
    for name, value in r.get("form") or []:
        print("  %30s   %s = %s" % ("", name, value))' "$journal"
else
  echo "  none (is port 18080 taken?)"
fi

section "Journal of the product's components (hooks and programs the uninstaller called)"
component_journal=$drive_c/ProgramData/KelvoDemo/journal.txt
if [ -s "$component_journal" ]; then tr -d '\r' <"$component_journal" | sed 's/^/  /'; else echo "  no component was called"; fi

section "Log ($log)"
iconv -f GBK -t UTF-8 "$log" | tr -d '\r'

echo
if [ -n "$(ls -A "$shots")" ]; then
  # Each screenshot under its name, four to a row.
  montage -label '%t' -font DejaVu-Sans -pointsize 14 "$shots"/[0-9]*.png -tile 4x -geometry '+10+10' \
    -background '#F0F0F0' "$shots/contact-sheet.png" 2>/dev/null || true
  echo "Screenshots of the screens: $shots"
  [ -f "$shots/contact-sheet.png" ] && echo "All of them on one contact sheet: $shots/contact-sheet.png"
fi
echo "The prefix stays for inspection: $WINEPREFIX"
