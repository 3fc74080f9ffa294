#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# A simulator that complains and ends without writing any data.
echo "Error: no such device model" >&2
exit 1
