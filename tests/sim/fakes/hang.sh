#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# A simulator that never ends, with two helpers of its own: one in its process group, one that
# leaves the group and the session (setsid). It leaves the helpers' ids beside its private folder
# so that a test can check that every process of the run was ended.
sleep 1000 &
echo $! > "$HOME/../hang-helper.pid.new"
setsid sh -c 'echo $$ > "$HOME/../hang-escaped.pid.new"; exec sleep 1000' &
while [ ! -s "$HOME/../hang-escaped.pid.new" ]; do sleep 0.01; done
mv "$HOME/../hang-escaped.pid.new" "$HOME/../hang-escaped.pid"
mv "$HOME/../hang-helper.pid.new" "$HOME/../hang-helper.pid"
while :; do sleep 1; done
