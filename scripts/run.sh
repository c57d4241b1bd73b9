#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the program's window on the system's sound server. Arguments go to the program.
set -euo pipefail
build=$1; shift
exec "$build/app/quor-generator" "$@"
