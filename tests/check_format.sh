#!/usr/bin/env bash
# Fails when a C++ source of the project differs from its clang-format form.
set -u
cd "$1" || exit 2
command -v clang-format >/dev/null || { echo "clang-format not installed: skipped"; exit 0; }
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h' | grep -v '^./build')
clang-format --dry-run -Werror $files
