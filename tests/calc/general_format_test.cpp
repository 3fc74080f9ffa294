// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/general_format.h"
#include "calc/design_inputs.h"

#include <gtest/gtest.h>

namespace quellarin {
namespace {

// Each value is written the same way under either separator except for the separator itself, with
// no exponent or digit grouping for 1234567, and the comma text reads back to the same single.
TEST(FormatGeneral, WritesTheExampleValuesAndReadsThemBack) {
    struct Case {
        double value;
        const char* comma;
        const char* fullStop;
    };
    const Case cases[] = {
        {4.5, "4,5", "4.5"}, {0.002, "0,002", "0.002"},
        {1.2, "1,2", "1.2"}, {1.5, "1,5", "1.5"},
        {40, "40", "40"},    {490, "490", "490"},
        {0, "0", "0"},       {1234567, "1234567", "1234567"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatGeneral(c.value, ","), c.comma);
        EXPECT_EQ(FormatGeneral(c.value, "."), c.fullStop);
        // Compared with the value cast to float, since TextToSingle gives a single.
        EXPECT_EQ(TextToSingle(c.comma, ","), static_cast<float>(c.value));
    }
}

}  // namespace
}  // namespace quellarin
