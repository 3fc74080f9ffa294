// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/trace_points.h"
#include "chart/view_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quellarin {
namespace {

// A square wave of period 1 s sampled every 0.1 ms, rising over 1 ms at 0.25 s + k from -9 V to
// 0 V, falling at 0.75 s + k, with one sample-wide spike to 8.5 V at 7.5 s.
constexpr double kDt = 1e-4;
constexpr double kRamp = 1e-3;

struct Trace {
    std::vector<double> time;
    std::vector<double> values;
};

Trace Square(int periods) {
    Trace trace;
    for (int i = 0; i * kDt <= periods; ++i) {
        const double t = i * kDt;
        const double phase = std::fmod(t, 1.0);
        double v = -9;
        if (phase >= 0.25 && phase < 0.75)
            v = std::min(0.0, -9 + 9 * (phase - 0.25) / kRamp);
        if (std::abs(t - 7.5) < kDt / 2)
            v = 8.5;
        trace.time.push_back(t);
        trace.values.push_back(v);
    }
    return trace;
}

TEST(Decimate, KeepsEveryEdgeAndPeakInAFewPointsAPixel) {
    const Trace trace = Square(10);
    const TracePoints points = Decimate(trace.time, trace.values, 2.0, 9.5, 500);
    EXPECT_LE(points.time.size(), 4u * 500 + 2);
    EXPECT_GT(points.time.size(), 500u);
    EXPECT_EQ(points.time.size(), points.values.size());
    EXPECT_TRUE(std::is_sorted(points.time.begin(), points.time.end()));
    EXPECT_EQ(std::adjacent_find(points.time.begin(), points.time.end()), points.time.end());
    // The line reaches both ends: a point on or beyond each.
    EXPECT_LE(points.time.front(), 2.0);
    EXPECT_GE(points.time.back(), 9.5);
    EXPECT_NEAR(points.time.front(), 2.0, kDt * 1.01);
    EXPECT_NEAR(points.time.back(), 9.5, kDt * 1.01);
    EXPECT_EQ(*std::max_element(points.values.begin(), points.values.end()), 8.5);
    // Each rise stays within one bucket (a pixel of the plot): the points either side of its top
    // lie no further apart.
    const double bucket = (9.5 - 2.0) / 500;
    for (int k = 2; k <= 9; ++k) {
        const double rise = 0.25 + k;
        const auto after = std::lower_bound(points.time.begin(), points.time.end(), rise + kRamp);
        ASSERT_NE(after, points.time.begin());
        EXPECT_LE(*after - *(after - 1), bucket * (1 + 1e-9)) << rise;
        EXPECT_EQ(points.values[static_cast<std::size_t>(after - points.time.begin())], 0) << rise;
    }
}

TEST(Decimate, AShortSpanKeepsAllItsPoints) {
    const Trace trace = Square(10);
    const TracePoints points = Decimate(trace.time, trace.values, 1.0, 1.1, 500);
    // 1001 points inside and a neighbour either side.
    EXPECT_EQ(points.time.size(), 1003u);
    EXPECT_EQ(points.values.size(), 1003u);
    // Beyond the trace only its nearest end stays, as the neighbour.
    EXPECT_EQ(Decimate(trace.time, trace.values, 20, 30, 500).time, std::vector<double>{10});
    EXPECT_EQ(Decimate(trace.time, trace.values, -30, -20, 500).time, std::vector<double>{0});
}

TEST(ValueAt, InterpolatesBetweenTheNeighbours) {
    const std::vector<double> time = {0, 1, 3};
    const std::vector<double> values = {2, 4, -4};
    EXPECT_EQ(ValueAt(time, values, 0), 2);
    EXPECT_EQ(ValueAt(time, values, 0.25), 2.5);
    EXPECT_EQ(ValueAt(time, values, 1), 4);
    EXPECT_EQ(ValueAt(time, values, 2.5), -2);
    EXPECT_EQ(ValueAt(time, values, 3), -4);
    EXPECT_FALSE(ValueAt(time, values, -0.1));
    EXPECT_FALSE(ValueAt(time, values, 3.1));

    // The range includes where the lines cross the span's ends.
    const std::optional<ValueSpan> range = ValueRange(time, values, 0.25, 2.5);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->low, -2);
    EXPECT_EQ(range->high, 4);
    EXPECT_FALSE(ValueRange(time, values, 4, 5));
}

TEST(ViewRange, ZoomsAboutAPointPansAndStaysInside) {
    const ViewRange whole{0, 10};
    // The point under the pointer keeps its place: 2 stays a fifth of the way across.
    EXPECT_EQ(Zoomed(whole, 2, 0.5, whole), (ViewRange{1, 6}));
    EXPECT_EQ(Zoomed({1, 6}, 2, 2, whole), (ViewRange{0, 10}));
    // Never wider than the whole, never outside it, never narrower than a millionth of it.
    EXPECT_EQ(Zoomed({4, 6}, 5, 100, whole), whole);
    EXPECT_EQ(Zoomed({8, 10}, 10, 2, whole), (ViewRange{6, 10}));
    const ViewRange narrow = Zoomed({5, 5.00001}, 5, 1e-9, whole);
    EXPECT_NEAR(narrow.Span(), kNarrowestViewShare * whole.Span(), 1e-12);

    EXPECT_EQ(Panned({2, 4}, 0.5, whole), (ViewRange{3, 5}));
    EXPECT_EQ(Panned({2, 4}, -2, whole), (ViewRange{0, 2}));
    EXPECT_EQ(Panned({7, 9}, 3, whole), (ViewRange{8, 10}));

    EXPECT_EQ(Chosen(6, 3, whole), (ViewRange{3, 6}));
    EXPECT_EQ(Chosen(-5, 3, whole), (ViewRange{0, 8}));
    EXPECT_NEAR(Chosen(4, 4, whole).Span(), kNarrowestViewShare * whole.Span(), 1e-12);
}

}  // namespace
}  // namespace quellarin
