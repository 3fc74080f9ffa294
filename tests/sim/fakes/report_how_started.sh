#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# A simulator that reports how it was started: its arguments, folder, environment, open
# descriptors and process group, and what its folder holds.
echo "args: $*"
echo "cwd: $(pwd)"
echo "mode: $(stat -c %a .)"
echo "files: $(ls -A)"
echo "env: $(env | sort | tr '\n' ' ')"
echo "fds: $(ls /proc/$$/fd | sort -n | tr '\n' ' ')"
echo "stdin: $(readlink /proc/$$/fd/0)"
echo "pgid: $(cut -d" " -f5 /proc/$$/stat) pid: $$"
cat circuit.cir >&2
