#!/usr/bin/env bash
# Installs the Debian packages the project needs: with --run only what building and running
# the window takes (`make run`), otherwise everything building, testing, benchmarking and
# packaging take. Quiet when everything is already there; never prompts.
set -euo pipefail

packages=(
  # build
  g++ make cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-wayland  # the native Wayland back end, so a Wayland-only session needs no X server
  libicu-dev  # character boundaries as current Unicode draws them
  libxcb1-dev  # asks the X server whether a clipboard manager runs
  libgumbo-dev  # the preview reads the line as a browser does, with an HTML5 parser
  librsvg2-bin  # rsvg-convert: the icon's PNG sizes from its SVG
  # run time: keep the clipboard's line after the program ends (X11, Wayland)
  xclip wl-clipboard
  qt6-translations-l10n  # Qt's own texts (context menus, dialogs) in Russian, as the form's
  # the window's font: narrow enough for the layout's 8-point labels
  fonts-liberation2
  # what users type beyond Latin and Cyrillic: colour emoji (the preview draws an emoji
  # sequence as one glyph, as a browser does), and Devanagari (the smallest font that has it)
  fonts-noto-color-emoji fonts-lohit-deva
  # the control pictures the box shows for IRC's and terminals' codes (U+2400-U+2421): a
  # face that has them and no emoji, which would stand in for the colour ones
  fonts-freefont-ttf
)
if [[ ${1:-} != --run ]]; then
  packages+=(
    # tests and benchmarks
    libgtest-dev libbenchmark-dev
    clang-14 libfuzzer-14-dev libclang-rt-14-dev
    xvfb xauth xdotool x11-utils imagemagick
    xfce4-clipman dbus-daemon  # a clipboard manager that runs headless, for the end-to-end test
    dbus-bin  # dbus-run-session: each window test on a private session bus
    weston  # a Wayland compositor, nested in Xvfb, for the end-to-end test on Wayland
    desktop-file-utils appstream
    # the Debian package (make deb), its check, the manual pages and the completion
    debhelper dpkg-dev fakeroot lintian man-db groff-base bash-completion
    zsh fish  # the zsh and fish completions, loaded by their own shells in the test
    at-spi2-core python3-pyatspi  # the accessibility tree, read as a screen reader reads it
  )
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "setup: run as root (or install sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}"
