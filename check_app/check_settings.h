// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The check window's options kept between runs: the series, the five numbers as typed, the
// transistor and the protection diode, in one file of the check program's own,
// $XDG_CONFIG_HOME/org.quellarin.QuellarinCheck/quellarin-check.conf (~/.config/... without the
// variable). The main program keeps no settings; this file is read and written only here,
// through QSettings with that explicit path, never through Qt's default locations, which start-up
// points at /dev/null.
//
//   file --LoadCheckSettings--> RememberedOptions (what it holds; nothing for a missing key)
//   RememberedOptions --SaveCheckSettings--> file

#include "check/check_options.h"
#include "sim/circuit.h"

#include <QString>

#include <array>
#include <optional>
#include <string>

namespace quellarin {

struct RememberedOptions {
    std::optional<Series> resistors;
    std::optional<Series> capacitors;
    std::array<std::optional<std::string>, kNumericOptionCount> optionTexts;
    std::optional<std::string> transistorPart;  // empty text: the generic transistor
    std::optional<sim::ProtectionDiode> diode;
};

// The file's path.
QString CheckSettingsPath();

RememberedOptions LoadCheckSettings();
// Returns false when the file cannot be written (a read-only home); the options are then not
// kept, which costs the user nothing in this run.
bool SaveCheckSettings(const RememberedOptions& options);

}  // namespace quellarin
