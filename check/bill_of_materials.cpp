// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/bill_of_materials.h"

#include "parts/parts_library.h"
#include "text/quantity_format.h"
#include "text/units.h"

#include <array>
#include <cmath>

namespace quellarin {
namespace {

// Resistors are usually run at no more than half their rated power.
constexpr double kPowerDerating = 0.5;
// A capacitor's rated voltage at least this many times the largest it sees.
constexpr double kVoltageMargin = 1.5;
// Below this C0G ceramic, up to the next film, above it electrolytic.
constexpr double kLargestCeramicF = 10e-9;
constexpr double kLargestFilmF = 1e-6;

// Both tables are in ascending order, and RoundUp relies on that: it returns the first entry large
// enough, so an unsorted table would not give the smallest fitting rating.
constexpr std::array<double, 10> kPowers = {0.062, 0.125, 0.25, 0.5, 1, 2, 3, 5, 10, 25};
constexpr std::array<double, 14> kVoltages = {6.3, 10,  16,  25,  35,  50,  63,
                                              100, 160, 200, 250, 400, 630, 1000};

// The first standard rating not below `needed`, or nothing above the table.
template <std::size_t N>
double RoundUp(const std::array<double, N>& table, double needed) {
    // The scan starts at the smallest rating. With kPowers, a need of 0.162 W passes 0.062 and
    // 0.125 and stops at 0.25.
    for (const double rating : table) {
        if (rating >= needed)
            return rating;
    }
    // 0 marks a need above the table's last entry. Callers test for it and print the raw need
    // instead of a rating.
    return 0;
}

std::string Number(double value, std::string_view separator) {
    // The ratings are short decimals: "0,125", "6,3", "1000".
    std::string text = FormatNumber(value, 3, separator);
    // Zeros are stripped only when the text has a decimal separator. So an integer such as "1000"
    // keeps its zeros, "6,300" becomes "6,3", and "1,000" loses its zeros and then the comma,
    // giving "1".
    if (text.find_first_of(",.") != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == ',' || text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::string Tolerance(float percent, std::string_view separator) {
    return "±" + FormatShortest(percent, separator) + " %";
}

std::string PowerRating(double watts, std::string_view separator) {
    // The dissipation is divided by the derating so the part runs at no more than half its rating.
    // For example, 0.081 W needs at least 0.162 W, which RoundUp lifts to 0.25 W.
    const double needed = watts / kPowerDerating;
    const double rating = RoundUp(kPowers, needed);
    // Above the largest standard power (a need over 25 W), the text gives the least rating to look
    // for, unrounded.
    if (rating == 0)
        return "не меньше " + FormatNumber(needed, 3, separator) + " Вт";
    return Number(rating, separator) + " Вт";
}

std::string VoltageRating(double volts, std::string_view separator) {
    // For a 9 V supply the need is 13.5 V, which rounds up to the 16 V rating. A need above 1000 V
    // falls back to the unrounded voltage.
    const double needed = volts * kVoltageMargin;
    const double rating = RoundUp(kVoltages, needed);
    if (rating == 0)
        return "не меньше " + FormatQuantity(needed, Unit::Volt, separator);
    return Number(rating, separator) + " В";
}

std::string CsvField(const std::string& field, char fieldSeparator) {
    // A field without the field separator, a quote or a line feed is written as it is. Otherwise
    // it is wrapped in quotes with each inner quote doubled, so a"b becomes "a""b".
    if (field.find(fieldSeparator) == std::string::npos && field.find('"') == std::string::npos &&
        field.find('\n') == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The column order here must match Fields, since both the CSV and the tab text write the header
// and then each row's fields position by position.
constexpr std::array<std::string_view, 7> kHeader = {
    "Обозначение", "Наименование", "Номинал", "Ряд", "Допуск", "Мощность или напряжение",
    "Примечание"};

std::array<std::string, 7> Fields(const BomRow& row) {
    return {row.designator, row.kind, row.value, row.series, row.tolerance, row.rating, row.note};
}

}  // namespace

// Copies of the tables, so callers see the same values RoundUp rounds to.
std::vector<double> StandardResistorPowers() {
    return {kPowers.begin(), kPowers.end()};
}

std::vector<double> StandardCapacitorVoltages() {
    return {kVoltages.begin(), kVoltages.end()};
}

BomInputs BomInputsOf(const DesignCheck& check) {
    BomInputs in;
    in.supplyV = check.design.SupplyVoltage;
    in.r1 = check.r1.value;
    in.r2 = check.r2.value;
    in.c = check.c.value;
    in.resistorSeries = check.options.resistors;
    in.capacitorSeries = check.options.capacitors;
    in.resistorTolerancePercent = check.options.resistorTolerancePercent;
    in.capacitorTolerancePercent = check.options.capacitorTolerancePercent;
    // With no predicted oscillation the half-period stays 0, which makes MakeBillOfMaterials leave
    // out the supply current.
    in.halfPeriodS = Oscillates(check.nominal) ? check.nominal.periodS / 2 : 0.0;
    in.transistor = check.options.transistorPart;
    in.gain = check.inputs.Gain;
    in.cutoffHz = check.advisedCutoffHz;
    in.diodePlace = check.options.diode;
    // The diode name is filled even when no diode is placed. The rows that use it are added only
    // when diodePlace is not None.
    in.diode = parts::ProtectionDiodePart().name;
    return in;
}

BillOfMaterials MakeBillOfMaterials(const BomInputs& in, std::string_view separator) {
    BillOfMaterials bom;
    const double u = in.supplyV;
    const double r1 = in.r1.ToDouble();
    const double r2 = in.r2.ToDouble();
    const double c = in.c.ToDouble();
    const std::string seriesR(SeriesName(in.resistorSeries));
    const std::string seriesC(SeriesName(in.capacitorSeries));
    const std::string tolR = Tolerance(in.resistorTolerancePercent, separator);
    const std::string tolC = Tolerance(in.capacitorTolerancePercent, separator);

    // Worked example: 9 V across R1 = 1 kΩ gives 0.081 W, rated 0.25 W. Across R2 = 100 kΩ, the
    // doubled voltage gives 4·81/100000 = 0.00324 W, which needs 0.00648 W and is rated 0.062 W.
    const double collectorW = u * u / r1;
    const double baseW = 4 * u * u / r2;
    const std::string r1Value =
        FormatStandardValue(in.r1.mantissa, in.r1.exponent, Unit::Ohm, separator);
    const std::string r2Value =
        FormatStandardValue(in.r2.mantissa, in.r2.exponent, Unit::Ohm, separator);
    const std::string collectorNote =
        "коллекторный; рассеивает до " + FormatNumber(collectorW, 3, separator) + " Вт";
    const std::string baseNote =
        "базовый; рассеивает до " + FormatNumber(baseW, 3, separator) + " Вт";
    const std::string collectorRating = PowerRating(collectorW, separator);
    const std::string baseRating = PowerRating(baseW, separator);
    // R1 and R4 share the collector resistor's value, rating and note text, and R2 and R3 share
    // the base resistor's. Only the transistor named at the end of the note differs.
    bom.rows.push_back({"R1", "Резистор", r1Value, seriesR, tolR, collectorRating,
                        collectorNote + " (коллектор VT1)"});
    bom.rows.push_back(
        {"R2", "Резистор", r2Value, seriesR, tolR, baseRating, baseNote + " (база VT2)"});
    bom.rows.push_back(
        {"R3", "Резистор", r2Value, seriesR, tolR, baseRating, baseNote + " (база VT1)"});
    bom.rows.push_back({"R4", "Резистор", r1Value, seriesR, tolR, collectorRating,
                        collectorNote + " (коллектор VT2)"});

    std::string cKind = "Конденсатор керамический C0G (NP0)";
    bool electrolytic = false;
    // Ceramic is the default. Above 1 µF the capacitor is electrolytic, and from 10 nF up to and
    // including 1 µF it is film, so exactly 10 nF is already film.
    if (c > kLargestFilmF) {
        cKind = "Конденсатор электролитический алюминиевый";
        electrolytic = true;
    } else if (c >= kLargestCeramicF) {
        cKind = "Конденсатор плёночный";
    }
    const std::string cValue =
        FormatStandardValue(in.c.mantissa, in.c.exponent, Unit::Farad, separator);
    // Both capacitors share one voltage rating, taken from the supply voltage alone.
    const std::string cRating = VoltageRating(u, separator);
    const std::string cNote = "заряжается почти до Uип " + FormatQuantity(u, Unit::Volt, separator);
    // Only an electrolytic's note gives its polarity. For other types the note just names the two
    // nodes the capacitor joins.
    bom.rows.push_back({"C1", cKind, cValue, seriesC, tolC, cRating,
                        cNote + (electrolytic ? "; «+» к базе VT2, «−» к коллектору VT1"
                                              : "; коллектор VT1 — база VT2")});
    bom.rows.push_back({"C2", cKind, cValue, seriesC, tolC, cRating,
                        cNote + (electrolytic ? "; «+» к базе VT1, «−» к коллектору VT2"
                                              : "; коллектор VT2 — база VT1")});

    // An empty part name means no library transistor was chosen. The value then lists the least
    // gain and cut-off frequency a generic one needs.
    const std::string transistor =
        !in.transistor.empty()
            ? in.transistor
            : "маломощный, h21э не меньше " + FormatShortest(in.gain, separator) +
                  ", fгр не меньше " + FormatQuantity(in.cutoffHz, Unit::Hertz, separator);
    bom.rows.push_back({"VT1", "Транзистор p-n-p", transistor, "", "", "", ""});
    bom.rows.push_back({"VT2", "Транзистор p-n-p", transistor, "", "", "", ""});
    // Any place other than Emitter is written as in series with the base.
    if (in.diodePlace != sim::ProtectionDiode::None) {
        const bool emitter = in.diodePlace == sim::ProtectionDiode::Emitter;
        const std::string where =
            emitter ? "последовательно с эмиттером " : "последовательно с базой ";
        const std::string reverse = "; запертый, принимает обратное напряжение до ≈ " +
                                    FormatQuantity(u, Unit::Volt, separator);
        bom.rows.push_back(
            {"VD1", "Диод импульсный", in.diode, "", "", "", where + "VT1" + reverse});
        bom.rows.push_back(
            {"VD2", "Диод импульсный", in.diode, "", "", "", where + "VT2" + reverse});
    }

    if (in.halfPeriodS > 0) {
        // For example, 9 V with R1 = 1 kΩ, R2 = 100 kΩ, C = 10 nF and a 0.5 ms half-period gives 9
        // mA + 0.09 mA + 0.36 mA ≈ 9.45 mA. The text shows milliamperes, hence the factor 1e3.
        bom.supplyCurrentA = u / r1 + u / r2 + 2 * c * u / in.halfPeriodS;
        bom.supplyCurrentText = "Ток потребления ≈ " +
                                FormatNumber(bom.supplyCurrentA * 1e3, 3, separator) +
                                " мА при Uип " + FormatQuantity(u, Unit::Volt, separator);
    }
    return bom;
}

std::string BomCsv(const BillOfMaterials& bom, std::string_view separator) {
    // A comma decimal separator would clash with comma-separated fields, so the fields are then
    // separated by semicolons.
    const char field = separator == "," ? ';' : ',';
    std::string csv;
    // The lambda is generic so one body serves the header's string views, each row's seven strings
    // and the one-field supply current line.
    const auto line = [&](const auto& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                csv += field;
            csv += CsvField(std::string(fields[i]), field);
        }
        csv += "\r\n";
    };
    line(kHeader);
    for (const BomRow& row : bom.rows)
        line(Fields(row));
    // The supply current, when known, is a line of its own with a single field after the parts.
    if (!bom.supplyCurrentText.empty())
        line(std::array<std::string, 1>{bom.supplyCurrentText});
    return csv;
}

std::string BomTabText(const BillOfMaterials& bom) {
    std::string text;
    const auto line = [&](const auto& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                text += '\t';
            text += fields[i];
        }
        text += '\n';
    };
    line(kHeader);
    for (const BomRow& row : bom.rows)
        line(Fields(row));
    // Unlike in the CSV, fields are not quoted, and the supply current line is appended as plain
    // text without going through the lambda.
    if (!bom.supplyCurrentText.empty())
        text += bom.supplyCurrentText + "\n";
    return text;
}

}  // namespace quellarin
