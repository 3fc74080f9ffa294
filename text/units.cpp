// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/units.h"

#include <array>

namespace quellarin {
namespace {

// Each table runs from the smallest prefix up, and each entry's scale is ten to the power of its
// exponent (кОм has exponent 3 and scale 1e3), so both must be changed together.
constexpr std::array<UnitPrefix, 5> kOhm = {
    {{"Ом", 0, 1.0}, {"кОм", 3, 1e3}, {"МОм", 6, 1e6}, {"ГОм", 9, 1e9}, {"ТОм", 12, 1e12}}};
constexpr std::array<UnitPrefix, 4> kFarad = {
    {{"пФ", -12, 1e-12}, {"нФ", -9, 1e-9}, {"мкФ", -6, 1e-6}, {"Ф", 0, 1.0}}};
constexpr std::array<UnitPrefix, 4> kSecond = {
    {{"нс", -9, 1e-9}, {"мкс", -6, 1e-6}, {"мс", -3, 1e-3}, {"с", 0, 1.0}}};
constexpr std::array<UnitPrefix, 3> kHertz = {{{"Гц", 0, 1.0}, {"кГц", 3, 1e3}, {"МГц", 6, 1e6}}};
constexpr std::array<UnitPrefix, 1> kVolt = {{{"В", 0, 1.0}}};
constexpr std::array<UnitPrefix, 4> kAxisVolt = {
    {{"мкВ", -6, 1e-6}, {"мВ", -3, 1e-3}, {"В", 0, 1.0}, {"кВ", 3, 1e3}}};
constexpr std::array<UnitPrefix, 5> kAmpere = {
    {{"пА", -12, 1e-12}, {"нА", -9, 1e-9}, {"мкА", -6, 1e-6}, {"мА", -3, 1e-3}, {"А", 0, 1.0}}};

}  // namespace

// The returned span views a static table, so it stays valid for the whole program. Volt, and any
// value outside the enumeration, falls through the switch to kVolt, which holds В alone.
std::span<const UnitPrefix> PrefixesOf(Unit unit) {
    switch (unit) {
        case Unit::Ohm:
            return kOhm;
        case Unit::Farad:
            return kFarad;
        case Unit::Second:
            return kSecond;
        case Unit::Hertz:
            return kHertz;
        case Unit::Ampere:
            return kAmpere;
        case Unit::Volt:
            break;
    }
    return kVolt;
}

std::span<const UnitPrefix> AxisPrefixesOf(Unit unit) {
    // Only Volt takes a different table here: the axis table puts мкВ and мВ below В and кВ above
    // it, where PrefixesOf gives В alone.
    return unit == Unit::Volt ? std::span<const UnitPrefix>(kAxisVolt) : PrefixesOf(unit);
}

}  // namespace quellarin
