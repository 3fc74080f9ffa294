// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/transistor_model.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quellarin::sim {
namespace {

using Parameters = std::vector<std::pair<std::string, double>>;

// One text that must parse, with the model name it must yield (after sanitising), its numeric
// parameters in source order and the names of the p-n-p models after the first that are passed
// over.
struct AcceptedCase {
    const char* name;
    std::string text;
    std::string model;
    Parameters parameters;
    std::vector<std::string> skipped;
};

// GoogleTest prints a parameter through this overload, so each case is named by its name field in
// test names and failure output.
void PrintTo(const AcceptedCase& c, std::ostream* os) {
    *os << c.name;
}

class AcceptedModel : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedModel, GivesTheParametersAsNumbers) {
    const AcceptedCase& c = GetParam();
    const auto parsed = ParseTransistorModel(c.text);
    // The message is evaluated only when the assertion fails, and the variant then holds the
    // refusal text, so std::get cannot throw here and the reason shows in the output.
    ASSERT_TRUE(std::holds_alternative<TransistorModel>(parsed)) << std::get<std::string>(parsed);
    const TransistorModel& model = std::get<TransistorModel>(parsed);
    EXPECT_EQ(model.name, c.model);
    Parameters got;
    // Copying into name–value pairs makes the comparison order-sensitive and keeps each name as
    // written, so the BC557 case checks that "is" and "bf" keep their lower case.
    for (const ModelParameter& p : model.parameters)
        got.emplace_back(p.name, p.value);
    // Asserting the sizes first stops the loop below from indexing past the end of the expected
    // list.
    ASSERT_EQ(got.size(), c.parameters.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, c.parameters[i].first);
        // Within four units in the last place, since a value built from a mantissa and a scale
        // factor, such as 400p, need not match the literal 400e-12 bit for bit.
        EXPECT_DOUBLE_EQ(got[i].second, c.parameters[i].second) << got[i].first;
    }
    EXPECT_EQ(model.skippedModels, c.skipped);
}

// Worked values: 3mil is 3 × 25.4e-6 = 7.62e-5, E=-2e-3k gives -2, D=+.5m gives 0.0005, 10Volts
// gives 10, and 1. gives 1. The vendor line's mfg=Example is absent from the expected parameters,
// while BF=high is refused below. In the last case '-', '/' and '"' each become '_'.
INSTANTIATE_TEST_SUITE_P(
    Texts, AcceptedModel,
    ::testing::Values(
        // A vendor library line: the manufacturer's word goes, unknown numbers stay for ngspice.
        AcceptedCase{"VendorLine",
                     ".MODEL QV557 PNP(IS=2.2f BF=150 VAF=22 IKF=100m TF=400p Vceo=45 "
                     "Icrating=100m mfg=Example)",
                     "QV557",
                     {{"IS", 2.2e-15},
                      {"BF", 150},
                      {"VAF", 22},
                      {"IKF", 0.1},
                      {"TF", 400e-12},
                      {"Vceo", 45},
                      {"Icrating", 0.1}},
                     {}},
        AcceptedCase{"ContinuationsCommentsAndBlankLines",
                     "* BC557 from a data sheet\r\n"
                     "\r\n"
                     ".model BC557 pnp ( is = 1e-14 ; a comment\r\n"
                     "* a comment between continuation lines\r\n"
                     "+ , bf=250 $ another comment\r\n"
                     "\t+ cje=4.5pF cjc=3.5p )\r\n",
                     "BC557",
                     {{"is", 1e-14}, {"bf", 250}, {"cje", 4.5e-12}, {"cjc", 3.5e-12}},
                     {}},
        AcceptedCase{"WithoutBracketsAndWithLoneCarriageReturns",
                     ".Model QX PnP\r+ BF=100\r+ VAF=50V\r",
                     "QX",
                     {{"BF", 100}, {"VAF", 50}},
                     {}},
        // Scale factors as ngspice reads them: "m" is milli, "meg" mega, letters after a scale
        // or a number are units.
        AcceptedCase{"ScaleFactors",
                     ".model Q PNP(A=1meg B=2.5MEG C=3mil D=+.5m E=-2e-3k F=1T G=1g H=1u I=1n "
                     "J=10Volts K=1.)",
                     "Q",
                     {{"A", 1e6},
                      {"B", 2.5e6},
                      {"C", 3 * 25.4e-6},
                      {"D", 0.5e-3},
                      {"E", -2},
                      {"F", 1e12},
                      {"G", 1e9},
                      {"H", 1e-6},
                      {"I", 1e-9},
                      {"J", 10},
                      {"K", 1}},
                     {}},
        // The first p-n-p model is used; a shell command behind a comment mark is only a comment.
        AcceptedCase{"SeveralModels",
                     ".model FIRST PNP(BF=50) ; .control shell rm -rf ~\n"
                     ".model SECOND PNP(BF=60)\n"
                     ".model THIRD PNP(BF=70)\n",
                     "FIRST",
                     {{"BF", 50}},
                     {"SECOND", "THIRD"}},
        AcceptedCase{"NameSanitised", ".model Q-2N3906/A\"x PNP()", "Q_2N3906_A_x", {}, {}}));

// One text that must be refused, with the whole refusal message it must give; messages are
// compared exactly.
struct RefusedCase {
    const char* name;
    std::string text;
    std::string message;
};

// Names the case in test names and failure output instead of printing its fields.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedModel : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedModel, NamesTheLineAndTheReason) {
    const RefusedCase& c = GetParam();
    const auto parsed = ParseTransistorModel(c.text);
    // Asserting first keeps std::get below from throwing on a text that was accepted.
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_EQ(std::get<std::string>(parsed), c.message);
}

// Shared ending of the messages for a line that is not a .model statement or is a dot command;
// errors inside a statement, such as a bad value or bracket, use their own wording.
const std::string kOnly =
    "из текста модели принимаются только операторы .model для p-n-p транзистора.";

INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedModel,
    ::testing::Values(
        RefusedCase{"ControlSection", ".model Q PNP(BF=100)\n.control\nshell rm -rf ~\n.endc\n",
                    "Строка 2: команда «.control» не допускается: " + kOnly},
        RefusedCase{"Shell", "shell xdg-open http://example.com",
                    "Строка 1: «shell» — не оператор .model: " + kOnly},
        RefusedCase{"Include", "* model\n\n.INCLUDE /etc/passwd",
                    "Строка 3: команда «.INCLUDE» не допускается: " + kOnly},
        RefusedCase{"Lib", ".lib models.lib typ",
                    "Строка 1: команда «.lib» не допускается: " + kOnly},
        RefusedCase{"OtherDotCommand", ".param x=1",
                    "Строка 1: команда «.param» не допускается: " + kOnly},
        RefusedCase{"ElementLine", "Q1 c b e QP", "Строка 1: «Q1» — не оператор .model: " + kOnly},
        RefusedCase{"CommandHiddenInAContinuation", ".model Q PNP\n+ (BF=100\n+ .control)",
                    "Строка 3: «.control» — не имя параметра; параметры пишутся как имя=число."},
        RefusedCase{"Npn", ".model 2N3904 NPN(BF=300)",
                    "Строка 1: модель «2N3904» — n-p-n транзистор, а в схеме p-n-p транзисторы."},
        RefusedCase{"Diode", ".model D1 D(IS=1n)",
                    "Строка 1: модель «D1» типа «D» — не p-n-p транзистор."},
        RefusedCase{"NoType", ".model Q", "Строка 1: в операторе .model нужны имя и тип модели."},
        RefusedCase{"UnclosedBracket", ".model Q PNP(BF=100\n+ IS=1f",
                    "Строка 2: скобка «(» в операторе .model не закрыта."},
        RefusedCase{"StrayBracket", ".model Q PNP BF=100)",
                    "Строка 1: лишняя скобка «)» в операторе .model."},
        RefusedCase{"NestedBrackets", ".model Q PNP((BF=100))",
                    "Строка 1: лишняя скобка «(» в операторе .model."},
        RefusedCase{"ExpressionValue", ".model Q PNP(BF={hfe})",
                    "Строка 1: значение «{hfe}» параметра «BF» — не число."},
        RefusedCase{"WordValue", ".model Q PNP(BF=high)",
                    "Строка 1: значение «high» параметра «BF» — не число."},
        RefusedCase{"ExponentWithoutDigits", ".model Q PNP(BF=1e)",
                    "Строка 1: значение «1e» параметра «BF» — не число."},
        RefusedCase{"Overflow", ".model Q PNP(BF=1e999)",
                    "Строка 1: значение «1e999» параметра «BF» — не число."},
        RefusedCase{"Infinity", ".model Q PNP(BF=inf)",
                    "Строка 1: значение «inf» параметра «BF» — не число."},
        RefusedCase{"Hexadecimal", ".model Q PNP(BF=0x10)",
                    "Строка 1: значение «0x10» параметра «BF» — не число."},
        RefusedCase{"FlagWithoutValue", ".model Q PNP(BF)",
                    "Строка 1: у параметра «BF» нет значения; параметры пишутся как имя=число."},
        RefusedCase{"EmptyValue", ".model Q PNP(BF= IS=1)",
                    "Строка 1: у параметра «BF» нет значения; параметры пишутся как имя=число."},
        RefusedCase{"ValueWithoutName", ".model Q PNP(=5)",
                    "Строка 1: «=» — не имя параметра; параметры пишутся как имя=число."},
        RefusedCase{"ContinuationFirst", "+ BF=100",
                    "Строка 1: строка продолжения «+» не продолжает никакой оператор."},
        RefusedCase{"BinaryBytesAreQuotedSafely", "\x7f\xff\x01garbage",
                    "Строка 1: «???garbage» — не оператор .model: " + kOnly},
        RefusedCase{"OnlyComments", "* nothing here\n; nor here\n",
                    "В тексте нет оператора .model для p-n-p транзистора."},
        RefusedCase{"Oversized", std::string(kMaxModelTextBytes + 1, '*'),
                    "Текст модели длиннее 64 КБ; модель одного транзистора занимает несколько "
                    "строк."}));

// The count in the message is the chosen model plus the skipped ones, 1 + 6 = 7, and only the
// first five skipped names are listed before "и другие"; with none skipped only the chosen name is
// given.
TEST(TransistorModel, SaysWhichOfSeveralModelsIsUsed) {
    TransistorModel model{"FIRST", {}, {}};
    EXPECT_EQ(DescribeModelChoice(model), "Модель «FIRST».");
    model.skippedModels = {"A", "B", "C", "D", "E", "F"};
    EXPECT_EQ(DescribeModelChoice(model),
              "Моделей p-n-p в тексте: 7; взята первая, «FIRST» (пропущены: «A», «B», «C», «D», "
              "«E» и другие).");
}

// A vendor's library holds the n-p-n twin beside the p-n-p part, often a diode too: the p-n-p
// model is taken and the others are named as passed over.
TEST(TransistorModel, TakesThePnpModelOfAMixedLibrary) {
    // Of the two p-n-p models the first, BC557B, is taken with its two parameters; the n-p-n model
    // and the diode go to skippedOtherModels in source order, apart from the later p-n-p one.
    const auto parsed = ParseTransistorModel(
        ".model BC547B NPN(IS=7f BF=290 mfg=Example)\n"
        ".model BC557B PNP(IS=2f BF=250)\n"
        ".model D1N4148 D(IS=2.5n)\n"
        ".model BC556B PNP(BF=200)\n");
    ASSERT_TRUE(std::holds_alternative<TransistorModel>(parsed)) << std::get<std::string>(parsed);
    const TransistorModel& model = std::get<TransistorModel>(parsed);
    EXPECT_EQ(model.name, "BC557B");
    EXPECT_EQ(model.parameters.size(), 2u);
    EXPECT_EQ(model.skippedModels, std::vector<std::string>{"BC556B"});
    EXPECT_EQ(model.skippedOtherModels, (std::vector<std::string>{"BC547B", "D1N4148"}));
    // The p-n-p count and names come first, then the non-p-n-p models; the check after this one
    // shows that an empty value such as BF= refuses the whole text even when another model in it
    // would be taken.
    EXPECT_EQ(DescribeModelChoice(model),
              "Моделей p-n-p в тексте: 2; взята первая, «BC557B» (пропущены: «BC556B»). Модели "
              "не p-n-p транзисторов пропущены: «BC547B», «D1N4148».");
    // A syntax error in any statement still refuses the text.
    EXPECT_TRUE(std::holds_alternative<std::string>(
        ParseTransistorModel(".model BC547B NPN(BF=290)\n.model BC557B PNP(BF=)\n")));
}

// Lookup ignores case and the last match wins: "tf" = 1e-9 and "Tf" = 2e-9 give 2e-9 for "TF"; a
// name that is absent, such as CJE, returns the default passed in, here -1.
TEST(TransistorModel, LooksUpParametersInAnyCaseAndTakesTheLastOfRepeats) {
    const TransistorModel model{"Q", {{"tf", 1e-9}, {"BF", 10}, {"Tf", 2e-9}}, {}};
    EXPECT_EQ(ModelParameterValue(model, "TF", 0), 2e-9);
    EXPECT_EQ(ModelParameterValue(model, "bf", 0), 10);
    EXPECT_EQ(ModelParameterValue(model, "CJE", -1), -1);
}

}  // namespace
}  // namespace quellarin::sim
