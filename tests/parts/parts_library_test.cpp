// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "parts/parts_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "sim/ngspice_run.h"
#include "sim/numbers.h"

namespace quellarin::parts {
namespace {

// ---- What the library lists and finds ----

struct ListedPart {
    const char* name;
    PartKind kind;
    const char* description;
    const char* modelName;  // as the model parser names it; null for the diode
    double reverseVolts;    // the cited |VEBO|; 0 where none is given
};

const ListedPart kListed[] = {
    {"BC556B", PartKind::PnpTransistor,
     "p-n-p транзистор, Philips, серия BC556–BC560, корпус TO-92", "BC556B", 5},
    {"BC557A", PartKind::PnpTransistor,
     "p-n-p транзистор, Philips, серия BC556–BC560, корпус TO-92", "BC557A", 5},
    {"BC557B", PartKind::PnpTransistor,
     "p-n-p транзистор, Philips, серия BC556–BC560, корпус TO-92", "BC557B", 5},
    {"BC557C", PartKind::PnpTransistor,
     "p-n-p транзистор, Philips, серия BC556–BC560, корпус TO-92", "BC557C", 5},
    {"BC558B", PartKind::PnpTransistor,
     "p-n-p транзистор, Philips, серия BC556–BC560, корпус TO-92", "BC558B", 5},
    {"BC559C", PartKind::PnpTransistor,
     "p-n-p транзистор, Philips, серия BC556–BC560, корпус TO-92", "BC559C", 5},
    {"BC560C", PartKind::PnpTransistor,
     "p-n-p транзистор, Philips, серия BC556–BC560, корпус TO-92", "BC560C", 5},
    {"BC857B", PartKind::PnpTransistor,
     "p-n-p транзистор, Siemens, серия BC856–BC860, корпус SOT-23", "BC857B", 5},
    {"BC807-25", PartKind::PnpTransistor,
     "p-n-p транзистор, Siemens, серия BC807, BC808, корпус SOT-23", "BC807-25", 5},
    {"BC327", PartKind::PnpTransistor,
     "p-n-p транзистор, Philips, серия BC327, BC328, корпус TO-92", "BC327", 5},
    {"2N3906", PartKind::PnpTransistor, "p-n-p транзистор, Siemens, серия 2N3906, корпус TO-92",
     "2N3906", 5},
    {"1N4148", PartKind::SwitchingDiode, "импульсный диод, серия 1N4148, 1N914, корпус DO-35",
     nullptr, 0},
};

// Every part in order, as described, its file telling the same origin and licence as the index,
// and each transistor's file read by the model parser that the simulation uses.
TEST(PartsLibrary, ListsEveryImportedPart) {
    const std::vector<Part>& parts = LibraryParts();
    ASSERT_EQ(parts.size(), std::size(kListed));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& part = parts[i];
        const ListedPart& listed = kListed[i];
        SCOPED_TRACE(listed.name);
        EXPECT_EQ(part.name, listed.name);
        EXPECT_EQ(part.kind, listed.kind);
        EXPECT_EQ(DescribePart(part), listed.description);

        const std::string package = "oregano 0.84.41+dfsg.1-1.1, ";
        ASSERT_TRUE(part.origin.starts_with(package + "/usr/share/oregano/models/")) << part.origin;
        EXPECT_NE(part.modelText.find("*   " + part.origin.substr(package.size()) + "\n"),
                  std::string::npos);
        EXPECT_NE(part.modelText.find("* Licence: GPL-2.0-or-later."), std::string::npos);

        const auto model = TransistorModelOf(part);
        if (listed.modelName) {
            ASSERT_TRUE(std::holds_alternative<sim::TransistorModel>(model))
                << std::get<std::string>(model);
            EXPECT_EQ(std::get<sim::TransistorModel>(model).name, listed.modelName);
            EXPECT_TRUE(std::get<sim::TransistorModel>(model).skippedModels.empty());
        } else {
            EXPECT_EQ(std::get<std::string>(model), "«1N4148» — не транзистор.");
        }

        if (listed.reverseVolts > 0) {
            ASSERT_TRUE(part.reverseRating);
            EXPECT_EQ(part.reverseRating->volts, listed.reverseVolts);
            EXPECT_NE(part.reverseRating->source.find("emitter-base voltage"), std::string::npos)
                << part.reverseRating->source;
        } else {
            EXPECT_FALSE(part.reverseRating);
        }
    }
}

TEST(PartsLibrary, FindsAPartByItsNameInAnyCase) {
    struct Case {
        const char* typed;
        const char* found;  // null: no such part
    };
    const Case cases[] = {
        {"BC557B", "BC557B"},
        {"bc557b", "BC557B"},
        {"Bc807-25", "BC807-25"},
        {"1n4148", "1N4148"},
        {"BC557", nullptr},
        {"BC557B ", nullptr},
        {"BC807_25", nullptr},
        {"", nullptr},
        // oregano's 2N4403 declares an n-p-n transistor; the library leaves it out.
        {"2N4403", nullptr},
    };
    for (const Case& c : cases) {
        const Part* part = FindPart(c.typed);
        if (c.found) {
            ASSERT_NE(part, nullptr) << c.typed;
            EXPECT_EQ(part->name, c.found);
        } else {
            EXPECT_EQ(part, nullptr) << c.typed;
        }
    }
}

// ---- Every model in the real ngspice (the Debian package, installed by scripts/setup.sh) ----

// The named values that a netlist's control block printed ("gain1 = 2.38e+02").
std::map<std::string, double> PrintedValues(const std::string& output) {
    std::map<std::string, double> values;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::istringstream name(line.substr(0, equals));
        std::istringstream value(line.substr(equals + 1));
        std::string n;
        std::string v;
        name >> n;
        value >> v;
        if (const std::optional<double> number = sim::ReadPlainNumber(v))
            values[n] = *number;
    }
    return values;
}

// Runs a netlist whose control block prints values, and returns them.
std::map<std::string, double> RunAndRead(const std::string& netlist) {
    const std::optional<std::string> ngspice = sim::FindNgspice();
    if (!ngspice) {
        ADD_FAILURE() << "ngspice is not installed; bash scripts/setup.sh installs it";
        return {};
    }
    sim::RunLimits limits;
    limits.timeLimit = std::chrono::seconds(60);  // a few hundredths of a second when idle
    const sim::RunOutcome outcome =
        sim::RunNgspice(*ngspice, netlist, "no-data-file", limits, nullptr, {});
    EXPECT_EQ(outcome.end, sim::RunEnd::Exited) << outcome.systemError;
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.standardError;
    return PrintedValues(outcome.standardOutput);
}

// What the maker's datasheet promises for the part: the gain range of its group and the current
// the range is given at, and the transition frequency.
struct Datasheet {
    const char* part;
    double gainMin;
    double gainMax;
    double gainCurrent;  // A
    double ft;           // Hz
    bool ftIsMinimum;    // else typical
};

void PrintTo(const Datasheet& d, std::ostream* os) {
    *os << d.part;
}

// Fairchild, "BC556/557/558/559/560", Rev. A2, August 2002: hFE groups A 110–220, B 200–450,
// C 420–800 at IC = −2 mA, VCE = −5 V; fT typically 150 MHz at IC = −10 mA, VCE = −5 V.
// Fairchild, "BC856/857/858/859/860": the same groups and fT. Infineon, "BC807, BC808",
// Nov-29-2001: group -25 160–400 at IC = 100 mA, VCE = 1 V; CDIL, "BC807, BC808": fT > 80 MHz at
// IC = 10 mA, VCE = 5 V. Philips, "BC807; BC807W; BC327", Rev. 05, 2005: BC327 100–600 at 100 mA,
// VCE = 1 V; UTC, "BC327/328": fT typically 100 MHz at IC = −10 mA, VCE = −5 V. onsemi, "2N3906":
// hFE 100–300 at IC = 10 mA, VCE = 1 V; fT at least 250 MHz at IC = 10 mA, VCE = 20 V.
const Datasheet kDatasheets[] = {
    {"BC556B", 200, 450, 2e-3, 150e6, false},   {"BC557A", 110, 220, 2e-3, 150e6, false},
    {"BC557B", 200, 450, 2e-3, 150e6, false},   {"BC557C", 420, 800, 2e-3, 150e6, false},
    {"BC558B", 200, 450, 2e-3, 150e6, false},   {"BC559C", 420, 800, 2e-3, 150e6, false},
    {"BC560C", 420, 800, 2e-3, 150e6, false},   {"BC857B", 200, 450, 2e-3, 150e6, false},
    {"BC807-25", 160, 400, 100e-3, 80e6, true}, {"BC327", 100, 600, 100e-3, 100e6, false},
    {"2N3906", 100, 300, 10e-3, 250e6, true},
};

TEST(PartsLibrary, EveryTransistorHasADatasheetRowBelow) {
    for (const Part& part : LibraryParts()) {
        if (part.kind != PartKind::PnpTransistor)
            continue;
        EXPECT_TRUE(std::any_of(std::begin(kDatasheets), std::end(kDatasheets),
                                [&](const Datasheet& d) { return part.name == d.part; }))
            << part.name;
    }
}

class LibraryTransistor : public ::testing::TestWithParam<Datasheet> {};

// Three DC points, each with the emitter fed 0.1, 1 or 10 mA, the base on the common wire and
// the collector at −4.3 V (VCE about −5 V, as the datasheets measure): a p-n-p conducts there
// with its base about 0.6 V below its emitter and nearly all the emitter current leaving by the
// collector. Then the common-emitter stage at 10 mA for AC: the emitter held by a large
// capacitor, the base fed through a large inductor, the collector on its source; fT is where
// |h21| = |ic/ib| falls to 1. The transistor is written from the numbers that the model parser
// read from the library's file, as the program's own netlists are.
TEST_P(LibraryTransistor, ConductsAsAPnpWithItsDatasheetGainAndTransitFrequency) {
    const Datasheet& datasheet = GetParam();
    const Part* part = FindPart(datasheet.part);
    ASSERT_NE(part, nullptr);
    const auto parsed = TransistorModelOf(*part);
    ASSERT_TRUE(std::holds_alternative<sim::TransistorModel>(parsed));
    const sim::TransistorModel& model = std::get<sim::TransistorModel>(parsed);

    std::string n = "library transistor " + part->name + "\n";
    n += ".model " + model.name + " PNP\n";
    for (const sim::ModelParameter& p : model.parameters)
        n += "+ " + p.name + "=" + sim::SpiceNumber(p.value) + "\n";
    const char* currents[] = {"100u", "1m", "10m"};
    for (int i = 1; i <= 3; ++i) {
        const std::string k = std::to_string(i);
        n += "VB" + k + " b" + k + " 0 0\nVC" + k + " c" + k + " 0 -4.3\nIE" + k + " 0 e" + k +
             " " + currents[i - 1] + "\nQ" + k + " c" + k + " b" + k + " e" + k + " " + model.name +
             "\n";
    }
    n += "IEA 0 ea 10m\nCEA ea 0 1\nLBA ba 0 1k\nIBA 0 ba AC 1\nVCA ca 0 -4.3\n";
    n += "QA ca ba ea " + model.name + "\n";
    n += ".control\nop\n";
    for (int i = 1; i <= 3; ++i) {
        const std::string k = std::to_string(i);
        n += "let gain" + k + " = i(vc" + k + ")/i(vb" + k + ")\n";
        n += "let vbe" + k + " = v(b" + k + ")-v(e" + k + ")\n";
        n += "let alpha" + k + " = i(vc" + k + ")/" + currents[i - 1] + "\n";
    }
    n += "print gain1 gain2 gain3 vbe1 vbe2 vbe3 alpha1 alpha2 alpha3\n";
    n += "ac dec 50 1meg 10g\nlet h21 = mag(i(vca))\nmeas ac ft when h21=1 fall=1\nquit\n.endc\n";
    n += ".end\n";

    std::map<std::string, double> v = RunAndRead(n);
    for (const char* name :
         {"gain1", "gain2", "gain3", "vbe1", "vbe2", "vbe3", "alpha1", "alpha2", "alpha3", "ft"})
        ASSERT_TRUE(v.count(name)) << name << " not printed";

    const double gains[] = {v["gain1"], v["gain2"], v["gain3"]};
    const double testCurrents[] = {0.1e-3, 1e-3, 10e-3};
    // The datasheet's range holds at the tested current nearest to its own (1 mA for 2 mA,
    // 10 mA for 10 and 100 mA); gain curves fall off at both ends, so at the other two currents
    // half the least and a quarter above the most.
    const int nearest = datasheet.gainCurrent < 5e-3 ? 1 : 2;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("Ic = " + std::to_string(testCurrents[i] * 1e3) + " mA");
        const std::string k = std::to_string(i + 1);
        EXPECT_LT(v["vbe" + k], -0.45);
        EXPECT_GT(v["vbe" + k], -0.9);
        EXPECT_GT(v["alpha" + k], 0.99);
        EXPECT_LT(v["alpha" + k], 1.0);
        if (i == nearest) {
            EXPECT_GE(gains[i], datasheet.gainMin);
            EXPECT_LE(gains[i], datasheet.gainMax);
        } else {
            EXPECT_GE(gains[i], datasheet.gainMin / 2);
            EXPECT_LE(gains[i], datasheet.gainMax * 1.25);
        }
    }
    // A datasheet minimum holds with a fifth to spare for the lower VCE here (2N3906's is
    // given at 20 V); a typical value within a factor of two.
    if (datasheet.ftIsMinimum) {
        EXPECT_GE(v["ft"], 0.8 * datasheet.ft);
        EXPECT_LE(v["ft"], 5 * datasheet.ft);
    } else {
        EXPECT_GE(v["ft"], datasheet.ft / 2);
        EXPECT_LE(v["ft"], 2 * datasheet.ft);
    }
    RecordProperty("gain_0_1mA", std::to_string(gains[0]));
    RecordProperty("gain_1mA", std::to_string(gains[1]));
    RecordProperty("gain_10mA", std::to_string(gains[2]));
    RecordProperty("ft_MHz", std::to_string(v["ft"] / 1e6));
}

INSTANTIATE_TEST_SUITE_P(Datasheets, LibraryTransistor, ::testing::ValuesIn(kDatasheets),
                         [](const ::testing::TestParamInfo<Datasheet>& info) {
                             std::string name = info.param.part;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Vishay, "1N4148, 1N914": VF at most 1 V at IF = 10 mA; IR at most 25 nA at VR = 20 V and
// 5 µA at 75 V. The diode's file goes to ngspice as it is: it is this program's own file.
TEST(PartsLibrary, TheDiodeConductsForwardAndBlocksReverse) {
    const Part* diode = FindPart("1N4148");
    ASSERT_NE(diode, nullptr);
    std::string n = "library diode\n" + diode->modelText + "\n";
    n += "IF 0 a 10m\nDF a 0 D1N4148\n";
    n += "VR20 k20 0 20\nDR20 0 k20 D1N4148\nVR75 k75 0 75\nDR75 0 k75 D1N4148\n";
    n += ".control\nop\nlet vf = v(a)\nlet ir20 = -i(vr20)\nlet ir75 = -i(vr75)\n";
    n += "print vf ir20 ir75\nquit\n.endc\n.end\n";
    std::map<std::string, double> v = RunAndRead(n);
    ASSERT_TRUE(v.count("vf") && v.count("ir20") && v.count("ir75"));
    EXPECT_GT(v["vf"], 0.5);
    EXPECT_LE(v["vf"], 1.0);
    // Reverse current flows from the cathode to the anode: into the source's positive end.
    EXPECT_GE(v["ir20"], 0);
    EXPECT_LE(v["ir20"], 25e-9);
    EXPECT_GE(v["ir75"], 0);
    EXPECT_LE(v["ir75"], 5e-6);
}

}  // namespace
}  // namespace quellarin::parts
