// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/circuit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "sim/numbers.h"
#include "sim/waveform.h"
#include "text/quantity_format.h"

namespace quellarin::sim {

namespace {

// The generic small-signal p-n-p transistor: saturation current and junction capacitances of a
// typical small-signal part.
constexpr double kGenericSaturationCurrent = 1e-14;
constexpr double kGenericEmitterCapacitance = 4.5e-12;
constexpr double kGenericCollectorCapacitance = 3.5e-12;

// ngspice's default GMIN is 1e-12 S across every junction. A base resistor of 1e12 Ω and more
// (the design allows 8.6e13 Ω) would then carry less current than GMIN leaks, and the run
// showed a circuit that does not exist. A millionth of R2's conductance leaves R2 in charge.
constexpr double kDefaultGmin = 1e-12;
constexpr double kGminShareOfBaseConductance = 1e-6;

// An absolute current tolerance far below every current of the circuit: with ngspice's default
// (1e-12 A) the tiny junction currents of a cut-off transistor held the time step to a few
// seconds whatever the period, and a 0.0001 Hz design needed 150,000 steps instead of 20,000.
constexpr double kCurrentTolerance = 1e-20;

// The transit time that ngspice can still follow within one run. Runs of the example designs with
// TF from 1e-5 to 1e-11 of the period gave the same frequency within 0.5 %: at that scale a faster
// transistor changes nothing. Far down the period, ngspice's smallest step (about 1e-12 of the
// largest) no longer resolves the edges: TF at 1e-10 of the period ended a 14 A, 1200 V design
// with "timestep too small" at 60 % of the run, 1e-9 ran through. 1e-8 keeps a margin.
constexpr double kShortestTransitTimeInPeriods = 1e-8;

// Periods that ngspice and a chart can sensibly span: from picoseconds to years.
constexpr double kShortestPeriod = 1e-12;
constexpr double kLongestPeriod = 1e8;

// Values in the netlist: nine significant digits tell any single-precision value apart.
std::string Value(double value) {
    return SpiceNumber(value, 9);
}

// Times in the plan to six significant digits: "0.004" reads better in a netlist than
// "0.00400000029", and the run does not care.
double Rounded(double value) {
    return ReadPlainNumber(SpiceNumber(value, 6)).value_or(value);
}

bool Positive(double value) {
    return std::isfinite(value) && value > 0;
}

double ModelTransitTime(const CircuitValues& values) {
    if (values.transistor)
        return ModelParameterValue(*values.transistor, "TF", 0);
    return 1 / (2 * std::numbers::pi * values.cutoffFrequency);
}

// SPICE's forward gain for a model that does not give BF.
constexpr double kSpiceDefaultForwardGain = 100;

// Whether the parameter is `name` (capital letters), written in any case.
bool IsParameter(const ModelParameter& parameter, std::string_view name) {
    return parameter.name.size() == name.size() &&
           std::equal(name.begin(), name.end(), parameter.name.begin(), [](char upper, char c) {
               return upper == std::toupper(static_cast<unsigned char>(c));
           });
}

// "+ " lines of parameters, about eighty characters each.
void AppendParameters(std::string& netlist, const std::vector<std::string>& parameters) {
    std::string line = "+ (";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (line.size() > 3 && line.size() + parameters[i].size() > 78) {
            netlist += line + "\n";
            line = "+ ";
        } else if (line.size() > 3) {
            line += ' ';
        }
        line += parameters[i];
    }
    netlist += line + ")\n";
}

}  // namespace

std::variant<SimulationPlan, std::string> PlanSimulation(const CircuitValues& values,
                                                         std::string_view decimalSeparator) {
    struct Named {
        double value;
        const char* name;
    };
    const Named quantities[] = {{values.supplyVoltage, "напряжение питания"},
                                {values.collectorResistance, "сопротивление R1 и R4"},
                                {values.baseResistance, "сопротивление R2 и R3"},
                                {values.capacitance, "ёмкость C1 и C2"},
                                {values.expectedPeriod, "ожидаемый период"}};
    for (const Named& quantity : quantities) {
        if (!Positive(quantity.value))
            return std::string("Моделирование невозможно: ") + quantity.name +
                   " — не положительное число.";
    }
    if (!values.transistor) {
        if (!Positive(values.gain))
            return std::string(
                "Моделирование невозможно: коэффициент h21э — не положительное "
                "число.");
        if (!Positive(values.cutoffFrequency))
            return std::string(
                "Моделирование невозможно: граничная частота транзисторов — не "
                "положительное число.");
    }
    if (values.spread) {
        const PartSpread& each = *values.spread;
        for (const double factor :
             {each.r1, each.r2, each.r3, each.r4, each.c1, each.c2, each.gain1, each.gain2}) {
            if (!Positive(factor))
                return std::string(
                    "Моделирование невозможно: разброс деталей — не положительное число.");
        }
    }
    if (values.plannedPeriods < 1)
        return std::string("Моделирование невозможно: не задано, сколько периодов моделировать.");
    if (values.expectedPeriod < kShortestPeriod || values.expectedPeriod > kLongestPeriod)
        return "Моделирование невозможно: ожидаемый период " +
               MessageNumber(values.expectedPeriod, decimalSeparator) +
               " с лежит вне пределов, в которых ngspice считает время (от 1e-12 до 1e+08 с).";

    SimulationPlan plan{};
    plan.stopTime = Rounded(values.plannedPeriods * values.expectedPeriod);
    plan.maxStep = Rounded(values.expectedPeriod / kStepsPerPeriod);
    const double largestBase =
        values.baseResistance *
        (values.spread ? std::max(values.spread->r2, values.spread->r3) : 1.0);
    plan.gmin = std::min(kDefaultGmin, kGminShareOfBaseConductance / largestBase);
    const double shortest = kShortestTransitTimeInPeriods * values.expectedPeriod;
    const double transitTime = ModelTransitTime(values);
    plan.transitTimeRaised = !(transitTime >= shortest);
    plan.transitTime = plan.transitTimeRaised ? shortest : transitTime;
    if (!std::isfinite(plan.transitTime))
        return std::string(
            "Моделирование невозможно: время пролёта TF транзистора — не "
            "конечное число.");
    return plan;
}

std::string BuildNetlist(const CircuitValues& values, const SimulationPlan& plan) {
    // The user's model is named here, not by its own name: ngspice refuses some names that a
    // file may well give (it takes "2N3906" but not "123", "_" or "КТ361").
    const std::string modelName = values.transistor ? "QUSER" : "QPNP";
    std::string n;
    n += "Quellarin: симметричный мультивибратор на двух p-n-p транзисторах\n";
    n += "* Схема главного окна: шина питания -Uип, резисторы R1-R4, конденсаторы C1 и C2,\n";
    n += "* транзисторы VT1 и VT2, эмиттеры на общем проводе. Выход Uвых - коллектор VT2.\n";
    n += "* Узлы: vee - шина -Uип; c1, c2 - коллекторы VT1 и VT2; b1, b2 - их базы;\n";
    n += "* 0 - общий провод.\n";
    n += "*\n";
    n += "* Питание: -Uип\n";
    n += "Vsupply vee 0 " + Value(-values.supplyVoltage) + "\n";
    const PartSpread each = values.spread.value_or(PartSpread{});
    if (values.spread) {
        n += "* Разброс деталей: у каждого резистора, конденсатора и транзистора своё значение\n";
        n += "* в пределах допуска.\n";
    }
    n += "* R1 и R4: от шины к коллекторам VT1 и VT2\n";
    n += "R1 vee c1 " + Value(values.collectorResistance * each.r1) + "\n";
    n += "R4 vee c2 " + Value(values.collectorResistance * each.r4) + "\n";
    n += "* R2 и R3: от шины к базам VT2 и VT1\n";
    n += "R2 vee b2 " + Value(values.baseResistance * each.r2) + "\n";
    n += "R3 vee b1 " + Value(values.baseResistance * each.r3) + "\n";
    n += "* C1: коллектор VT1 - база VT2; C2: коллектор VT2 - база VT1; плюс обкладки у базы\n";
    n += "C1 b2 c1 " + Value(values.capacitance * each.c1) + "\n";
    n += "C2 b1 c2 " + Value(values.capacitance * each.c2) + "\n";
    // With a spread each transistor has a model of its own, for its own gain.
    const std::string model1 = values.spread ? modelName + "_VT1" : modelName;
    const std::string model2 = values.spread ? modelName + "_VT2" : modelName;
    n += "* VT1 и VT2: коллектор, база, эмиттер\n";
    n += "QVT1 c1 b1 0 " + model1 + "\n";
    n += "QVT2 c2 b2 0 " + model2 + "\n";

    // The model's parameters, its forward gain multiplied by `gainFactor`.
    const auto parametersFor = [&values, &plan](double gainFactor) {
        std::vector<std::string> parameters;
        if (!values.transistor) {
            return std::vector<std::string>{
                "IS=" + Value(kGenericSaturationCurrent), "BF=" + Value(values.gain * gainFactor),
                "CJE=" + Value(kGenericEmitterCapacitance),
                "CJC=" + Value(kGenericCollectorCapacitance), "TF=" + Value(plan.transitTime)};
        }
        bool transitTimeGiven = false;
        bool gainGiven = false;
        for (const ModelParameter& parameter : values.transistor->parameters) {
            const bool isTransitTime = IsParameter(parameter, "TF");
            const bool isGain = IsParameter(parameter, "BF");
            transitTimeGiven = transitTimeGiven || isTransitTime;
            gainGiven = gainGiven || isGain;
            double value = parameter.value;
            if (isTransitTime && plan.transitTimeRaised)
                value = plan.transitTime;
            if (isGain)
                value *= gainFactor;
            parameters.push_back(parameter.name + "=" + SpiceNumber(value));
        }
        if (!gainGiven && gainFactor != 1)
            parameters.push_back("BF=" + SpiceNumber(kSpiceDefaultForwardGain * gainFactor));
        if (plan.transitTimeRaised && !transitTimeGiven)
            parameters.push_back("TF=" + SpiceNumber(plan.transitTime));
        return parameters;
    };
    if (values.transistor) {
        n += "* Транзистор пользователя «" + values.transistor->name + "», модель " + modelName +
             ": параметры\n";
        n += "* переписаны из его текста числами; h21э и граничная частота расчёта здесь не "
             "действуют.\n";
    } else {
        n += "* Обобщённый маломощный p-n-p транзистор: BF = h21э, время пролёта\n";
        n += "* TF = 1/(2*pi*fгр) при граничной частоте fгр = " + Value(values.cutoffFrequency) +
             " Гц. Без эффекта Эрли (VAF не задан):\n";
        n += "* усиление равно h21э при любом напряжении на коллекторе.\n";
    }
    if (plan.transitTimeRaised) {
        n += "* TF поднято до " + Value(plan.transitTime) +
             " с, одной стомиллионной доли периода: более быстрый\n";
        n += "* транзистор на этом масштабе времени ничего не меняет, а шаг ngspice его не "
             "разрешит.\n";
    }
    if (values.spread) {
        n += "* Усиление VT1 и VT2 - своё у каждого: BF умножено на " + SpiceNumber(each.gain1, 6) +
             " и " + SpiceNumber(each.gain2, 6) + ".\n";
        n += ".model " + model1 + " PNP\n";
        AppendParameters(n, parametersFor(each.gain1));
        n += ".model " + model2 + " PNP\n";
        AppendParameters(n, parametersFor(each.gain2));
    } else {
        n += ".model " + modelName + " PNP\n";
        AppendParameters(n, parametersFor(1));
    }

    n += "*\n";
    n += "* Пуск: питание включается в момент t = 0; C2 разряжен, а C1 заряжен до 0.1 В (плюс\n";
    n += "* у базы VT2). Этот малый перекос, как разброс деталей настоящей схемы, запускает\n";
    n += "* генерацию; без него симметричная схема может остаться в равновесии.\n";
    n += ".ic v(b2)=0.1\n";
    n += "* Время: ожидаемый период " + SpiceNumber(values.expectedPeriod, 4) +
         " с; моделируются " + std::to_string(values.plannedPeriods) + " периодов (" +
         Value(plan.stopTime) + " с), чтобы\n";
    n += "* схема успела войти в режим и осталось много целых периодов для измерений; шаг не\n";
    n += "* длиннее 1/" + std::to_string(kStepsPerPeriod) +
         " периода. Метод Гира не даёт ложных колебаний метода трапеций\n";
    n += "* на пологих участках; GMIN - не больше миллионной доли проводимости R2, ABSTOL так\n";
    n += "* мал, чтобы шаг не зависел от масштаба токов.\n";
    n += ".options method=gear gmin=" + Value(plan.gmin) + " abstol=" + Value(kCurrentTolerance) +
         "\n";
    n += ".tran " + Value(plan.maxStep) + " " + Value(plan.stopTime) + " 0 " + Value(plan.maxStep) +
         " uic\n";
    n += "*\n";
    std::string vectors;
    for (const TraceColumn& column : TraceColumns())
        vectors += " " + std::string(column.vector);
    n += "* Данные: время, напряжения v(c1) v(c2) v(b1) v(b2), токи коллекторов @qvt1[ic]\n";
    n += "* @qvt2[ic] и баз @qvt1[ib] @qvt2[ib] (ngspice считает ток втекающим в вывод, у p-n-p\n";
    n += "* транзистора они отрицательны) столбцами в " + std::string(kWaveformFileName) +
         "; save сохраняет только их.\n";
    n += "* quit завершает ngspice после записи; уберите его, чтобы продолжить работу в нём.\n";
    n += ".control\n";
    n += "set wr_singlescale\n";
    n += "set wr_vecnames\n";
    n += "set numdgt=15\n";
    n += "save" + vectors + "\n";
    n += "run\n";
    n += "wrdata " + std::string(kWaveformFileName) + vectors + "\n";
    n += "quit\n";
    n += ".endc\n";
    n += ".end\n";
    return n;
}

double JunctionCapacitance(const CircuitValues& values) {
    if (values.transistor)
        return ModelParameterValue(*values.transistor, "CJE", 0) +
               ModelParameterValue(*values.transistor, "CJC", 0);
    return kGenericEmitterCapacitance + kGenericCollectorCapacitance;
}

}  // namespace quellarin::sim
