#!/usr/bin/env bash
# Installs the Debian packages the project needs: with --run only what building and running
# the window takes (`make run`), with --build what building the tree with its tests takes
# (`make`), with --check what the quick loop's tests run too (`make check`), otherwise
# everything testing, benchmarking, the page and packaging take (and, for the page, a deb-src
# line for ICU's source). Quiet when everything is already there; never prompts.
set -euo pipefail

packages=(
  # build
  g++ make cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # the window's catalogues: lupdate and lrelease, and CMake's qt_add_translations
  qt6-l10n-tools qt6-tools-dev
  qt6-wayland  # the native Wayland back end, so a Wayland-only session needs no X server
  libicu-dev  # character boundaries as current Unicode draws them
  libxcb1-dev  # asks the X server whether a clipboard manager runs
  libgumbo-dev  # the preview reads the line as a browser does, with an HTML5 parser
  librsvg2-bin  # rsvg-convert: the icon's PNG sizes from its SVG
  # run time: keep the clipboard's line after the program ends (X11, Wayland)
  xclip wl-clipboard
  qt6-translations-l10n  # Qt's own texts (context menus, dialogs) in the window's language
  # the window's font: narrow enough for the layout's 8-point labels
  fonts-liberation2
  # what users type beyond Latin and Cyrillic: colour emoji (the preview draws an emoji
  # sequence as one glyph, as a browser does), and Devanagari (the smallest font that has it)
  fonts-noto-color-emoji fonts-lohit-deva
  # the control pictures the box shows for IRC's and terminals' codes (U+2400-U+2421): a
  # face that has them and no emoji, which would stand in for the colour ones
  fonts-freefont-ttf
  # the look-alike ⸹ (U+2E39) the game's markups write for a typed §, in the box, the
  # preview and the dialog's note
  fonts-noto-mono
)
# What is asked for: --run (the window), --build (the tree with its tests and benchmarks),
# --check (and what the unit and window tests run), or everything (make test, web, deb).
tier=${1:-all}
case $tier in
  --run | --build | --check | all) ;;
  *) echo "setup: unknown option $tier: --run, --build or --check" >&2; exit 2 ;;
esac
if [[ $tier != --run ]]; then
  packages+=(
    # the tests and benchmarks, built
    libgtest-dev libbenchmark-dev
    nlohmann-json3-dev  # the tests read the game's JSON text with a real JSON parser
  )
fi
if [[ $tier == --check || $tier == all ]]; then
  packages+=(
    # the manual pages and the completions, read by the unit tests
    man-db groff-base bash-completion
    zsh fish  # the zsh and fish completions, loaded by their own shells in the test
    dpkg-dev  # dpkg-parsechangelog: one version everywhere
  )
fi
if [[ $tier == all ]]; then
  packages+=(
    clang-14 libfuzzer-14-dev libclang-rt-14-dev
    xvfb xauth xdotool x11-utils imagemagick
    xfce4-clipman dbus-daemon  # a clipboard manager that runs headless, for the end-to-end test
    openbox  # a window manager under Xvfb: the frames the windows must fit the screen with
    dbus-bin  # dbus-run-session: each window test on a private session bus
    weston  # a Wayland compositor, nested in Xvfb, for the end-to-end test on Wayland
    desktop-file-utils appstream
    # the Debian package (make deb) and its check
    debhelper fakeroot lintian
    at-spi2-core python3-pyatspi  # the accessibility tree, read as a screen reader reads it
    # the web page (make web): the composer and ICU compiled by emscripten, ICU's data items
    # cut out by icupkg and genccode, ICU's source fetched by apt-get source (dpkg-dev); its
    # tests drive Debian's chromium, Firefox ESR over WebDriver BiDi and WebKitGTK's MiniBrowser
    # through WebKitWebDriver (on Xvfb, above)
    emscripten icu-devtools chromium firefox-esr webkit2gtk-driver
    locales  # WebKitGTK's language is its locale's: the tests compile one (localedef) from its sources
  )
  # node and npm drive the page's tests; Debian's where the machine has none of its own.
  command -v npm >/dev/null || packages+=(nodejs npm)
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi

# apt-get source needs a deb-src line for the mirror the packages come from.
web_sources() {
  local list=/etc/apt/sources.list.d/pestroslov-src.sources
  grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 1
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${sudo[@]}" tee "$list" >/dev/null
  else
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      "${sudo[@]}" tee /etc/apt/sources.list.d/pestroslov-src.list >/dev/null
  fi
  echo "setup: added a deb-src line for ICU's source (make web)"
}

# The page's browser tests: puppeteer-core and axe-core at the versions package-lock.json
# holds, into web/tests/node_modules; no browser download (Debian's chromium drives).
web_node_modules() {
  local dir
  dir=$(cd "$(dirname "$0")/../web/tests" && pwd)
  [[ -f $dir/node_modules/.package-lock.json && $dir/node_modules/.package-lock.json -nt $dir/package-lock.json ]] &&
    return 0
  command -v npm >/dev/null || { echo "setup: npm is needed for the page's tests" >&2; exit 1; }
  echo "setup: npm ci in web/tests"
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
}

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
update=0
if [[ $tier == all ]] && web_sources; then
  update=1
fi
if [[ ${#missing[@]} -gt 0 || $update -eq 1 ]]; then
  if [[ ${#sudo[@]} -gt 0 ]] && ! command -v sudo >/dev/null; then
    echo "setup: run as root (or install sudo) to install: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
fi
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}"
fi
if [[ $tier == all ]]; then
  web_node_modules
fi
