// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The Monte Carlo as people read it: what is drawn, how the runs ended, and each number of the
// result, the same for the window and its screen-reader names.
//
//   DesignCheck + MonteCarloSettings --DescribeMonteCarloSetup--> one sentence
//   MonteCarloReport --DescribeMonteCarloOutcome--> the status line
//   MonteCarloReport --MonteCarloRows--> "Доля прогонов в диапазоне прогноза: 97,5 %", …

#include "check/design_check.h"
#include "check/monte_carlo.h"

#include <span>
#include <string>
#include <string_view>

namespace quellarin {

// "Каждый прогон: R1–R4 в пределах ±5 %, C1 и C2 в пределах ±10 %, каждая деталь отдельно;
// h21э транзисторов без разброса."
std::string DescribeMonteCarloSetup(const DesignCheck& check, const MonteCarloSettings& settings,
                                    std::string_view separator);

// "Выполнено 200 прогонов за 7,2 с (потоков: 2)." or why nothing ran, or that it was cancelled.
std::string DescribeMonteCarloOutcome(const MonteCarloReport& report, std::string_view separator);

struct MonteCarloRow {
    std::string_view caption;
    std::string (*value)(const MonteCarloReport& report, std::string_view separator);
};

std::span<const MonteCarloRow> MonteCarloRows();

extern const std::string_view kMonteCarloTitle;  // "Разброс по методу Монте-Карло"

}  // namespace quellarin
