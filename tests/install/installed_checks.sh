#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests of an installed Quor Generator (cmake --install, the Debian package).
# Each check takes the installation's root, the folder with bin/ and share/, and ends the test
# with a message when something is wrong.

fail() { echo "FAILED: $*" >&2; exit 1; }

# installed_checks_begin: a work folder ($work) removed at exit with every process listed in
# `pids`, and the tools the checks need.
installed_checks_begin() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup.sh installs it)"
  done
  work=$(mktemp -d)
  pids=()
  trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT
}

# check_quorgen ROOT VERSION: says its version and licence, and renders the window's
# first-start tone, its three seconds at 22050 samples per second.
check_quorgen() {
  local root=$1 version=$2 said
  said=$("$root/bin/quorgen" --version) || fail "quorgen --version failed"
  [ "$(head -n 1 <<<"$said")" = "quorgen (Quor Generator) $version" ] &&
    grep -q '^License GPLv3+: GNU General Public License, version 3 or later' <<<"$said" ||
    fail "quorgen --version says '$said'"
  "$root/bin/quorgen" render -o "$work/tone.wav" >/dev/null || fail "quorgen render failed"
  [ "$(soxi -s "$work/tone.wav")" = 66150 ] && [ "$(soxi -r "$work/tone.wav")" = 22050 ] ||
    fail "quorgen render wrote $(soxi "$work/tone.wav")"
  echo "ok: $root/bin/quorgen says its version and renders the default tone"
  # The report, and the schema installed beside the program's data, which describes it.
  local schema=$root/share/quor-generator/quorgen-report.schema.json
  [ -f "$schema" ] || fail "$schema is not installed"
  "$root/bin/quorgen" render -o "$work/tone.wav" --report "$work/tone.json" >/dev/null ||
    fail "quorgen render --report failed"
  if python3 -c 'import jsonschema' 2>/dev/null; then
    python3 -c 'import json, sys, jsonschema
jsonschema.Draft202012Validator(json.load(open(sys.argv[1]))).validate(json.load(open(sys.argv[2])))' \
      "$schema" "$work/tone.json" || fail "quorgen's report does not meet $schema"
    echo "ok: quorgen's report meets the installed schema"
  else
    echo "python3-jsonschema is missing: the report is not held against its schema here"
  fi
}

# check_window_help PROGRAM: the window opens on the private display and F1 brings up help
# topic 1, which the help window's title names. Needs private_display_start first.
check_window_help() {
  local program=$1 pid window
  XDG_CONFIG_HOME="$work/config" "$program" >"$work/window.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  window=$(timeout 10 xdotool search --all --sync --onlyvisible --pid "$pid" --name '^Quor Generator' |
    head -n1) || { cat "$work/window.log"; fail "the window of $program did not appear"; }
  xdotool windowfocus --sync "$window"
  xdotool key --window "$window" --clearmodifiers F1
  timeout 10 xdotool search --all --sync --onlyvisible --pid "$pid" \
    --name '^Quor Generator Help: Quor Generator($| )' >/dev/null || {
    cat "$work/window.log"
    fail "F1 in $program did not show help topic 1 (help windows:" \
      "$(xdotool search --all --pid "$pid" --name 'Help' getwindowname %@ 2>/dev/null))"
  }
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "ok: $program finds its help, F1 shows topic 1"
}

# check_desktop_files ROOT: every desktop entry validates and starts a program of ROOT, with
# an icon of ROOT; the software centre's record validates.
check_desktop_files() {
  local root=$1 entry program icon
  for entry in "$root"/share/applications/*.desktop; do
    desktop-file-validate "$entry" || fail "$entry does not validate"
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$root/bin/$program" ] || fail "$entry starts '$program', which is not in $root/bin"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] &&
      [ -f "$root/share/icons/hicolor/48x48/apps/$icon.png" ] ||
      fail "$entry shows the icon '$icon', which is not in $root/share/icons/hicolor"
  done
  # Pedantic, but for the capitals of the ID, which is the reverse domain name that the desktop
  # entry, the icon and the running program share.
  appstreamcli validate --pedantic --no-net "$root"/share/metainfo/*.metainfo.xml \
    >"$work/appstream.log" || { cat "$work/appstream.log"; fail "the metainfo file does not validate"; }
  ! grep -E '^[EWIP]: ' "$work/appstream.log" | grep -v ' cid-contains-uppercase-letter ' ||
    fail "appstreamcli validate --pedantic finds the faults above in the metainfo file"
  # What a software centre shows of the program beyond its name: the terms, the project's
  # page, the README's screenshot, the age rating and the release.
  local element
  for element in '<project_license>GPL-3.0-or-later</project_license>' '<url type="homepage">' \
    '/main-window.png</image>' '<content_rating type="oars-1.1"' '<release version='; do
    grep -qF "$element" "$root"/share/metainfo/*.metainfo.xml ||
      fail "the metainfo file has no $element"
  done
  echo "ok: the desktop entries and the metainfo validate and name what $root holds"
}

# check_file_types ROOT: with only ROOT's data known to the desktop, a .qvp and a .qvs file
# are recognised as ours, and the program's entry is the one to open them.
check_file_types() {
  local root=$1 file type expected entry
  desktop_only "$root" update-mime-database "$root/share/mime" || fail "update-mime-database failed"
  update-desktop-database "$root/share/applications" || fail "update-desktop-database failed"
  printf 'Memory 1\r\n' >"$work/presets.qvp"
  printf 'end\r\n' >"$work/tones.qvs"
  for file in presets.qvp:application/x-quor-tone-presets tones.qvs:application/x-quor-tone-script; do
    expected=${file#*:}
    file=$work/${file%%:*}
    type=$(desktop_only "$root" xdg-mime query filetype "$file") || fail "xdg-mime failed"
    [ "$type" = "$expected" ] || fail "xdg-mime says $file is '$type', not $expected"
    entry=$(desktop_only "$root" xdg-mime query default "$expected")
    [ -f "$root/share/applications/$entry" ] && grep -q '^Exec=quor-generator ' \
      "$root/share/applications/$entry" || fail "$expected opens with '$entry'"
  done
  # The script editor, where it is installed, is offered for a tone script ("Open With").
  for entry in $(grep -l '^Exec=quor-script-editor ' "$root"/share/applications/*.desktop); do
    grep -q "^application/x-quor-tone-script=.*$(basename "$entry")" \
      "$root/share/applications/mimeinfo.cache" || fail "$entry is not offered for a tone script"
  done
  echo "ok: xdg-mime knows .qvp and .qvs as ours and opens them with quor-generator"
}

# desktop_only ROOT COMMAND...: runs COMMAND as on a desktop that knows only ROOT's data.
desktop_only() {
  local root=$1
  shift
  env -u DISPLAY -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION XDG_DATA_HOME="$work/no-data" \
    XDG_CONFIG_HOME="$work/no-config" XDG_CONFIG_DIRS="$work/no-config" \
    XDG_DATA_DIRS="$root/share" "$@"
}

# check_manual_pages ROOT: each program's page formats without a warning, lists its
# options and states the licence.
check_manual_pages() {
  local root=$1 page text
  for page in quor-generator:--version quorgen:--freq quor-script-editor:--version; do
    text=$(MANPAGER=cat MANWIDTH=80 man --warnings -l "$root/share/man/man1/${page%%:*}.1.gz" \
      2>"$work/man.log") || fail "man -l cannot show ${page%%:*}.1.gz"
    [ ! -s "$work/man.log" ] || { cat "$work/man.log"; fail "${page%%:*}.1.gz has faults"; }
    grep -q -- "${page#*:}" <<<"$text" || fail "${page%%:*}.1.gz does not mention ${page#*:}"
    tr -s ' \n' '  ' <<<"$text" | grep -q "GNU General Public License, version 3 or later" ||
      fail "${page%%:*}.1.gz does not state the licence"
  done
  echo "ok: the manual pages show the options"
}
