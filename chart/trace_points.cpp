// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/trace_points.h"

#include <algorithm>
#include <array>

namespace quellarin {
namespace {

// The indices [begin, end) of the points within [from, to].
struct IndexSpan {
    std::size_t begin;
    std::size_t end;
};

IndexSpan Within(std::span<const double> time, double from, double to) {
    const auto begin = std::lower_bound(time.begin(), time.end(), from);
    const auto end = std::upper_bound(begin, time.end(), to);
    return {static_cast<std::size_t>(begin - time.begin()),
            static_cast<std::size_t>(end - time.begin())};
}

}  // namespace

TracePoints Decimate(std::span<const double> time, std::span<const double> values, double from,
                     double to, std::size_t buckets) {
    TracePoints points;
    const std::size_t count = std::min(time.size(), values.size());
    time = time.first(count);
    if (count == 0 || !(to > from) || buckets == 0)
        return points;
    const IndexSpan inside = Within(time, from, to);
    // One neighbour outside either end.
    const std::size_t begin = inside.begin > 0 ? inside.begin - 1 : 0;
    const std::size_t end = std::min(inside.end + 1, count);
    const auto keep = [&](std::size_t i) {
        points.time.push_back(time[i]);
        points.values.push_back(values[i]);
    };
    if (end - begin <= 4 * buckets + 2) {
        for (std::size_t i = begin; i < end; ++i)
            keep(i);
        return points;
    }

    points.time.reserve(4 * buckets + 2);
    points.values.reserve(4 * buckets + 2);
    if (begin < inside.begin)
        keep(begin);
    const double width = (to - from) / static_cast<double>(buckets);
    const auto bucketOf = [&](std::size_t i) {
        return std::min(static_cast<std::size_t>((time[i] - from) / width), buckets - 1);
    };
    std::size_t i = inside.begin;
    while (i < inside.end) {
        const std::size_t bucket = bucketOf(i);
        std::size_t lowest = i;
        std::size_t highest = i;
        std::size_t j = i;
        for (; j < inside.end && bucketOf(j) == bucket; ++j) {
            if (values[j] < values[lowest])
                lowest = j;
            if (values[j] > values[highest])
                highest = j;
        }
        std::array<std::size_t, 4> chosen = {i, lowest, highest, j - 1};
        std::sort(chosen.begin(), chosen.end());
        const auto last = std::unique(chosen.begin(), chosen.end());
        for (auto k = chosen.begin(); k != last; ++k)
            keep(*k);
        i = j;
    }
    if (inside.end < end)
        keep(inside.end);
    return points;
}

std::optional<double> ValueAt(std::span<const double> time, std::span<const double> values,
                              double t) {
    const std::size_t count = std::min(time.size(), values.size());
    if (count == 0 || t < time[0] || t > time[count - 1])
        return std::nullopt;
    const auto after = std::upper_bound(time.begin(), time.begin() + count, t);
    if (after == time.begin() + count)
        return values[count - 1];
    const auto i = static_cast<std::size_t>(after - time.begin());
    const double t0 = time[i - 1];
    const double t1 = time[i];
    return values[i - 1] + (values[i] - values[i - 1]) * (t - t0) / (t1 - t0);
}

std::optional<ValueSpan> ValueRange(std::span<const double> time, std::span<const double> values,
                                    double from, double to) {
    const std::size_t count = std::min(time.size(), values.size());
    time = time.first(count);
    std::optional<ValueSpan> range;
    const auto add = [&range](double value) {
        if (!range)
            range = ValueSpan{value, value};
        range->low = std::min(range->low, value);
        range->high = std::max(range->high, value);
    };
    const IndexSpan inside = Within(time, from, to);
    for (std::size_t i = inside.begin; i < inside.end; ++i)
        add(values[i]);
    for (const double end : {from, to}) {
        if (const std::optional<double> value = ValueAt(time, values, end))
            add(*value);
    }
    return range;
}

}  // namespace quellarin
