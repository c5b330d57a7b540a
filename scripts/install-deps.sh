#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Vellox needs.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

PACKAGES=(
  # build
  g++ cmake ninja-build make pkg-config
  # GUI toolkit, HTTPS and localisation tables
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev
  # the toolkit's own texts (dialog buttons) in the user's language
  qt6-translations-l10n
  # X11 client library: whether a clipboard manager keeps the clipboard at quit
  libxcb1-dev
  # PDF structure and fonts embedded in the PDF
  libqpdf-dev qpdf libfontconfig-dev libharfbuzz-dev libfribidi-dev zlib1g-dev
  # the memory allocator every program is linked with
  libmimalloc-dev
  # fonts present on a fresh machine ("Arial" is matched by Liberation Sans)
  fonts-liberation2 fonts-dejavu-core
  # colour profiles
  icc-profiles-free
  # independent PDF reader used by the tests
  poppler-utils libpoppler-cpp-dev
  # independent text layout and font lookup used by the tests (fribidi, hb-shape, fc-list)
  libfribidi-bin libharfbuzz-bin fontconfig
  # faces with CFF outlines the tests stamp with: Latin (URW), Thai sans serif and serif
  fonts-urw-base35 fonts-tlwg-loma-otf fonts-tlwg-norasi-otf
  # Chinese, Japanese and Korean faces with CFF outlines, as Debian installs them
  fonts-noto-cjk
  # a variable font, which the stamp cannot embed
  fonts-inter-variable
  # families the font menu names otherwise than their faces' own family: by the
  # typographic family (Latin Modern, Noto's long names), and with the foundry
  # Qt adds when two foundries provide one (URW as OpenType and Type 1 fonts)
  fonts-lmodern fonts-noto-core
  # fonts of the scripts the tests lay out on the rim (Devanagari, Khmer)
  fonts-lohit-deva fonts-khmeros
  # right-to-left scripts copied from the stamp (N'Ko, Adlam, Samaritan, Mandaic), Hebrew
  # with its accents and the enclosing marks taken by a letter's cluster (Noto Sans Symbols)
  fonts-noto-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
