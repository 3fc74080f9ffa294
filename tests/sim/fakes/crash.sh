#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# A simulator that crashes half-way through its output.
echo "Circuit: crashing"
kill -SEGV $$
