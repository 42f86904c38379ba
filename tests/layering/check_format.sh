#!/usr/bin/env bash
# Fails when a C++ file of the tree is not laid out as .clang-format says.
# Usage: check_format.sh CLANG_FORMAT TOP
set -euo pipefail
format=$1
cd "$2"
find core draw shell fixedpace resources platform tests bench fuzz tools \
  -name '*.cpp' -o -name '*.h' | sort | xargs "$format" --dry-run --Werror
echo "every file is laid out as .clang-format says"
