// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The Monte Carlo's output frequencies as a histogram on a Qt Charts chart: the runs counted in
// equal bins (chart/histogram), the check's predicted range shaded behind them, its nominal
// frequency a dashed line and the 1st and 99th percentiles dotted ones, frequency in the unit
// that suits it against the number of runs. Colours from the palette, as the waveform chart's.

#include "check/monte_carlo.h"

#include <QChartView>
#include <QImage>
#include <QSize>

#include <optional>
#include <string>

namespace quellarin {

class MonteCarloChart : public QChartView {
public:
    explicit MonteCarloChart(QWidget* parent = nullptr);

    // The statistics' frequencies, or an empty plot for nothing; numbers with `separator`.
    void Show(const std::optional<MonteCarloStatistics>& statistics, const std::string& separator);

    // The chart alone at `size`, drawn at `pixelRatio`.
    QImage RenderImage(QSize size, qreal pixelRatio) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Rebuild();

    std::optional<MonteCarloStatistics> statistics_;
    std::string separator_ = ",";
};

}  // namespace quellarin
