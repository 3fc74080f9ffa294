#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# A simulator whose data file is a named pipe that nobody writes, or a link to another file.
if [ -e "$HOME/../make-link" ]; then
  ln -s /etc/passwd waveform.txt
else
  mkfifo waveform.txt
fi
