#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# A simulator that floods its output and never stops.
exec yes "Warning: something happened again and again"
