// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/waveform.h"

#include <gtest/gtest.h>

#include <string>

namespace quellarin::sim {
namespace {

// The header and rows as ngspice's wrdata writes them, with `rows` time points.
std::string Data(int rows, const std::string& extra = "") {
    std::string text =
        " time                   v(c1)                  v(c2)                  v(b1)        "
        "          v(b2)                 \n";
    for (int i = 1; i <= rows; ++i)
        text += " " + std::to_string(i) + ".000000000000000e-06 -6.6e-01 -5.648e-01 " +
                "-5.50176240050596510e-01 " + std::to_string(i) + "e-1 \n";
    return text + extra;
}

TEST(Waveform, ReadsTheColumnsThatTheNetlistWrites) {
    const auto read = ReadWaveform(Data(12));
    ASSERT_TRUE(std::holds_alternative<Waveform>(read)) << std::get<std::string>(read);
    const Waveform& w = std::get<Waveform>(read);
    ASSERT_EQ(w.size(), 12u);
    EXPECT_EQ(w.time[0], 1e-6);
    EXPECT_EQ(w.time[11], 12e-6);
    EXPECT_EQ(w.collector1[3], -0.66);
    EXPECT_EQ(w.collector2[3], -0.5648);
    EXPECT_EQ(w.base1[3], -0.55017624005059651);
    EXPECT_EQ(w.base2[3], 0.4);
}

TEST(Waveform, ARepeatedTimeKeepsItsLaterValues) {
    const auto read = ReadWaveform(Data(12, "1.2e-05 1 2 3 4\n"));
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

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadData : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadData, GivesAClearMessage) {
    const BadCase& c = GetParam();
    const auto read = ReadWaveform(c.text);
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_EQ(std::get<std::string>(read), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BadData,
    ::testing::Values(
        BadCase{"Empty", "", "ngspice не записал данных: файл пуст."},
        BadCase{"Binary", std::string("MZ\x90\x00\x03 binary junk\nmore junk 1 2 3\n", 34),
                "Данные ngspice не начинаются с ожидаемых столбцов «time v(c1) v(c2) v(b1) "
                "v(b2)»."},
        BadCase{"OtherColumns", "time v(c1) v(c2) v(b1) v(out)\n",
                "Данные ngspice не начинаются с ожидаемых столбцов «time v(c1) v(c2) v(b1) "
                "v(b2)»."},
        BadCase{"ShortRow", Data(3, "4e-6 1 2 3\n"),
                "Данные ngspice, строка 5: ожидалось 5 чисел, а их 4."},
        BadCase{"LongRow", Data(3, "4e-6 1 2 3 4 5\n"),
                "Данные ngspice, строка 5: ожидалось 5 чисел, а их 6."},
        BadCase{"Word", Data(3, "4e-6 1 2 banana 4\n"),
                "Данные ngspice, строка 5: «banana» — не конечное число."},
        BadCase{"NotANumber", Data(3, "4e-6 nan 2 3 4\n"),
                "Данные ngspice, строка 5: «nan» — не конечное число."},
        BadCase{"Infinity", Data(3, "4e-6 1 -inf 3 4\n"),
                "Данные ngspice, строка 5: «-inf» — не конечное число."},
        BadCase{"Overflow", Data(3, "4e-6 1 1e999 3 4\n"),
                "Данные ngspice, строка 5: «1e999» — не конечное число."},
        BadCase{"TimeBackwards", Data(3, "2.5e-6 1 2 3 4\n"),
                "Данные ngspice, строка 5: время идёт назад."},
        BadCase{"CutShort", Data(12, "1.3e-05 1 2"),
                "Данные ngspice, строка 14: строка оборвана: файл кончается не концом строки."},
        BadCase{"TooFewPoints", Data(9),
                "ngspice записал только 9 точек — этого мало для измерений."}));

TEST(Waveform, CsvTakesTheDecimalSeparator) {
    const Waveform w = std::get<Waveform>(ReadWaveform(Data(10)));
    const std::string comma = WaveformCsv(w, ",");
    EXPECT_TRUE(
        comma.starts_with("t (с);Uк VT1 (В);Uк VT2 = Uвых (В);Uб VT1 (В);Uб VT2 (В)\r\n"
                          "1e-06;-0,66;-0,5648;-0,5501762400505965;0,1\r\n"))
        << comma;
    const std::string stop = WaveformCsv(w, ".");
    EXPECT_TRUE(
        stop.starts_with("t (с),Uк VT1 (В),Uк VT2 = Uвых (В),Uб VT1 (В),Uб VT2 (В)\r\n"
                         "1e-06,-0.66,-0.5648,-0.5501762400505965,0.1\r\n"))
        << stop;
    EXPECT_TRUE(stop.ends_with("1e-05,-0.66,-0.5648,-0.5501762400505965,1\r\n")) << stop;
}

}  // namespace
}  // namespace quellarin::sim
