#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# A simulator that aborts (SIGABRT) after a line of output.
echo "Circuit: aborting"
kill -ABRT $$
