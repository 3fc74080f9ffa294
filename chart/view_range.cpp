// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/view_range.h"

#include <algorithm>

namespace quellarin {
namespace {

// A span between the narrowest allowed and the whole, placed inside the whole with its middle as
// near to `middle` as that allows.
ViewRange Placed(double middle, double span, const ViewRange& whole) {
    span = std::clamp(span, kNarrowestViewShare * whole.Span(), whole.Span());
    double low = middle - span / 2;
    low = std::clamp(low, whole.low, whole.high - span);
    return {low, low + span};
}

}  // namespace

ViewRange Zoomed(const ViewRange& range, double centre, double factor, const ViewRange& whole) {
    const double span =
        std::clamp(range.Span() * factor, kNarrowestViewShare * whole.Span(), whole.Span());
    // The centre keeps its share of the way across the range.
    const double share = range.Span() > 0 ? (centre - range.low) / range.Span() : 0.5;
    double low = centre - share * span;
    low = std::clamp(low, whole.low, whole.high - span);
    return {low, low + span};
}

ViewRange Panned(const ViewRange& range, double share, const ViewRange& whole) {
    const double span = std::min(range.Span(), whole.Span());
    const double low = std::clamp(range.low + share * range.Span(), whole.low, whole.high - span);
    return {low, low + span};
}

ViewRange Chosen(double from, double to, const ViewRange& whole) {
    const double low = std::min(from, to);
    const double high = std::max(from, to);
    return Placed((low + high) / 2, high - low, whole);
}

}  // namespace quellarin
