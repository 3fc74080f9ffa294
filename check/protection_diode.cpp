// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/protection_diode.h"

#include "parts/parts_library.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quellarin {

std::string_view ProtectionDiodeName(sim::ProtectionDiode diode) {
    switch (diode) {
        case sim::ProtectionDiode::Emitter:
            return "emitter";
        case sim::ProtectionDiode::Base:
            return "base";
        case sim::ProtectionDiode::None:
            break;
    }
    return "none";
}

std::optional<sim::ProtectionDiode> ProtectionDiodeByName(std::string_view name) {
    for (const auto diode :
         {sim::ProtectionDiode::None, sim::ProtectionDiode::Emitter, sim::ProtectionDiode::Base}) {
        if (name == ProtectionDiodeName(diode))
            return diode;
    }
    return std::nullopt;
}

sim::DiodeModel ProtectionDiodeModel() {
    auto model = parts::DiodeModelOf(parts::ProtectionDiodePart());
    // The library's own file, read by its tests: a failure here is the build's.
    if (auto* message = std::get_if<std::string>(&model))
        throw std::logic_error("the library's diode does not read: " + *message);
    return std::get<sim::DiodeModel>(std::move(model));
}

namespace {

// Read once: the prediction asks for it on every check with a diode.
const sim::DiodeModel& LibraryDiode() {
    static const sim::DiodeModel model = ProtectionDiodeModel();
    return model;
}

}  // namespace

double ProtectionDiodeCapacitance(sim::ProtectionDiode diode) {
    if (diode == sim::ProtectionDiode::None)
        return 0;
    const std::vector<sim::ModelParameter>& parameters = LibraryDiode().parameters;
    // CJ0 is ngspice's other name for it.
    return sim::ModelParameterValue(parameters, "CJO",
                                    sim::ModelParameterValue(parameters, "CJ0", 0.0));
}

TransistorParameters WithProtectionDiode(const TransistorParameters& transistor,
                                         sim::ProtectionDiode diode) {
    if (diode == sim::ProtectionDiode::None)
        return transistor;
    return WithSeriesDiode(
        transistor,
        diode == sim::ProtectionDiode::Emitter ? SeriesDiode::Emitter : SeriesDiode::Base,
        LibraryDiode());
}

}  // namespace quellarin
