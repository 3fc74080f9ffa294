#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# A simulator that never ends, with a helper process of its own; it leaves that helper's id
# beside its private folder so that the test can check that the whole group was killed.
sleep 1000 &
echo $! > "$HOME/../hang-helper.pid"
while :; do sleep 1; done
