#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# A simulator that writes to disk without end: one file, or, when the test leaves a note beside
# its private folder, ever more files of a megabyte.
if [ -e "$HOME/../many-files" ]; then
  i=0
  while :; do
    head -c 1000000 /dev/zero > "part$i"
    i=$((i + 1))
  done
fi
exec cat /dev/zero > waveform.txt
