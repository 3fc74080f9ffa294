// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The protection diode a user may put in series with each transistor's emitter or base: its
// names, its model (the library's 1N4148) and the transistor with it, as the prediction takes it.
//
//   place --ProtectionDiodeName--> "none", "emitter", "base" (command line, JSON, settings)
//   TransistorParameters + place --WithProtectionDiode--> the pair as one transistor

#include "check/transistor_physics.h"
#include "sim/circuit.h"
#include "sim/transistor_model.h"

#include <optional>
#include <string_view>

namespace quellarin {

std::string_view ProtectionDiodeName(sim::ProtectionDiode diode);
std::optional<sim::ProtectionDiode> ProtectionDiodeByName(std::string_view name);

// The library's switching diode's model.
sim::DiodeModel ProtectionDiodeModel();

// The diode's junction capacitance (CJO) where one is in series with each transistor; 0 for
// none. It loads the switching base as the transistor's own junctions do.
double ProtectionDiodeCapacitance(sim::ProtectionDiode diode);

// The transistor with the diode in series with its emitter or base; unchanged for none.
TransistorParameters WithProtectionDiode(const TransistorParameters& transistor,
                                         sim::ProtectionDiode diode);

}  // namespace quellarin
