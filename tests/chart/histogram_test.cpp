// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/histogram.h"

#include <gtest/gtest.h>

namespace quellarin {
namespace {

TEST(Histogram, CountsEachValueOnceInEqualBins) {
    const Histogram h = MakeHistogram({1, 2, 2.5, 3, 4, 5}, 4);
    EXPECT_EQ(h.low, 1);
    EXPECT_EQ(h.width, 1);
    // The highest value falls in the last bin; a value on an inner edge in the upper bin.
    EXPECT_EQ(h.counts, (std::vector<std::size_t>{1, 2, 1, 2}));

    const Histogram same = MakeHistogram({7000, 7000, 7000}, 10);
    ASSERT_EQ(same.counts, std::vector<std::size_t>{3});
    EXPECT_LT(same.low, 7000);
    EXPECT_GT(same.low + same.width, 7000);
    EXPECT_TRUE(MakeHistogram({}, 10).counts.empty());
}

TEST(Histogram, BinsAndUnits) {
    struct Case {
        std::size_t values;
        int bins;
    };
    for (const Case& c : {Case{0, 5}, Case{10, 5}, Case{200, 15}, Case{10000, 40}})
        EXPECT_EQ(HistogramBinCount(c.values), c.bins) << c.values;
    EXPECT_EQ(ChooseFrequencyUnit(0.5).symbol, "Гц");
    EXPECT_EQ(ChooseFrequencyUnit(999).symbol, "Гц");
    EXPECT_EQ(ChooseFrequencyUnit(4660).symbol, "кГц");
    EXPECT_EQ(ChooseFrequencyUnit(2.4e6).symbol, "МГц");
}

}  // namespace
}  // namespace quellarin
