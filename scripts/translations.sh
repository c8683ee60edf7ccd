#!/usr/bin/env bash
# The English catalogue translations/lumitrax_en.ts against the texts marked in
# the sources (framework::Translate("Context", "German text")).
#   scripts/translations.sh          adds new texts to the catalogue, marks
#                                    those no longer used; then translate them
#                                    (Qt Linguist, or by hand in the file)
#   scripts/translations.sh --check  changes nothing; exits 1 and names every
#                                    text without a translation and every
#                                    translation of a text no longer used
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=/usr/lib/qt6/bin/lupdate  # Debian's Qt 6 one (qt6-l10n-tools); /usr/bin/lupdate is Qt 5's chooser
catalogue=translations/lumitrax_en.ts
sources=(app framework info resources components tray)
update() {
  "$lupdate" -silent -tr-function-alias translate+=Translate -locations none -extensions cpp,h \
    -source-language de_DE -target-language en_US "${sources[@]}" -ts "$1"
}
case "${1-}" in
  "") update "$catalogue"; exit ;;
  --check) ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$catalogue" "$work/catalogue.ts"
update "$work/catalogue.ts" 2>"$work/lupdate.log" || { cat "$work/lupdate.log" >&2; exit 1; }
# Each message's source and the kind of its translation, a line each.
python3 - "$work/catalogue.ts" <<'PY'
import sys, xml.etree.ElementTree as ET
problems = 0
for context in ET.parse(sys.argv[1]).getroot().iter("context"):
    for message in context.iter("message"):
        kind = message.find("translation").get("type")
        text = (message.find("translation").text or "")
        if kind or not text:
            what = {"vanished": "no longer used", "obsolete": "no longer used"}.get(kind, "not translated")
            print(f"translations: {context.findtext('name')}: {message.findtext('source')!r} {what}")
            problems += 1
if problems:
    print(f"translations: {problems} entries to fix in translations/lumitrax_en.ts (scripts/translations.sh)")
    sys.exit(1)
PY
