// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The range an axis shows as the user zooms and pans it, decided without a widget. It stays
// within the axis's whole range (the run's time, the traces' values with a margin) and never
// narrows below a millionth of it, where the plot's coordinates would lose their precision.
//
//   range, centre, factor --Zoomed--> the range scaled about the centre, kept within the whole
//   range, share of its span --Panned--> the range moved, kept within the whole
//   two ends of a rubber band --Chosen--> the range between them, kept within the whole

namespace quellarin {

struct ViewRange {
    double low;
    double high;

    double Span() const { return high - low; }
    bool operator==(const ViewRange&) const = default;
};

// The narrowest span a view may have, as a share of the whole.
inline constexpr double kNarrowestViewShare = 1e-6;

// `range` scaled by `factor` (below 1 zooms in) about `centre`, which keeps its place on the
// axis; as wide as `whole` at most, never narrower than kNarrowestViewShare of it, and moved
// back inside it.
ViewRange Zoomed(const ViewRange& range, double centre, double factor, const ViewRange& whole);

// `range` moved by `share` of its span (negative: towards low), stopping at the ends of `whole`.
ViewRange Panned(const ViewRange& range, double share, const ViewRange& whole);

// A rubber band's span from `from` to `to`, in either order, made a view: widened about its
// middle to the narrowest span allowed, as wide as `whole` at most, and moved inside it.
ViewRange Chosen(double from, double to, const ViewRange& whole);

}  // namespace quellarin
