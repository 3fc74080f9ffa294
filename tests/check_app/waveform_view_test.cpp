// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// The waveform view on a waveform of known shape: zoom and pan by wheel, drag and keys, the
// cursor's readout, the markers, the choice of traces, and the pictures it saves.

#include "check_app/waveform_view.h"

#include "check_app/svg_export.h"
#include "text/units.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

namespace quellarin {
namespace {

// A run of 10 ms, a point every 0.1 ms, whose traces are straight between their points, so that
// the value at any time is known exactly: VT1's collector a triangle between −9 V (even
// milliseconds) and 0 V (odd ones), VT2's its mirror, the bases and the currents straight lines.
constexpr double kMs = 1e-3;

double Collector1(double t) {
    const double phase = std::fmod(t / kMs, 2.0);
    return phase <= 1 ? -9 + 9 * phase : -9 * (phase - 1);
}

struct Exact {
    sim::Trace trace;
    std::function<double(double)> at;
};

const std::vector<Exact>& ExactTraces() {
    static const std::vector<Exact> traces = {
        {sim::Trace::CollectorVoltage1, Collector1},
        {sim::Trace::CollectorVoltage2, [](double t) { return -9 - Collector1(t); }},
        {sim::Trace::BaseVoltage1, [](double t) { return 0.5 * t / kMs - 3; }},
        {sim::Trace::BaseVoltage2, [](double t) { return 2 - 0.3 * t / kMs; }},
        {sim::Trace::CollectorCurrent1, [](double t) { return 1e-3 * t / kMs; }},
        {sim::Trace::CollectorCurrent2, [](double t) { return 5e-3 - 0.4e-3 * t / kMs; }},
        {sim::Trace::BaseCurrent1, [](double t) { return 1e-5 * t / kMs; }},
        {sim::Trace::BaseCurrent2, [](double) { return 2e-5; }},
    };
    return traces;
}

std::shared_ptr<const sim::Waveform> KnownWaveform() {
    auto waveform = std::make_shared<sim::Waveform>();
    for (int k = 0; k <= 100; ++k) {
        const double t = k * 0.1 * kMs;
        waveform->time.push_back(t);
        for (const Exact& exact : ExactTraces())
            waveform->Values(exact.trace).push_back(exact.at(t));
    }
    return waveform;
}

QString Separator() {
    return QLocale::system().decimalPoint();
}

// A readout's text read back: "−4,53 В" is −4.53 within 0.005, "250 мкс" 0.00025 within 5e-7.
struct Reading {
    double value;
    double resolution;  // half the last digit shown
};

Reading Read(const QString& text) {
    QString number = text.section(u' ', 0, 0);
    const QString symbol = text.section(u' ', 1, 1);
    const qsizetype separator = number.indexOf(Separator());
    const int decimals = separator < 0 ? 0 : static_cast<int>(number.size() - separator - 1);
    number.replace(QChar(0x2212), u'-').replace(Separator(), QStringLiteral("."));
    for (const Unit unit : {Unit::Second, Unit::Volt, Unit::Ampere}) {
        for (const UnitPrefix& prefix : AxisPrefixesOf(unit)) {
            if (symbol == QString::fromUtf8(prefix.symbol.data(), qsizetype(prefix.symbol.size())))
                return {number.toDouble() * prefix.scale,
                        0.5 * std::pow(10.0, -decimals) * prefix.scale * (1 + 1e-9)};
        }
    }
    ADD_FAILURE() << "no unit in «" << text.toStdString() << "»";
    return {NAN, 0};
}

class WaveformViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(900, 640);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        view.Show(KnownWaveform(), Separator().toStdString());
    }

    WaveformChart& Chart() { return view.Chart(); }
    QWidget* Viewport() { return Chart().viewport(); }
    const PlotState& State() { return Chart().State(); }
    QRectF Plot(sim::Quantity quantity = sim::Quantity::Voltage) {
        return Chart().Plot().PlotArea(quantity);
    }
    QPoint At(double time, double value, sim::Quantity quantity = sim::Quantity::Voltage) {
        return QPointF(Chart().Plot().XOf(time), Chart().Plot().YOf(quantity, value)).toPoint();
    }
    QString Cell(int row, int column) { return view.Table().item(row, column)->text(); }

    void Wheel(QPoint at, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWheelEvent event(at, Viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Viewport(), &event);
    }

    WaveformView view;
};

TEST_F(WaveformViewTest, TheWholeRunFromTheStartAndTheWheelZoomsAboutThePointer) {
    ASSERT_TRUE(Chart().HasTraces());
    EXPECT_EQ(State().time, (ViewRange{0, 10 * kMs}));
    const ViewRange volts = State().voltage;
    EXPECT_LE(volts.low, -9);
    EXPECT_GE(volts.high, 0);

    // In the plot the wheel zooms the time; the time under the pointer stays under it.
    const QPoint at = At(2 * kMs, -4);
    Wheel(at, 1);
    EXPECT_NEAR(State().time.Span(), 0.8 * 10 * kMs, 1e-9);
    EXPECT_NEAR(Chart().Plot().TimeAt(at.x()), 2 * kMs, 0.02 * kMs);
    EXPECT_EQ(State().voltage, volts);
    Wheel(at, -1);
    EXPECT_NEAR(State().time.Span(), 10 * kMs, 1e-9);

    // Over the value axis the wheel zooms the values alone, about the value under the pointer.
    const QPoint axis(static_cast<int>(Plot().left()) - 12, at.y());
    const double value = Chart().Plot().ValueAt(sim::Quantity::Voltage, at.y());
    Wheel(axis, 2);
    EXPECT_NEAR(State().voltage.Span(), 0.64 * volts.Span(), 1e-9);
    EXPECT_NEAR(Chart().Plot().ValueAt(sim::Quantity::Voltage, at.y()), value, 0.02);
    EXPECT_EQ(State().time, (ViewRange{0, 10 * kMs}));
    // Below the plot, over the time axis, the time alone.
    const ViewRange zoomedVolts = State().voltage;
    Wheel(QPoint(at.x(), static_cast<int>(Plot().bottom()) + 10), 1);
    EXPECT_NEAR(State().time.Span(), 8 * kMs, 1e-9);
    EXPECT_EQ(State().voltage, zoomedVolts);
}

TEST_F(WaveformViewTest, ARubberBandZoomsIntoItAndAMiddleDragPans) {
    const ViewRange volts = State().voltage;
    // A band from 2 ms, −6 V to 5 ms, −1 V shows that rectangle.
    const QPoint from = At(2 * kMs, -6);
    const QPoint to = At(5 * kMs, -1);
    const double t0 = Chart().Plot().TimeAt(from.x());
    const double t1 = Chart().Plot().TimeAt(to.x());
    const double v0 = Chart().Plot().ValueAt(sim::Quantity::Voltage, from.y());
    const double v1 = Chart().Plot().ValueAt(sim::Quantity::Voltage, to.y());
    QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(Viewport(), (from + to) / 2);
    QTest::mouseMove(Viewport(), to);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_NEAR(State().time.low, t0, 1e-12);
    EXPECT_NEAR(State().time.high, t1, 1e-12);
    EXPECT_NEAR(State().voltage.low, v0, 1e-9);
    EXPECT_NEAR(State().voltage.high, v1, 1e-9);
    // No marker from a drag.
    EXPECT_FALSE(State().markers[0]);

    // A flat band zooms the time alone.
    Chart().ShowAll();
    const QPoint left = At(1 * kMs, -4);
    const QPoint right = At(3 * kMs, -4) + QPoint(0, 3);
    QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, left);
    QTest::mouseMove(Viewport(), right);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, right);
    EXPECT_NEAR(State().time.Span(), 2 * kMs, 0.02 * kMs);
    EXPECT_EQ(State().voltage, volts);

    // A middle drag moves what is under the pointer with it.
    const double span = State().time.Span();
    const QPoint start = At(State().time.low + span / 2, -4);
    const double under = Chart().Plot().TimeAt(start.x());
    QTest::mousePress(Viewport(), Qt::MiddleButton, Qt::NoModifier, start);
    QTest::mouseMove(Viewport(), start + QPoint(100, 0));
    QTest::mouseRelease(Viewport(), Qt::MiddleButton, Qt::NoModifier, start + QPoint(100, 0));
    EXPECT_NEAR(Chart().Plot().TimeAt(start.x() + 100), under, 1e-3 * span);
    EXPECT_NEAR(State().time.Span(), span, 1e-12);
}

TEST_F(WaveformViewTest, KeysZoomPanAndHomeShowsTheWholeRun) {
    Chart().setFocus();
    ASSERT_TRUE(Chart().hasFocus());
    // Focus brings a cursor to the middle for the keys to work about.
    ASSERT_TRUE(State().cursor);
    EXPECT_NEAR(*State().cursor, 5 * kMs, 1e-12);
    QTest::keyClick(&Chart(), Qt::Key_Plus);
    EXPECT_NEAR(State().time.low, 2.5 * kMs, 1e-12);
    EXPECT_NEAR(State().time.high, 7.5 * kMs, 1e-12);
    QTest::keyClick(&Chart(), Qt::Key_Right);
    EXPECT_NEAR(State().time.low, 3 * kMs, 1e-12);
    QTest::keyClick(&Chart(), Qt::Key_Minus);
    EXPECT_NEAR(State().time.Span(), 10 * kMs, 1e-12);
    const ViewRange volts = State().voltage;
    QTest::keyClick(&Chart(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_NEAR(State().voltage.Span(), volts.Span() / 2, 1e-9);
    QTest::keyClick(&Chart(), Qt::Key_Up);
    EXPECT_NEAR(State().voltage.low, volts.low + volts.Span() / 4 + volts.Span() / 20, 1e-9);
    // Shift with an arrow moves the cursor by a hundredth of the span.
    QTest::keyClick(&Chart(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NEAR(*State().cursor, 5.1 * kMs, 1e-12);
    QTest::keyClick(&Chart(), Qt::Key_Home);
    EXPECT_EQ(State().time, (ViewRange{0, 10 * kMs}));
    EXPECT_EQ(State().voltage, volts);
}

// Each cell of the cursor's column is the trace's value at the cursor's time, on the straight
// line between the points either side, to the last digit shown.
TEST_F(WaveformViewTest, TheCursorReadsEveryTraceAtItsTime) {
    // Zoomed so that the times fall between the points.
    Chart().ZoomTime(0.3, 3.3 * kMs);
    for (const double x : {0.17, 0.5, 0.83}) {
        const QPoint at(static_cast<int>(Plot().left() + x * Plot().width()),
                        static_cast<int>(Plot().center().y()));
        QTest::mouseMove(Viewport(), at);
        ASSERT_TRUE(State().cursor);
        const double t = *State().cursor;
        EXPECT_NEAR(t, Chart().Plot().TimeAt(at.x()), 1e-12);
        const Reading time = Read(Cell(0, WaveformView::kCursorColumn));
        EXPECT_NEAR(time.value, t, time.resolution);
        for (const Exact& exact : ExactTraces()) {
            const QString text =
                Cell(WaveformView::RowOf(exact.trace), WaveformView::kCursorColumn);
            const Reading reading = Read(text);
            EXPECT_NEAR(reading.value, exact.at(t), reading.resolution)
                << text.toStdString() << " at " << t;
        }
    }
}

TEST_F(WaveformViewTest, TwoMarkersGiveTheirDifferences) {
    // A click puts marker 1, Shift with a click marker 2.
    const QPoint first = At(2.2 * kMs, -4);
    const QPoint second = At(4.7 * kMs, -4);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, first);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, second);
    ASSERT_TRUE(State().markers[0] && State().markers[1]);
    const double t1 = *State().markers[0];
    const double t2 = *State().markers[1];
    EXPECT_NEAR(t1, Chart().Plot().TimeAt(first.x()), 1e-12);
    EXPECT_NEAR(t2, Chart().Plot().TimeAt(second.x()), 1e-12);

    const QString delta = Cell(0, WaveformView::kDeltaColumn);
    EXPECT_NEAR(Read(delta).value, t2 - t1, Read(delta).resolution) << delta.toStdString();
    EXPECT_TRUE(delta.contains(QStringLiteral("(1/Δt "))) << delta.toStdString();
    for (const Exact& exact : ExactTraces()) {
        const int row = WaveformView::RowOf(exact.trace);
        const Reading du = Read(Cell(row, WaveformView::kDeltaColumn));
        EXPECT_NEAR(du.value, exact.at(t2) - exact.at(t1), du.resolution)
            << Cell(row, WaveformView::kDeltaColumn).toStdString();
        const Reading at1 = Read(Cell(row, WaveformView::kMarker1Column));
        EXPECT_NEAR(at1.value, exact.at(t1), at1.resolution);
        const Reading at2 = Read(Cell(row, WaveformView::kMarker2Column));
        EXPECT_NEAR(at2.value, exact.at(t2), at2.resolution);
    }

    // Keys: marker 2 at the cursor moved by Shift+Right, Delete removes both.
    Chart().setFocus();
    Chart().SetCursor(3 * kMs);
    QTest::keyClick(&Chart(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&Chart(), Qt::Key_2);
    EXPECT_NEAR(*State().markers[1], 3.1 * kMs, 1e-12);
    EXPECT_NEAR(Read(Cell(0, WaveformView::kDeltaColumn)).value, 3.1 * kMs - t1,
                Read(Cell(0, WaveformView::kDeltaColumn)).resolution);
    // 1/Δt reads as the frequency of that span.
    const QString frequency =
        Cell(0, WaveformView::kDeltaColumn).section(QStringLiteral("1/Δt "), 1);
    EXPECT_TRUE(frequency.endsWith(QStringLiteral("Гц)"))) << frequency.toStdString();
    QTest::keyClick(&Chart(), Qt::Key_Delete);
    EXPECT_FALSE(State().markers[0] || State().markers[1]);
    EXPECT_EQ(Cell(0, WaveformView::kDeltaColumn), QStringLiteral("—"));

    // A double click (as a desktop sends it: a click, then the double click) shows the whole run
    // and leaves the markers as they were.
    Chart().ZoomTime(0.5, 5 * kMs);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, At(6 * kMs, -4));
    EXPECT_TRUE(State().markers[0]);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, At(6 * kMs, -4));
    EXPECT_EQ(State().time, (ViewRange{0, 10 * kMs}));
    EXPECT_FALSE(State().markers[0]);
}

TEST_F(WaveformViewTest, TracesAreShownAndHiddenFromTheTableAndTheLegend) {
    QTableWidget& table = view.Table();
    const int output = WaveformView::RowOf(sim::Trace::CollectorVoltage2);
    const int current = WaveformView::RowOf(sim::Trace::CollectorCurrent1);
    EXPECT_TRUE(Chart().IsTraceShown(sim::Trace::CollectorVoltage2));
    EXPECT_FALSE(Chart().IsTraceShown(sim::Trace::CollectorCurrent1));
    EXPECT_TRUE(Plot(sim::Quantity::Current).isEmpty());
    const double voltageHeight = Plot().height();

    // Space on a row's box shows or hides its trace.
    table.setFocus();
    table.setCurrentCell(output, WaveformView::kTraceColumn);
    QTest::keyClick(&table, Qt::Key_Space);
    EXPECT_EQ(table.item(output, WaveformView::kTraceColumn)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(Chart().IsTraceShown(sim::Trace::CollectorVoltage2));

    // A current opens the currents' pane under the voltages, on the same time axis.
    table.item(current, WaveformView::kTraceColumn)->setCheckState(Qt::Checked);
    EXPECT_TRUE(Chart().IsTraceShown(sim::Trace::CollectorCurrent1));
    const QRectF currents = Plot(sim::Quantity::Current);
    ASSERT_FALSE(currents.isEmpty());
    EXPECT_LT(Plot().height(), voltageHeight);
    EXPECT_GT(currents.top(), Plot().bottom());
    EXPECT_NEAR(currents.left(), Plot().left(), 0.5);
    EXPECT_NEAR(currents.right(), Plot().right(), 0.5);
    // The currents read in milliamperes on their own axis.
    EXPECT_EQ(Chart().Plot().ValueScale(sim::Quantity::Current).unit.symbol, "мА");

    // A click on a legend entry hides its trace, and the table follows.
    const QRectF entry = Chart().Plot().LegendEntry(sim::Trace::CollectorCurrent1);
    ASSERT_FALSE(entry.isEmpty());
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, entry.center().toPoint());
    EXPECT_FALSE(Chart().IsTraceShown(sim::Trace::CollectorCurrent1));
    EXPECT_EQ(table.item(current, WaveformView::kTraceColumn)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(Plot(sim::Quantity::Current).isEmpty());
}

// A trace's box is seen whether it is ticked or not, on a light and on a dark theme: its edge
// stands out from the table's background.
TEST_F(WaveformViewTest, EveryTracesBoxIsSeenInBothThemes) {
    QTableWidget& table = view.Table();
    const int hidden = WaveformView::RowOf(sim::Trace::BaseVoltage1);
    ASSERT_EQ(table.item(hidden, WaveformView::kTraceColumn)->checkState(), Qt::Unchecked);
    table.clearSelection();
    struct Theme {
        const char* name;
        QColor window, base, text;
    };
    for (const Theme& theme : {Theme{"light", QColor(0xef, 0xef, 0xef), Qt::white, Qt::black},
                               Theme{"dark", QColor(0x35, 0x35, 0x35), QColor(0x2d, 0x2d, 0x2d),
                                     QColor(0xee, 0xee, 0xee)}}) {
        QPalette palette = table.palette();
        palette.setColor(QPalette::Window, theme.window);
        palette.setColor(QPalette::Button, theme.window);
        palette.setColor(QPalette::Base, theme.base);
        palette.setColor(QPalette::Text, theme.text);
        palette.setColor(QPalette::WindowText, theme.text);
        table.setPalette(palette);
        const QRect cell = table.visualItemRect(table.item(hidden, WaveformView::kTraceColumn));
        // The box is at the cell's start, as wide as the text is tall; the line's icon follows.
        const QImage image = table.viewport()->grab(cell).toImage();
        const int side = table.fontMetrics().height();
        int strongest = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < std::min(image.width(), side); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                strongest =
                    std::max(strongest, std::abs(qGray(pixel.rgb()) - qGray(theme.base.rgb())));
            }
        }
        EXPECT_GT(strongest, 60) << theme.name;
    }
}

// A saved picture: PNG under its caption; SVG whose every text is one whole element in a family
// list other programs resolve and a size in pixels.
TEST_F(WaveformViewTest, SavedPicturesCarryTheCaptionAndWholeText) {
    const QString caption = QStringLiteral(
        "Мультивибратор: h21э = 25, Iк = 8 мА, Uвых = 7 В, f = 10 кГц. Стандартные номиналы: R1 "
        "и R4 1,6 кОм; обобщённый p-n-p транзистор, h21э = 25.");
    Chart().SetMarker(0, 2 * kMs);
    Chart().SetMarker(1, 4 * kMs);
    // Two captions of a line each: the pictures differ in the caption's strip at the top alone.
    const QImage first = Chart().RenderImage(WaveformChart::kSavedSize, 1,
                                             QStringLiteral("Мультивибратор: h21э = 25"));
    const QImage second = Chart().RenderImage(WaveformChart::kSavedSize, 1,
                                              QStringLiteral("Мультивибратор: h21э = 40"));
    ASSERT_EQ(first.size(), WaveformChart::kSavedSize);
    int lowest = -1;
    int differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            if (first.pixel(x, y) != second.pixel(x, y)) {
                lowest = y;
                ++differing;
            }
        }
    }
    EXPECT_GT(differing, 20);
    EXPECT_GE(lowest, 8);
    EXPECT_LT(lowest, 30);
    // Without a caption the plot takes the whole height: a different picture.
    EXPECT_NE(Chart().RenderImage(WaveformChart::kSavedSize, 1, QString()), first);

    const QByteArray svg = Chart().RenderSvg(WaveformChart::kSavedSize, caption, caption);
    QXmlStreamReader xml(svg);
    std::vector<QString> texts;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        // No family Qt made up, on a text or on anything else.
        EXPECT_NE(attributes.value(QStringLiteral("font-family")), QStringLiteral("Sans Serif"));
        if (xml.name() != QStringLiteral("text"))
            continue;
        EXPECT_EQ(attributes.value(QStringLiteral("font-family")),
                  QString::fromLatin1(kSvgFontFamilies));
        const QString size = attributes.value(QStringLiteral("font-size")).toString();
        EXPECT_TRUE(size.endsWith(QStringLiteral("px"))) << size.toStdString();
        const double pixels = size.chopped(2).toDouble();
        EXPECT_GE(pixels, 10);
        EXPECT_LE(pixels, 20);
        // Its text is whole: no nested pieces.
        texts.push_back(xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement));
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    const std::set<QString> found(texts.begin(), texts.end());
    for (const char* whole : {"Uк VT1", "Uк VT2 — выход", "Uб VT2", "U, В", "t, мс", "1", "2"})
        EXPECT_TRUE(found.count(QString::fromUtf8(whole))) << whole;
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& text) {
        return text.startsWith(QStringLiteral("Мультивибратор: h21э = 25, Iк = 8 мА"));
    }));
    // Under it, the markers and the span between them.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& text) {
        return text.startsWith(QStringLiteral("Маркер 1: t = 2")) &&
               text.contains(QStringLiteral("; маркер 2: t = 4")) &&
               text.endsWith(QStringLiteral(", 1/Δt = 500 Гц."));
    }));
    // The saved picture lists the shown traces alone.
    EXPECT_FALSE(found.count(QStringLiteral("Uб VT1")));
}

}  // namespace
}  // namespace quellarin
