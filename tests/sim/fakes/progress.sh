#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# A simulator that reports progress the way ngspice does, then writes a small waveform.
for t in 1.0e-01 2.5e-01 5.0e-01; do
  printf ' Reference value :  %s\r' "$t" >&2
  sleep 0.3
done
printf ' time v(c1) v(c2) v(b1) v(b2) @qvt1[ic] @qvt2[ic] @qvt1[ib] @qvt2[ib]\n' > waveform.txt
for i in 1 2 3 4 5 6 7 8 9 10 11 12; do
  printf '%s.0e-02 -1 -2 -3 -4 -1e-3 0 -1e-5 0\n' "$i" >> waveform.txt
done
