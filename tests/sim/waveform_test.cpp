// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/waveform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace quellarin::sim {
namespace {

// The header and rows as ngspice's wrdata writes them, with `rows` time points: the four voltages
// and the four currents, which ngspice counts as flowing into the transistor.
std::string Data(int rows, const std::string& extra = "") {
    // Nine column names padded as ngspice's wrdata pads them, so the reader is tested on this
    // spacing and not on single spaces.
    std::string text =
        " time                   v(c1)                  v(c2)                  v(b1)        "
        "          v(b2)                  @qvt1[ic]              @qvt2[ic]              "
        "@qvt1[ib]              @qvt2[ib]             \n";
    // Row i has time i µs and v(b2) i/10, and every other column is the same in every row. So
    // index 3 holds time 4e-6 and v(b2) 0.4, and the last row of Data(10) holds 1e-05 and 1.
    for (int i = 1; i <= rows; ++i)
        text += " " + std::to_string(i) + ".000000000000000e-06 -6.6e-01 -5.648e-01 " +
                "-5.50176240050596510e-01 " + std::to_string(i) +
                "e-1 -5.6e-03 2.5e-07 -2.2e-04 0.000000000000000e+00 \n";
    return text + extra;
}

// The rest of a row after the time and the voltages: four currents.
const std::string kCurrents = " 0 0 0 0";

TEST(Waveform, ReadsTheColumnsThatTheNetlistWrites) {
    const auto read = ReadWaveform(Data(12));
    ASSERT_TRUE(std::holds_alternative<Waveform>(read)) << std::get<std::string>(read);
    const Waveform& w = std::get<Waveform>(read);
    ASSERT_EQ(w.size(), 12u);
    EXPECT_EQ(w.time[0], 1e-6);
    EXPECT_EQ(w.time[11], 12e-6);
    // Voltages come through unchanged, even the 17-digit v(b1), which must parse to the same
    // double.
    EXPECT_EQ(w.collector1[3], -0.66);
    EXPECT_EQ(w.collector2[3], -0.5648);
    EXPECT_EQ(w.base1[3], -0.55017624005059651);
    EXPECT_EQ(w.base2[3], 0.4);
    // The currents as they leave the p-n-p transistor: a conducting one's are positive.
    EXPECT_EQ(w.collectorCurrent1[3], 5.6e-3);
    // The file's 2.5e-07 and -2.2e-04 come back negated, so every current is read with its sign
    // flipped.
    EXPECT_EQ(w.collectorCurrent2[3], -2.5e-7);
    EXPECT_EQ(w.baseCurrent1[3], 2.2e-4);
    EXPECT_EQ(w.baseCurrent2[3], 0);
    EXPECT_FALSE(std::signbit(w.baseCurrent2[3]));  // no "-0" in a table
    // Values must return a reference to the member itself, so the test compares addresses.
    EXPECT_EQ(&w.Values(Trace::BaseCurrent1), &w.baseCurrent1);
}

TEST(Waveform, ARepeatedTimeKeepsItsLaterValues) {
    // The added row repeats the 12th row's time, 1.2e-05. So the count stays 12 and that point now
    // holds 1, 2, 3, 4.
    const auto read = ReadWaveform(Data(12, "1.2e-05 1 2 3 4" + kCurrents + "\n"));
    ASSERT_TRUE(std::holds_alternative<Waveform>(read)) << std::get<std::string>(read);
    const Waveform& w = std::get<Waveform>(read);
    ASSERT_EQ(w.size(), 12u);
    EXPECT_EQ(w.collector1.back(), 1);
    EXPECT_EQ(w.base2.back(), 4);
}

struct BadCase {
    const char* name;
    std::string text;
    std::string message;
};

// GoogleTest finds this overload by argument-dependent lookup and prints only the case name, not
// the raw text with its binary bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadData : public ::testing::TestWithParam<BadCase> {};

const std::string kWrongColumns =
    "Данные ngspice не начинаются с ожидаемых столбцов «time v(c1) v(c2) v(b1) v(b2) @qvt1[ic] "
    "@qvt2[ic] @qvt1[ib] @qvt2[ib]».";

// Each bad text must yield the string alternative, and the message must match exactly.
TEST_P(BadData, GivesAClearMessage) {
    const BadCase& c = GetParam();
    const auto read = ReadWaveform(c.text);
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_EQ(std::get<std::string>(read), c.message);
}

// The Binary text gives its length, 34, so the embedded zero byte stays in the string. 1e999 is
// beyond double's range. 2.5e-6 comes after the row at 3e-6. CutShort lacks its final newline.
// Nine points are rejected, and the CSV test below reads ten.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadData,
    ::testing::Values(
        BadCase{"Empty", "", "ngspice не записал данных: файл пуст."},
        BadCase{"Binary", std::string("MZ\x90\x00\x03 binary junk\nmore junk 1 2 3\n", 34),
                kWrongColumns},
        // The voltages alone, as the netlist wrote them before it saved the currents.
        BadCase{"VoltagesAlone", "time v(c1) v(c2) v(b1) v(b2)\n", kWrongColumns},
        BadCase{"OtherColumns",
                "time v(c1) v(c2) v(b1) v(out) @qvt1[ic] @qvt2[ic] @qvt1[ib] @qvt2[ib]\n",
                kWrongColumns},
        BadCase{"ShortRow", Data(3, "4e-6 1 2 3 4 5 6 7\n"),
                "Данные ngspice, строка 5: ожидалось 9 чисел, а их 8."},
        BadCase{"LongRow", Data(3, "4e-6 1 2 3 4" + kCurrents + " 5\n"),
                "Данные ngspice, строка 5: ожидалось 9 чисел, а их 10."},
        BadCase{"Word", Data(3, "4e-6 1 2 banana 4" + kCurrents + "\n"),
                "Данные ngspice, строка 5: «banana» — не конечное число."},
        BadCase{"NotANumber", Data(3, "4e-6 nan 2 3 4" + kCurrents + "\n"),
                "Данные ngspice, строка 5: «nan» — не конечное число."},
        BadCase{"Infinity", Data(3, "4e-6 1 -inf 3 4" + kCurrents + "\n"),
                "Данные ngspice, строка 5: «-inf» — не конечное число."},
        BadCase{"Overflow", Data(3, "4e-6 1 2 3 4 0 0 1e999 0\n"),
                "Данные ngspice, строка 5: «1e999» — не конечное число."},
        BadCase{"TimeBackwards", Data(3, "2.5e-6 1 2 3 4" + kCurrents + "\n"),
                "Данные ngspice, строка 5: время идёт назад."},
        BadCase{"CutShort", Data(12, "1.3e-05 1 2"),
                "Данные ngspice, строка 14: строка оборвана: файл кончается не концом строки."},
        BadCase{"TooFewPoints", Data(9),
                "ngspice записал только 9 точек — этого мало для измерений."}));

// The decimal separator chooses the field separator: with "," fields are split by ";", and with
// "." by ",". Lines end in CR LF.
TEST(Waveform, CsvTakesTheDecimalSeparatorAndEveryTrace) {
    const Waveform w = std::get<Waveform>(ReadWaveform(Data(10)));
    const std::string header =
        "t (с);Uк VT1 (В);Uк VT2 = Uвых (В);Uб VT1 (В);Uб VT2 (В);Iк VT1 (А);Iк VT2 (А);"
        "Iб VT1 (А);Iб VT2 (А)\r\n";
    const std::string comma = WaveformCsv(w, ",");
    // Numbers come out in shortest form (0.1, 0.0056, -2.5e-07), and currents keep the signs
    // flipped on reading.
    EXPECT_TRUE(comma.starts_with(header +
                                  "1e-06;-0,66;-0,5648;-0,5501762400505965;0,1;0,0056;-2,5e-07;"
                                  "0,00022;0\r\n"))
        << comma;
    // The header's ";" become "," to match the field separator used with ".".
    std::string stopHeader = header;
    std::replace(stopHeader.begin(), stopHeader.end(), ';', ',');
    const std::string stop = WaveformCsv(w, ".");
    EXPECT_TRUE(stop.starts_with(stopHeader +
                                 "1e-06,-0.66,-0.5648,-0.5501762400505965,0.1,0.0056,-2.5e-07,"
                                 "0.00022,0\r\n"))
        << stop;
    // The tenth row, time 1e-05 with v(b2) 10/10 = 1, must end the text with no trailing line
    // after it.
    EXPECT_TRUE(
        stop.ends_with("1e-05,-0.66,-0.5648,-0.5501762400505965,1,0.0056,-2.5e-07,0.00022,"
                       "0\r\n"))
        << stop;
}

}  // namespace
}  // namespace quellarin::sim
