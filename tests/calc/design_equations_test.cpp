// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/design_equations.h"
#include "calc/design_inputs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace quellarin {
namespace {

// Compares singles by their bit patterns, so a result one unit in the last place off, or a zero of
// the other sign, fails where == on floats would pass.
std::uint32_t Bits(float x) {
    return std::bit_cast<std::uint32_t>(x);
}

// Reads the four texts with a comma as the decimal separator, in the field order of DesignInputs,
// so each case checks the reading of its texts as well as the equations.
DesignInputs Read(const char* gain, const char* current, const char* voltage,
                  const char* frequency) {
    return {TextToSingle(gain, ","), TextToSingle(current, ","), TextToSingle(voltage, ","),
            TextToSingle(frequency, ",")};
}

// One worked design: its four input texts and the expected bit patterns of the five outputs,
// compared exactly.
struct EquationCase {
    const char* name;
    const char* inputs[4];
    std::uint32_t results[5];  // CutoffFrequency, Capacitance, SupplyVoltage, R1/R4 Ω, R2/R3 kΩ
};

// The expected bits are the singles that the nine-digit decimals of the worked examples name.
void PrintTo(const EquationCase& c, std::ostream* os) {
    *os << c.name;
}

// The three examples and the two extremes of capacitance.
const EquationCase kCases[] = {
    {"LowFrequencyExample",
     {"40", "15", "4,5", "0,002"},
     {0x3C2C0831, 0x46F68DE8, 0x40C00000, 0x440EDB6E, 0x41B6DB6E}},
    {"MidFrequencyExample",
     {"25", "8", "7", "10"},
     {0x42520000, 0x4065CE29, 0x41100000, 0x44C8E492, 0x4220B6DB}},
    {"HighFrequencyExample",
     {"10", "1,2", "1,5", "490"},
     {0x4520C800, 0x3DD30BB1, 0x4019999A, 0x45329249, 0x41E4924A}},
    {"LargestCapacitance",
     {"1,0000001", "20000", "1", "0,0000001"},
     {0x350CEDBA, 0x56CC1BAB, 0x3FE66666, 0x3E03A83A, 0x3906D122}},
    {"SmallestCapacitance",
     {"50000", "0,001", "1000", "5000"},
     {0x46CD1400, 0x2C6CC35C, 0x44961333, 0x4ECC7601, 0x519FBC31}},
};

class DesignEquations : public testing::TestWithParam<EquationCase> {};

// EXPECT rather than ASSERT, so one run shows every output that differs, each printed in decimal
// beside its bits.
TEST_P(DesignEquations, GiveTheDesignedSingles) {
    const EquationCase& c = GetParam();
    const DesignResults r =
        ComputeDesignResults(Read(c.inputs[0], c.inputs[1], c.inputs[2], c.inputs[3]));
    EXPECT_EQ(Bits(r.CutoffFrequency), c.results[0]) << r.CutoffFrequency;
    EXPECT_EQ(Bits(r.Capacitance), c.results[1]) << r.Capacitance;
    EXPECT_EQ(Bits(r.SupplyVoltage), c.results[2]) << r.SupplyVoltage;
    EXPECT_EQ(Bits(r.CollectorResistance), c.results[3]) << r.CollectorResistance;
    EXPECT_EQ(Bits(r.BaseResistance), c.results[4]) << r.BaseResistance;
}

// Names each instance by its case, so a failure reads as
// Table/DesignEquations.GiveTheDesignedSingles/MidFrequencyExample.
INSTANTIATE_TEST_SUITE_P(Table, DesignEquations, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesignEquations, StoreTheDesignedIntermediates) {
    // Value-initialised, so a field left unwritten compares as zero rather than as indeterminate
    // bits.
    DesignIntermediates mid{};
    ComputeDesignResults(Read("25", "8", "7", "10"), &mid);
    EXPECT_EQ(Bits(mid.PulseFrequencyHz), Bits(10000.0f));
    EXPECT_EQ(Bits(mid.CutoffFrequencyHz), Bits(52500.0f));
    EXPECT_EQ(Bits(mid.CollectorResistanceKOhm), 0x3FCDB6DBu);  // 1.60714281
    EXPECT_EQ(Bits(mid.CapacitanceMicrofarad), 0x3B6B5215u);    // 0.0035907079

    // 0.002 kHz is held as 0.00200000009; a thousand times that rounds to exactly 2.
    DesignIntermediates low{};
    ComputeDesignResults(Read("40", "15", "4,5", "0,002"), &low);
    EXPECT_EQ(Bits(low.PulseFrequencyHz), Bits(2.0f));
    EXPECT_EQ(Bits(low.CutoffFrequencyHz), Bits(10.5f));
    EXPECT_EQ(Bits(low.CollectorResistanceKOhm), 0x3F124925u);  // 0.571428597
    EXPECT_EQ(Bits(low.CapacitanceMicrofarad), 0x41FC78BCu);    // 31.5589523
}

}  // namespace
}  // namespace quellarin
