#!/usr/bin/env bash
# Checks the include rules of the product code and names every breach.
#   --layers  only which layer may include which
#   --qt      only where Qt may be included: framework/, platform/, resources/,
#             tray/ and app/entry/, and Qt D-Bus and xcb only in tray/ (tests/
#             and bench/ are not product code)
# Without an option both run, as the build and the test command do. Exits 1
# when any rule is broken.
set -euo pipefail
cd "$(dirname "$0")/.."

check_layers=1
check_qt=1
case "${1:-}" in
  --layers) check_qt=0 ;;
  --qt) check_layers=0 ;;
  "") ;;
  *) echo "usage: $0 [--layers|--qt]" >&2; exit 2 ;;
esac

# Each layer folder and the folders its files may include from.
declare -A allowed=(
  [platform]="platform"
  [tray/x11]="tray/x11"
  [framework]="framework platform tray/x11"
  [tray]="tray framework platform"
  [resources]="resources framework"
  [measure]="measure framework platform"
  [components]="components framework platform"
  [info]="info framework platform resources"
  [app/main]="app/main tray measure components info resources framework platform"
  [app/entry]="app/entry app/main tray measure components info resources framework platform"
)
qt_allowed="framework platform resources tray app/entry"
# The tray protocols are the only users of the bus and of the X server.
tray_only='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QDBus|QtDBus|xcb/)'

breaches=0
for layer in $(printf '%s\n' "${!allowed[@]}" | sort); do
  # platform/linux is part of the platform layer.
  depth=1
  if [ "$layer" = platform ]; then depth=2; fi
  while IFS= read -r -d '' file; do
    if ((check_layers)); then
      while IFS= read -r line; do
        target=${line#*\"}
        target=${target%%\"*}
        ok=0
        for dir in ${allowed[$layer]}; do
          case "$target" in "$dir"/*) ok=1 ;; esac
        done
        if ((ok == 0)); then
          echo "layer: $file includes \"$target\" (the $layer layer may use: ${allowed[$layer]})"
          breaches=$((breaches + 1))
        fi
      done < <(grep -h '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
    fi
    if ((check_qt)) && [[ " $qt_allowed " != *" ${layer%%/*} "* && " $qt_allowed " != *" $layer "* ]]; then
      while IFS= read -r line; do
        echo "qt: $file: $line (Qt is reached through framework/)"
        breaches=$((breaches + 1))
      done < <(grep -h '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file" || true)
    fi
    if ((check_qt)) && [ "${layer%%/*}" != tray ]; then
      while IFS= read -r line; do
        echo "qt: $file: $line (D-Bus and the X server are reached through tray/)"
        breaches=$((breaches + 1))
      done < <(grep -hE "$tray_only" "$file" || true)
    fi
  done < <(find "$layer" -maxdepth "$depth" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
done

if ((breaches)); then
  echo "check-includes: $breaches breaches" >&2
  exit 1
fi
