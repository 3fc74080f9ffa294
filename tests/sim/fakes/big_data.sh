#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# A simulator that writes a data file larger than anyone should read.
head -c 3000000 /dev/zero > waveform.txt
