#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# A simulator that prints nonsense and writes a data file of nonsense.
printf 'Reference value : banana\r\n\001\002\377 garbage\n'
printf 'MZ\220\000\003 binary junk\nmore junk 1 2 3\n' > waveform.txt
