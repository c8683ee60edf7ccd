# The Debian packages of the two commands. Source it.
#   run_packages   building and running Lumitrax (scripts/run.sh)
#   test_packages  what scripts/test.sh adds, a line per phase or group of
#                  phases; a new check appends its own line.

run_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libxcb1-dev
  qt6-l10n-tools # lrelease builds the English catalogue; lupdate checks it
  libxkbcommon-dev # Qt6Gui's CMake files look for it and say "Could NOT find XKB" without it
  fonts-liberation # the face the windows are laid out for
)

test_packages=()
# build and unit tests: GoogleTest, the benchmarks, a compiler cache for the four builds
test_packages+=(libgtest-dev libgmock-dev libbenchmark-dev ccache)
# end-to-end checks, package, soak, hostile environment: X servers with a tray
test_packages+=(gcc xvfb xauth icewm xdotool x11-utils xclip imagemagick fonts-dejavu-core)
# two monitors on one Xvfb (RandR monitors)
test_packages+=(libxrandr-dev)
# package: make, lint, install and examine the Debian package; put an installed one aside
test_packages+=(dpkg-dev file desktop-file-utils appstream lintian man-db devscripts dpkg-repack)
# build with sanitizers, fuzz targets
test_packages+=(clang libclang-rt-14-dev)
# StatusNotifierItem hosts: private session buses, xfce4-panel, sway, GNOME Shell
test_packages+=(dbus libglib2.0-bin jq qt6-wayland libwayland-dev)
test_packages+=(xfce4-panel)
test_packages+=(sway grim wtype)
test_packages+=(gnome-shell gnome-shell-extension-appindicator)
# more desktops: KDE Plasma (X11 and Wayland), LXQt, MATE, lxpanel, tint2,
# waybar (on sway), Cinnamon with its StatusNotifierItem watcher (a Recommends)
test_packages+=(plasma-desktop plasma-workspace kwin-x11 kwin-wayland qtwayland5 qml-module-org-kde-kitemmodels)
test_packages+=(lxqt-panel openbox tint2 lxpanel libxres-dev mate-panel)
test_packages+=(waybar cinnamon xapp-sn-watcher)
# GNOME Flashback (its watcher, gnome-panel's notification area), i3 with i3bar
# beside a watcher nothing draws for (a stand-in in Python, KDE's kded5)
test_packages+=(gnome-flashback gnome-panel i3-wm python3-gi)
# Budgie: budgie-panel, whose system tray is an XEmbed tray (not the whole budgie-desktop)
test_packages+=(budgie-core)
# accessibility: the AT-SPI bus and its Python client
test_packages+=(at-spi2-core python3-pyatspi)
# hostile XEmbed tray: the stand-in tray and its attacks
test_packages+=(python3-xlib)
# languages: the English and German locales the language check starts the program in
test_packages+=(locales)
