// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/protection_diode.h"

#include "parts/parts_library.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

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

double ProtectionDiodeCapacitance(sim::ProtectionDiode diode) {
    if (diode == sim::ProtectionDiode::None)
        return 0;
    static const double capacitance = [] {
        for (const sim::ModelParameter& parameter : ProtectionDiodeModel().parameters) {
            std::string name = parameter.name;
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            // CJ0 is ngspice's other name for it.
            if (name == "CJO" || name == "CJ0")
                return parameter.value;
        }
        return 0.0;
    }();
    return capacitance;
}

TransistorParameters WithProtectionDiode(const TransistorParameters& transistor,
                                         sim::ProtectionDiode diode) {
    if (diode == sim::ProtectionDiode::None)
        return transistor;
    static const sim::DiodeModel model = ProtectionDiodeModel();
    return WithSeriesDiode(
        transistor,
        diode == sim::ProtectionDiode::Emitter ? SeriesDiode::Emitter : SeriesDiode::Base, model);
}

}  // namespace quellarin
