// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/simulation_text.h"

#include "text/number_text.h"
#include "text/quantity_format.h"

#include <array>
#include <cmath>

namespace quellarin {

const std::string_view kSimulationTitle = "Моделирование в ngspice";
const std::string_view kPredictedTitle = "Расчёт проверки";
const std::string_view kSimulatedTitle = "Моделирование";

namespace {

using Separator = std::string_view;

const std::string kNone = "—";

// A voltage that may be negative or zero: "−0,543 В", "0 В".
std::string Voltage(double volts, Separator separator) {
    if (volts == 0)
        return "0 В";
    const std::string magnitude = FormatQuantity(std::fabs(volts), Unit::Volt, separator);
    return volts < 0 ? std::string(kMinusSign) + magnitude : magnitude;
}

// The simulated value and how far it lies from the prediction: "6,93 кГц (+48,8 %)".
std::string WithDeviation(const std::string& text, double simulated, double predicted,
                          Separator separator) {
    return text + " (" + FormatPercent((simulated / predicted - 1.0) * 100.0, separator) + ")";
}

const sim::OutputMeasurements* Measured(const CheckSimulation& s) {
    return s.result.measurements ? &*s.result.measurements : nullptr;
}

// The check's formula gives nothing for a transistor without gain.
bool Predicted(const CheckSimulation& s) {
    return s.refusal.empty();
}

std::string PredictedFrequency(const CheckSimulation& s, Separator separator) {
    if (!Predicted(s))
        return kNone;
    return FormatQuantity(s.predicted.outputHz, Unit::Hertz, separator);
}

std::string SimulatedFrequency(const CheckSimulation& s, Separator separator) {
    const auto* m = Measured(s);
    return m == nullptr ? kNone
                        : WithDeviation(FormatQuantity(m->frequency, Unit::Hertz, separator),
                                        m->frequency, s.predicted.outputHz, separator);
}

std::string PredictedPeriod(const CheckSimulation& s, Separator separator) {
    if (!Predicted(s))
        return kNone;
    return FormatQuantity(2.0 * s.predicted.halfPeriodS, Unit::Second, separator);
}

std::string SimulatedPeriod(const CheckSimulation& s, Separator separator) {
    const auto* m = Measured(s);
    return m == nullptr ? kNone : FormatQuantity(m->period, Unit::Second, separator);
}

// Both halves of a symmetric circuit last as long.
std::string PredictedDuty(const CheckSimulation& s, Separator) {
    return Predicted(s) ? "50 %" : kNone;
}

std::string SimulatedDuty(const CheckSimulation& s, Separator separator) {
    const auto* m = Measured(s);
    return m == nullptr ? kNone : FormatNumber(100.0 * m->dutyCycle, 3, separator) + " %";
}

std::string NotPredicted(const CheckSimulation&, Separator) {
    return kNone;
}

std::string SimulatedRise(const CheckSimulation& s, Separator separator) {
    const auto* m = Measured(s);
    return m == nullptr || !m->riseTime ? kNone
                                        : FormatQuantity(*m->riseTime, Unit::Second, separator);
}

std::string PredictedFall(const CheckSimulation& s, Separator separator) {
    if (!Predicted(s))
        return kNone;
    return FormatQuantity(s.predictedFallS, Unit::Second, separator);
}

std::string SimulatedFall(const CheckSimulation& s, Separator separator) {
    const auto* m = Measured(s);
    return m == nullptr || !m->fallTime ? kNone
                                        : FormatQuantity(*m->fallTime, Unit::Second, separator);
}

std::string PredictedSwing(const CheckSimulation& s, Separator separator) {
    if (!Predicted(s))
        return kNone;
    return FormatQuantity(s.predicted.swingV, Unit::Volt, separator);
}

std::string SimulatedSwing(const CheckSimulation& s, Separator separator) {
    const auto* m = Measured(s);
    if (m == nullptr)
        return kNone;
    return FormatQuantity(m->swing, Unit::Volt, separator) + ", от " +
           Voltage(m->lowLevel, separator) + " до " + Voltage(m->highLevel, separator);
}

std::string PredictedBaseVoltage(const CheckSimulation& s, Separator separator) {
    if (!Predicted(s))
        return kNone;
    return Voltage(s.predicted.reverseBaseEmitterV, separator);
}

std::string SimulatedBaseVoltage(const CheckSimulation& s, Separator separator) {
    const auto* m = Measured(s);
    return m == nullptr ? kNone : Voltage(m->maxBaseVoltage, separator);
}

const std::array<ComparisonRow, 7> kRows = {{
    {"Частота на выходе", PredictedFrequency, SimulatedFrequency},
    {"Период", PredictedPeriod, SimulatedPeriod},
    {"Коэффициент заполнения (доля периода у 0 В)", PredictedDuty, SimulatedDuty},
    {"Фронт: включение VT2, 10–90 %", NotPredicted, SimulatedRise},
    {"Спад: перезаряд С2 через R4, 10–90 %", PredictedFall, SimulatedFall},
    {"Размах напряжения на выходе", PredictedSwing, SimulatedSwing},
    {"Наибольшее напряжение база–эмиттер закрытого транзистора", PredictedBaseVoltage,
     SimulatedBaseVoltage},
}};

std::string PartsText(const DesignCheck& check, SimulatedParts parts, Separator separator) {
    if (parts == SimulatedParts::Ideal) {
        return "Идеальные значения: R1 и R4 " +
               FormatQuantity(check.r1.ideal, Unit::Ohm, separator, 4) + ", R2 и R3 " +
               FormatQuantity(check.r2.ideal, Unit::Ohm, separator, 4) + ", С1 и С2 " +
               FormatQuantity(check.c.ideal, Unit::Farad, separator, 3);
    }
    return "Стандартные номиналы: R1 и R4 " +
           FormatStandardValue(check.r1.value.mantissa, check.r1.value.exponent, Unit::Ohm,
                               separator) +
           ", R2 и R3 " +
           FormatStandardValue(check.r2.value.mantissa, check.r2.value.exponent, Unit::Ohm,
                               separator) +
           ", С1 и С2 " +
           FormatStandardValue(check.c.value.mantissa, check.c.value.exponent, Unit::Farad,
                               separator);
}

}  // namespace

std::string DescribeSimulatedCircuit(const DesignCheck& check, const CheckSimulation& simulation,
                                     std::string_view separator) {
    std::string text = PartsText(check, simulation.choice.parts, separator) + "; ";
    if (simulation.choice.transistor) {
        const sim::TransistorModel& model = *simulation.choice.transistor;
        text += "транзистор пользователя «" + model.name +
                "», BF = " + FormatNumber(simulation.gain, 4, separator);
    } else {
        const double cutoff = simulation.circuit.cutoffFrequency;
        text +=
            "обобщённый p-n-p транзистор, h21э = " + FormatShortest(check.inputs.Gain, separator) +
            ", граничная частота " + FormatQuantity(cutoff, Unit::Hertz, separator) +
            (simulation.choice.cutoffHz ? std::string() : " (нужная по расчёту)");
    }
    return text + ".";
}

std::string SimulationCaption(const DesignCheck& check, const CheckSimulation& simulation,
                              std::string_view separator) {
    const DesignInputs& inputs = check.inputs;
    return "Мультивибратор: h21э = " + FormatShortest(inputs.Gain, separator) +
           ", Iк = " + FormatShortest(inputs.CollectorCurrent, separator) +
           " мА, Uвых = " + FormatShortest(inputs.OutputVoltage, separator) +
           " В, f = " + FormatShortest(inputs.PulseFrequency, separator) + " кГц. " +
           DescribeSimulatedCircuit(check, simulation, separator);
}

std::string DescribeSimulationOutcome(const CheckSimulation& simulation,
                                      std::string_view separator) {
    const sim::SimulationResult& result = simulation.result;
    if (!result.measurements)
        return result.message;
    return "Измерено целых периодов: " + std::to_string(result.measurements->periods) + " (после " +
           std::to_string(sim::kStartupPeriods) + " периодов пуска); ngspice работал " +
           MessageTime(result.elapsedSeconds, separator) + ".";
}

std::span<const ComparisonRow> ComparisonRows() {
    return kRows;
}

std::string SimulationText(const DesignCheck& check, const CheckSimulation& simulation,
                           std::string_view separator) {
    std::string text = "\n" + std::string(kSimulationTitle) + "\n";
    text += DescribeSimulatedCircuit(check, simulation, separator) + "\n";
    text += DescribeSimulationOutcome(simulation, separator) + "\n";
    for (const ComparisonRow& row : kRows) {
        text += std::string(row.caption) + ": " + row.simulated(simulation, separator) + " (" +
                std::string(kPredictedTitle) + ": " + row.predicted(simulation, separator) + ")\n";
    }
    return text;
}

}  // namespace quellarin
