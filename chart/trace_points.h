// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The points of a trace to draw and to read, decided without a widget. A run has up to a few
// hundred thousand points; a plot a thousand pixels wide shows no more than a few per pixel.
//
//   time, values, [from, to], buckets --Decimate--> at most four points a bucket, every peak kept
//   time, values, t --ValueAt--> the value at t on the straight line between its neighbours
//   time, values, [from, to] --ValueRange--> the lowest and the highest value there

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace quellarin {

struct TracePoints {
    std::vector<double> time;
    std::vector<double> values;
};

// The points of [from, to] cut down for drawing: the span is cut into `buckets` equal slices and
// each slice keeps its first and last point and its lowest and highest, in time order. Every
// edge and every peak survives; flat stretches shrink to a few points. A span with no more than
// four points a bucket keeps them all. The nearest point outside on either side is kept too, so
// that a line drawn through the points reaches both ends of the span. `time` increases.
TracePoints Decimate(std::span<const double> time, std::span<const double> values, double from,
                     double to, std::size_t buckets);

// The value at `t`, interpolated linearly between the points either side; nothing outside the
// trace's time.
std::optional<double> ValueAt(std::span<const double> time, std::span<const double> values,
                              double t);

struct ValueSpan {
    double low;
    double high;
};

// The lowest and highest value at the points within [from, to] and on the lines that cross its
// ends; nothing when the trace does not reach into it.
std::optional<ValueSpan> ValueRange(std::span<const double> time, std::span<const double> values,
                                    double from, double to);

}  // namespace quellarin
