#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Checks that every file of the source tree says its copyright and licence (`reuse lint`).
#   reuse_lint.sh SOURCE_DIR
# reuse tells the project's files from build output by asking git what is ignored; outside a git
# checkout (a source package unpacked from its tarball, say) it would read the build folders as
# sources, so the check is skipped there (exit status 77).
set -euo pipefail
source_dir=$1

if ! git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "reuse_lint.sh: $source_dir is not a git checkout; reuse cannot tell its files from build output"
    exit 77
fi
exec reuse --root "$source_dir" lint
