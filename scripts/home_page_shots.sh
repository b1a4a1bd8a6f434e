#!/bin/bash
# Saves the main window with each home page in front, at the screen sizes the geometry test checks,
# as PNG files for a person to look at: bash scripts/home_page_shots.sh [FOLDER] (default /tmp/home-page-shots).
# Needs a build in build/ (the test program backoffice_tests).
set -euo pipefail
cd "$(dirname "$0")/.."
folder="${1:-/tmp/home-page-shots}"
mkdir -p "$folder"
DK_SHOTS="$folder" QT_QPA_PLATFORM=offscreen build/bin/backoffice_tests \
  --gtest_filter='ScreenSizes/MainWindowLook.*' > /dev/null
ls "$folder"
