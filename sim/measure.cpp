// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/measure.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "text/quantity_format.h"

namespace quellarin::sim {

namespace {

constexpr double kLowerBand = 0.3;
constexpr double kUpperBand = 0.7;
constexpr double kEdgeLevel = 0.5;
constexpr double kRiseFrom = 0.1;
constexpr double kRiseTo = 0.9;
constexpr double kProgress = 0.005;
constexpr double kStall = 0.05;

// The hysteresis bands and the edge level, from the output's lowest and highest voltage.
struct Bands {
    double lower;
    double middle;
    double upper;
};

Bands BandsOf(double low, double high) {
    const double span = high - low;
    return {low + kLowerBand * span, low + kEdgeLevel * span, low + kUpperBand * span};
}

struct Edge {
    double time;        // s, the last crossing of the 50 % level before the edge counted
    bool rising;        // towards 0 V
    std::size_t after;  // the first point beyond the 50 % level
};

// The time at which the straight line between points i and i + 1 crosses `level`.
double Crossing(const std::vector<double>& t, const std::vector<double>& v, std::size_t i,
                double level) {
    const double dv = v[i + 1] - v[i];
    if (dv == 0)
        return t[i];
    return t[i] + (level - v[i]) * (t[i + 1] - t[i]) / dv;
}

std::vector<Edge> FindEdges(const std::vector<double>& t, const std::vector<double>& v,
                            const Bands& bands) {
    const double lowerBand = bands.lower;
    const double upperBand = bands.upper;
    const double middle = bands.middle;
    enum class State { Unknown, Low, High } state = State::Unknown;
    std::size_t entered = 0;  // where the output entered its present band
    std::vector<Edge> edges;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const bool inLow = v[i] <= lowerBand;
        const bool inHigh = v[i] >= upperBand;
        if (!inLow && !inHigh)
            continue;
        const State now = inLow ? State::Low : State::High;
        if (now == state)
            continue;
        if (state != State::Unknown) {
            // The last crossing of the middle between leaving one band and reaching the other.
            std::size_t j = i - 1;
            const bool rising = now == State::High;
            while (j > entered && (rising ? !(v[j] < middle && v[j + 1] >= middle)
                                          : !(v[j] > middle && v[j + 1] <= middle)))
                --j;
            edges.push_back({Crossing(t, v, j, middle), rising, j + 1});
        }
        state = now;
        entered = i;
    }
    return edges;
}

// The output's edge for each switch of the pair: its crossing of its middle in the same
// direction nearest to the switch, looking no further than the switches either side; the
// switch's own time where the output does not cross there.
std::vector<Edge> OutputEdges(const std::vector<double>& t, const std::vector<double>& v,
                              double middle, const std::vector<Edge>& switches) {
    std::vector<Edge> edges;
    for (std::size_t k = 0; k < switches.size(); ++k) {
        const Edge& s = switches[k];
        const std::size_t from = k > 0 ? switches[k - 1].after : 0;
        const std::size_t to = k + 1 < switches.size() ? switches[k + 1].after : v.size();
        Edge nearest = s;
        double distance = HUGE_VAL;
        for (std::size_t i = from; i + 1 < to; ++i) {
            const bool crosses = s.rising ? v[i] < middle && v[i + 1] >= middle
                                          : v[i] > middle && v[i + 1] <= middle;
            if (!crosses)
                continue;
            const double time = Crossing(t, v, i, middle);
            if (std::fabs(time - s.time) < distance) {
                distance = std::fabs(time - s.time);
                nearest = {time, s.rising, i + 1};
            }
        }
        edges.push_back(nearest);
    }
    return edges;
}

// The 10 %–90 % time of one edge, between its own levels: where it leaves the level before it and
// where it arrives. The output does not sit flat between edges (a collector at the edge of
// saturation sinks and creeps back during its pulse), so the levels of the whole waveform would
// stretch an edge over part of a plateau. The edge starts where, walking back from its middle
// past the hysteresis band, the output stops moving by kProgress of the swing within kStall of
// the time since the edge before; it ends at the furthest level it reaches before the next edge.
// Chatter between the bands is part of the edge. Nothing when the edge has no extent.
std::optional<double> EdgeDuration(const std::vector<double>& t, const std::vector<double>& v,
                                   const Edge& edge, std::size_t before, std::size_t beyond,
                                   const Bands& bands, double swing) {
    // Values measured along the edge's direction: larger is further on.
    const double sign = edge.rising ? 1 : -1;
    const auto along = [&](std::size_t i) { return sign * v[i]; };
    const double startBand = edge.rising ? bands.lower : -bands.upper;

    std::size_t j = edge.after - 1;
    while (j > before && along(j) > startBand)
        --j;
    double start = along(j);
    double checkpoint = start;
    double checkpointTime = t[j];
    const double progress = kProgress * swing;
    const double stall = kStall * (t[edge.after] - t[before]);
    while (j > before && checkpointTime - t[j - 1] <= stall) {
        --j;
        start = std::min(start, along(j));
        if (along(j) < checkpoint - progress) {
            checkpoint = along(j);
            checkpointTime = t[j];
        }
    }
    double end = along(edge.after);
    for (std::size_t k = edge.after + 1; k < beyond; ++k)
        end = std::max(end, along(k));
    if (!(end > start))
        return std::nullopt;

    const double from = start + kRiseFrom * (end - start);
    const double to = start + kRiseTo * (end - start);
    j = edge.after - 1;
    while (j > before && along(j) > from)
        --j;
    std::size_t k = edge.after;
    while (k + 1 < beyond && along(k) < to)
        ++k;
    if (along(j) > from || along(k) < to)
        return std::nullopt;
    return Crossing(t, v, k - 1, sign * to) - Crossing(t, v, j, sign * from);
}

std::optional<double> Mean(const std::vector<double>& values) {
    if (values.empty())
        return std::nullopt;
    double sum = 0;
    for (const double value : values)
        sum += value;
    return sum / static_cast<double>(values.size());
}

}  // namespace

std::variant<OutputMeasurements, std::string> MeasureOutput(const Waveform& waveform,
                                                            double supplyVoltage,
                                                            std::string_view decimalSeparator) {
    const std::vector<double>& t = waveform.time;
    const std::vector<double>& v = waveform.collector2;
    if (waveform.size() < kFewestWaveformPoints)
        return std::string("Точек моделирования слишком мало для измерений.");

    // The levels come from the second half of the run, when the start-up is over.
    const double halfway = (t.front() + t.back()) / 2;
    const auto secondHalf = std::lower_bound(t.begin(), t.end(), halfway) - t.begin();
    const auto [lowest, highest] = std::minmax_element(v.begin() + secondHalf, v.end());
    if (*highest - *lowest < kSmallestSwingShare * supplyVoltage)
        return "Выход не переключается: после пуска он стоит около " +
               MessageNumber((*highest + *lowest) / 2, decimalSeparator) + " В (размах " +
               MessageNumber(*highest - *lowest, decimalSeparator) + " В). Схема не генерирует.";

    // The pair switches when the collectors trade places. Their difference swings from -Uип to
    // +Uип, and no dip of one collector alone carries it across both bands: at the edge of
    // saturation a conducting collector can sink by three quarters of the swing for a moment
    // (a gain of 50,000 at 1200 V does) and would count as two more edges on the output alone.
    std::vector<double> difference(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        difference[i] = v[i] - waveform.collector1[i];
    const auto [lowestDifference, highestDifference] =
        std::minmax_element(difference.begin() + secondHalf, difference.end());
    const std::vector<Edge> switches =
        FindEdges(t, difference, BandsOf(*lowestDifference, *highestDifference));

    const Bands bands = BandsOf(*lowest, *highest);
    const std::vector<Edge> edges = OutputEdges(t, v, bands.middle, switches);
    std::vector<std::size_t> rises;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (edges[i].rising)
            rises.push_back(i);
    }
    const std::size_t needed = kStartupPeriods + kFewestMeasuredPeriods + 1;
    if (rises.size() < needed)
        return "За время моделирования (" + MessageTime(t.back(), decimalSeparator) +
               ") выход включился только " + std::to_string(rises.size()) +
               " раз, а для измерения нужно " + std::to_string(needed) +
               ": схема генерирует намного медленнее ожидаемого или колебания затухают.";

    const Edge& first = edges[rises[kStartupPeriods]];
    const Edge& last = edges[rises.back()];
    OutputMeasurements m{};
    m.periods = static_cast<int>(rises.size() - 1 - kStartupPeriods);
    m.from = first.time;
    m.to = last.time;
    m.period = (last.time - first.time) / m.periods;
    m.frequency = 1 / m.period;

    const std::size_t firstEdge = rises[kStartupPeriods];
    const std::size_t lastEdge = rises.back();
    double highTime = 0;
    for (std::size_t i = firstEdge; i < lastEdge; i += 2)
        highTime += edges[i + 1].time - edges[i].time;  // edges alternate: a rise, then a fall
    m.dutyCycle = highTime / (last.time - first.time);

    const auto window = [&](const std::vector<double>& trace) {
        return std::minmax_element(trace.begin() + static_cast<std::ptrdiff_t>(first.after),
                                   trace.begin() + static_cast<std::ptrdiff_t>(last.after));
    };
    const auto [low, high] = window(v);
    m.lowLevel = *low;
    m.highLevel = *high;
    m.swing = m.highLevel - m.lowLevel;
    m.maxBaseVoltage = std::max(*window(waveform.base1).second, *window(waveform.base2).second);

    std::vector<double> rises10to90;
    std::vector<double> falls90to10;
    for (std::size_t i = firstEdge; i < lastEdge; ++i) {
        const Edge& edge = edges[i];
        const std::size_t before = i > 0 ? edges[i - 1].after : 0;
        const std::size_t beyond = edges[i + 1].after;
        const auto duration = EdgeDuration(t, v, edge, before, beyond, bands, m.swing);
        if (duration)
            (edge.rising ? rises10to90 : falls90to10).push_back(*duration);
    }
    m.riseTime = Mean(rises10to90);
    m.fallTime = Mean(falls90to10);
    return m;
}

}  // namespace quellarin::sim
