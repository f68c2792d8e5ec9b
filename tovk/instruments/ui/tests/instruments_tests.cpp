/*
 * Plays a user and a clock against the meter widget, the inputs/outputs panel, the recorders, the
 * logger and the export dialog, and checks the pixels, control states, remembered settings, port
 * bytes and files that result. A test opens a Bench, sets scripted device values or remembered
 * settings, builds the instrument from the bench's context, finds its controls by numeric id or
 * object name and clicks them. Time moves by advancing the manual clock and calling tick(), so
 * values and clock have to be set before the tick that should see them. The bench is declared
 * before the instruments so that it outlives them.
 */
#include "serial/fake_serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/dialogs/link_reconnector.h"
#include "tovk/instruments/meter_geometry.h"
#include "tovk/instruments/plot_geometry.h"
#include "tovk/instruments/ui/analog_meter.h"
#include "tovk/instruments/ui/export_dialog.h"
#include "tovk/instruments/ui/input_logger.h"
#include "tovk/instruments/ui/inputs_outputs_panel.h"
#include "tovk/instruments/ui/plot_area.h"
#include "tovk/instruments/ui/tests/instrument_bench.h"
#include "tovk/instruments/ui/time_recorder.h"
#include "tovk/instruments/ui/xy_recorder.h"
#include "tovk/testing/fake_link_hosts.h"
#include "tovk/testing/recording_messages.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <fstream>
#include <memory>

using namespace tovk;
using tovk::testing::Bench;

namespace {

// Looks at the bytes without their position: a data byte equal to `b` counts as much as a command
// byte.
bool contains(const std::vector<std::uint8_t>& bytes, std::uint8_t b)
{
    return std::find(bytes.begin(), bytes.end(), b) != bytes.end();
}

// Tells dark drawing from the background by weighted brightness. The grey body at 128 is not ink,
// while pure red is: 255 * 11 / 32 gives 87, below the limit of 100.
bool isInk(QRgb pixel)
{
    return qGray(pixel) < 100;
}

// Whether any pixel of `rect` has exactly `colour`.
bool anyPixel(const QImage& image, QRect rect, QColor colour)
{
    // Clipping keeps pixelColor() inside the image. A rectangle wholly outside becomes empty, the
    // loops do not run and the answer is false.
    rect &= image.rect();
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

// Clicks a radio button or check box on its mark, as a user would.
void clickMark(QAbstractButton* button)
{
    // A real press and release makes the button emit its click signals, which setChecked() would
    // not. The click goes near the left edge because the centre, the default of mouseClick, can
    // lie beyond mark and text in a wide control.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Paints the meter into an image of its own size. This works without showing the widget, so the
// meter tests need no window on screen.
QImage renderMeter(AnalogMeter& meter)
{
    QImage image(meter.size(), QImage::Format_RGB32);
    // A new QImage holds uninitialised memory; without the white ground, leftover dark pixels
    // could pass for ink.
    image.fill(Qt::white);
    meter.render(&image);
    return image;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. Each test makes its own meter
// or bench, so none builds on what an earlier one left.
class InstrumentsTests : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. The aspect is static, shared by all meters; the equal pair lets
    // the needle test use the same radius for x and y.
    void initTestCase() { AnalogMeter::setDisplayAspect({100, 100}); }

    void meterNeedleIsDrawnAtItsAngle();
    void meterLabelsSitOnTheirTicks();
    void meterNeedleAfterRelayout();

    void panelSendsOutputsOnlyWhenABoxIsClicked();
    void panelShowsTheInputs();
    void panelLampClickInSimulationTogglesTheSimulatedPattern();
    void panelShowsNoValuesWhileThePortIsGone();
    void timeRecorderStopsWhenTheDeviceMayBeAnother();

    // Qt Test finds this by the `_data` suffix and runs the test of the same name once for each
    // row it adds.
    void timeRecorderReachesTheRightEdgeAfterTheMeasuringTime_data();
    void timeRecorderReachesTheRightEdgeAfterTheMeasuringTime();
    void timeRecorderContinuousRunJoinsThePreviousValue();
    void timeRecorderResumesWhenClosedWhileRecording();
    void recordersKeepTheirPictureWhenAnotherProgramTakesTheFocus();
    void timeRecorderKeepsTheSamplesItDraws();
    void exportDialogWritesFilesThatReadBack();
    void exportOfTheXyRecorderAndTheLogger();
    void exportThatCannotBeWrittenSaysSo();

    void xyTraceAndCrossHair();

    void loggerDrawsEdgesAtThePreviousX();
    void loggerRemembersItsSettingsOnClose();
};

// ---- AnalogMeter --------------------------------------------------------

void InstrumentsTests::meterNeedleIsDrawnAtItsAngle()
{
    AnalogMeter meter;
    meter.setScaleText(QStringLiteral("A-Eingang;0;0.5;1;1.5;2;2.5"));
    meter.setRange(0, 255);
    meter.resize(300, 260);
    const MeterGeometry& g = meter.geometryForTest();
    // A copy, so the pivot stays fixed while `g` refers to the meter's own geometry.
    const MeterPoint pivot = g.pivot();

    // The range 0 to 255 spreads over -45 to 45 degrees: 127 gives -45 + 127 * 90 / 255 = -0.18.
    // Values outside stop 9 degrees past the end: -100 would come to about -80 and is held at -54,
    // 400 to about 96 and is held at 54.
    const struct {
        int value;
        double degrees;
    } cases[] = {{0, -45}, {255, 45}, {127, -0.18}, {-100, -54}, {400, 54}};
    for (const auto& c : cases) {
        meter.setValue(c.value);
        const QImage image = renderMeter(meter);
        // Keeps the pictures for looking at by eye when the environment variable is set; the
        // checks below do not depend on it.
        if (qEnvironmentVariableIsSet("KUBEL_SAVE_METER")) image.save(QStringLiteral("/tmp/meter-%1.png").arg(c.value));
        // Where a needle of radius R at this angle ends, and a point on its
        // way down to the pivot: both are ink, and nothing 8 pixels aside.
        const double a = c.degrees * M_PI / 180.0;
        // The length of a needle that points straight up from the pivot to the top margin; the
        // same length holds at the other angles.
        const double radius = pivot.y - g.topMargin();
        // Turns a distance from the pivot into a pixel and searches the 5 by 5 square around it,
        // which allows for rounding and line width. Image rows grow downwards, so the cosine is
        // subtracted. `offset` shifts the point sideways in pixels, not at right angles to the
        // needle.
        auto inkNear = [&](double r, int offset) {
            const int x = pivot.x + static_cast<int>(std::lround(r * std::sin(a))) + offset;
            const int y = pivot.y - static_cast<int>(std::lround(r * std::cos(a)));
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy)
                    if (isInk(image.pixel(x + dx, y + dy))) return true;
            return false;
        };
        const QString where = QStringLiteral("value %1").arg(c.value);
        // One pixel short of the tip: a needle that is too short or at a wrong angle misses this
        // square.
        QVERIFY2(inkNear(radius - 1, 0), qPrintable(where));
        QVERIFY2(inkNear(radius - 14, 0), qPrintable(where));
        // With the square's two pixels either way, this covers columns 6 to 10 on both sides.
        // Without it a filled dial would pass the two checks above.
        QVERIFY2(!inkNear(radius - 14, 8) && !inkNear(radius - 14, -8), qPrintable(where));
        // The text is not limited as the needle is: at 400 the needle stands at 54 degrees and the
        // text still reads 400.
        QCOMPARE(meter.valueText(), QString::number(c.value));
    }
}

void InstrumentsTests::meterLabelsSitOnTheirTicks()
{
    AnalogMeter meter;
    meter.resize(300, 260);
    meter.setRange(0, 255);
    // One line of text is as high as this, so the search for a label goes no further above its
    // tick.
    const int ch = QFontMetrics(meter.font()).height();
    // Takes the tick's outer end (x2, y2) and searches 13 columns from one text height above it to
    // two rows above it. Stopping there keeps the tick's own line from counting as a label.
    auto labelAt = [&](const QImage& image, const MeterTick& t) {
        // Ink just above the outer end of the tick, beside the tick itself.
        for (int y = t.y2 - ch; y < t.y2 - 1; ++y)
            for (int x = t.x2 - 6; x <= t.x2 + 6; ++x)
                if (isInk(image.pixel(x, y))) return true;
        return false;
    };

    // The first field is the caption, the others are labels on every second tick: the sixth label,
    // "2.5", belongs to tick 10.
    meter.setScaleText(QStringLiteral("A-Eingang;0;0.5;1;1.5;2;2.5"));
    QImage image = renderMeter(meter);
    // A copy that stays usable after the scale text is changed below, as neither size nor range
    // changes in this test.
    const auto ticks = meter.geometryForTest().ticks();
    for (int i : {0, 2, 4, 6, 8, 10}) QVERIFY2(labelAt(image, ticks[i]), qPrintable(QString::number(i)));

    // Empty fields draw nothing but still use up their tick.
    meter.setScaleText(QStringLiteral("A-Eingang;;;;;;2.5"));
    image = renderMeter(meter);
    // The five empty fields are counted, so "2.5" is still the sixth label and stays on tick 10
    // instead of moving to tick 0.
    QVERIFY(labelAt(image, ticks[10]));
    for (int i : {0, 2, 4}) QVERIFY2(!labelAt(image, ticks[i]), qPrintable(QString::number(i)));

    // The caption is centred between the ticks and the body.
    const MeterGeometry& g = meter.geometryForTest();
    // First looks for pure black in 20 columns around the middle of the 300 pixel wide meter.
    // Smoothed text may have no pure black pixel, so the second search takes any ink in the middle
    // 100 columns.
    QVERIFY(anyPixel(image, QRect(140, g.captionY(), 20, ch), Qt::black) || [&] {
        for (int x = 100; x < 200; ++x)
            for (int y = g.captionY(); y < g.captionY() + ch; ++y)
                if (isInk(image.pixel(x, y))) return true;
        return false;
    }());
    // The body below the dial is grey.
    QCOMPARE(image.pixelColor(5, g.dialBottom() + 3), QColor(128, 128, 128));
}

void InstrumentsTests::meterNeedleAfterRelayout()
{
    AnalogMeter meter;
    meter.setScaleText(QStringLiteral("A-Eingang;0;0.5;1;1.5;2;2.5"));
    meter.setRange(0, 255);
    meter.resize(200, 150);
    meter.setValue(255);
    // Compares the needle the meter holds with where its current geometry puts `value`. The
    // geometry is fetched anew at each call, because resizing, the font and the scale change it.
    auto tipAt = [&](int value) {
        MeterPoint expected = meter.geometryForTest().needleTip(value);
        MeterPoint tip = meter.needleTip();
        return tip.x == expected.x && tip.y == expected.y;
    };
    // The starting point: 255 is the end of the range, so a needle put back to rest by a new
    // layout would be noticed below.
    QVERIFY(tipAt(255));
    // Being laid out anew at another size or font keeps the value.
    meter.resize(300, 200);
    QVERIFY(tipAt(255));
    meter.setFont(QFont(meter.font().family(), 14));
    QVERIFY(tipAt(255));
    // A new scale or range rests the needle at the minimum until the next value.
    meter.setScaleText(QStringLiteral("B-Eingang;0;1;2"));
    // The range is still 0 to 255 after the new text, so the resting place is 0 although the value
    // was 255.
    QVERIFY(tipAt(0));
    meter.setValue(100);
    QVERIFY(tipAt(100));
    // The value 100 lies outside the new range; the needle goes to the new minimum, -50, and not
    // to the nearer end at 50.
    meter.setRange(-50, 50);
    QVERIFY(tipAt(-50));
}

// ---- Inputs/outputs panel -----------------------------------------------

void InstrumentsTests::panelSendsOutputsOnlyWhenABoxIsClicked()
{
    Bench bench(true);
    InputsOutputsPanel panel(*bench.ctx, nullptr);
    panel.show();
    // A tick reads the inputs. The check on byte 11 below shows that neither opening the panel nor
    // reading sends the outputs.
    panel.tick();
    auto* box0 = control<QCheckBox>(&panel, 100);
    // With nothing remembered the pattern is 15, so the four boxes start checked.
    for (int id = 100; id <= 103; ++id) QVERIFY(control<QCheckBox>(&panel, id)->isChecked());
    QVERIFY(!contains(bench.port.written(), 11));

    // Drops the commands of the readings so far, so that the comparison after the click can be for
    // the exact bytes.
    bench.port.clearWritten();
    clickMark(box0);
    // Clearing box 0 turns pattern 15 into 14. It travels in the upper four bits with the lower
    // four set: 14 * 16 + 15 = 239, sent after the command byte 11.
    QCOMPARE(bench.port.written(), (std::vector<std::uint8_t>{11, 14 * 16 + 15}));
    QCOMPARE(bench.memory.panel.outputPattern, 14);

    // The next opening shows the boxes as they were left.
    panel.accept();
    // Built from the same bench, so the pattern 14 can reach it through the bench's memory and not
    // through the closed panel.
    InputsOutputsPanel again(*bench.ctx, nullptr);
    again.show();
    QVERIFY(!control<QCheckBox>(&again, 100)->isChecked());
    QVERIFY(control<QCheckBox>(&again, 101)->isChecked());
}

// An unplugged adapter reads as 0 V; the panel keeps the last values greyed
// under a notice instead, and goes on when the device is back.
void InstrumentsTests::panelShowsNoValuesWhileThePortIsGone()
{
    Bench bench(true);
    const QString device = bench.folder.path() + "/ttyUSB0";
    // Creates an empty file at the path, so that the device named in the settings exists on disk.
    QFile(device).open(QIODevice::WriteOnly);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // link is opened again below.
    std::ofstream(bench.settings.settingsFile) << "[Schnittstellen]\nCOM1=" << device.toStdString() << "\n";
    // The bench opened COM1 before the settings file had its entry; opening again lets the entry
    // take effect.
    bench.link->openDeviceLink("COM1");
    // Set before the panel opens, so that its first reading already shows 200 and a later 0 would
    // stand out.
    bench.kubel.analog[1] = 200;
    InputsOutputsPanel panel(*bench.ctx, nullptr);
    panel.show();
    QCoreApplication::processEvents();
    auto* meterA = control<AnalogMeter>(&panel, 1000);
    auto* notice = panel.findChild<QLabel*>(QStringLiteral("noValues"));
    // QVERIFY leaves the test when the notice is not found, so the lines after it can use the
    // pointer.
    QVERIFY(notice);
    QVERIFY(!notice->isVisible());

    bench.port.unplug();
    // The panel learns of the loss through this tick, and the 200 of the last good reading must
    // survive it.
    panel.tick();
    QCOMPARE(meterA->valueText(), QStringLiteral("200"));
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("Keine Messwerte\nVerbindung zu COM1 unterbrochen"));
    // The notice covers the whole panel, so the disabled controls lie beneath it.
    QCOMPARE(notice->geometry(), panel.rect());
    QVERIFY(!meterA->isEnabled());
    // Nothing is read meanwhile: the panel looks again at the link's
    // reconnect period, not every 10 ms.
    QCOMPARE(panel.sampler().interval(), LinkReconnector::kPeriodMs);

    bench.port.plug();
    bench.kubel.analog[1] = 17;
    // The reconnect itself takes the notice away, enables the meter and brings back the sample
    // period: the next three checks come before any tick.
    QVERIFY(bench.link->reconnect());
    QVERIFY(!notice->isVisible());
    QVERIFY(meterA->isEnabled());
    QCOMPARE(panel.sampler().interval(), InputsOutputsPanel::kSamplePeriodMs);
    // The new value still needs a reading; the reconnect alone is not expected to show it.
    panel.tick();
    QCOMPARE(meterA->valueText(), QStringLiteral("17"));
}

// A device known by its path alone that came back may be another one: the
// running sweep stops rather than going on with its values.
void InstrumentsTests::timeRecorderStopsWhenTheDeviceMayBeAnother()
{
    // As in the panel test, COM1 is mapped to a path made here, so the link knows the device by
    // that path.
    Bench bench(true);
    const QString device = bench.folder.path() + "/ttyUSB0";
    QFile(device).open(QIODevice::WriteOnly);
    std::ofstream(bench.settings.settingsFile) << "[Schnittstellen]\nCOM1=" << device.toStdString() << "\n";
    bench.link->openDeviceLink("COM1");
    TimeRecorder recorder(*bench.ctx, nullptr);
    recorder.show();
    QCoreApplication::processEvents();
    auto* stop = control<QRadioButton>(&recorder, 102);
    clickMark(control<QRadioButton>(&recorder, 103));
    // Start and stop are radio buttons, so a started recorder shows in the stop button going off.
    QVERIFY(!stop->isChecked());
    QVERIFY(recorder.sampler().isActive());

    bench.port.unplug();
    // A tick while the port is gone lets the recorder meet the loss before the device is back.
    recorder.tick();
    bench.port.plug();
    QVERIFY(bench.link->reconnect());
    // Runs the event loop until the button is checked or the time limit passes, so the stop may
    // also arrive after reconnect() has returned.
    QTRY_VERIFY(stop->isChecked());
    QVERIFY(!recorder.sampler().isActive());
}

// Follows scripted device values into the controls, first as the panel opens and then through a
// tick.
void InstrumentsTests::panelShowsTheInputs()
{
    Bench bench(true);
    bench.kubel.analog[1] = 200;
    bench.kubel.analog[4] = 255;
    // Bit k belongs to lamp 300 + k, so 0b0101 lights 300 and 302. The scripted device sends the
    // pattern in the upper four bits, as 0x50.
    bench.kubel.inputs = 0b0101;
    InputsOutputsPanel panel(*bench.ctx, nullptr);
    panel.show();
    QCoreApplication::processEvents();
    auto* meterA = control<AnalogMeter>(&panel, 1000);
    QCOMPARE(meterA->valueText(), QStringLiteral("200"));
    // The needle is compared with the geometry's own answer, so the check holds for whatever size
    // the panel gives the meter.
    QCOMPARE(meterA->needleTip().x, meterA->geometryForTest().needleTip(200).x);
    QVERIFY(control<QRadioButton>(&panel, 300)->isChecked());
    QVERIFY(!control<QRadioButton>(&panel, 301)->isChecked());
    QVERIFY(control<QRadioButton>(&panel, 302)->isChecked());

    bench.kubel.analog[1] = 17;
    bench.kubel.inputs = 0b0010;
    panel.tick();
    QCOMPARE(control<AnalogMeter>(&panel, 1000)->valueText(), QStringLiteral("17"));
    QVERIFY(!control<QRadioButton>(&panel, 300)->isChecked());
    QVERIFY(control<QRadioButton>(&panel, 301)->isChecked());
    // The scripted device answers the start button query with 1, which means not pressed, so this
    // mark stays off.
    QVERIFY(!control<QRadioButton>(&panel, 108)->isChecked());
    QCOMPARE(control<QLabel>(&panel, 109)->text(), QStringLiteral("6.8 Volt"));

    // A click on a lamp of the real device is undone by the next tick.
    clickMark(control<QRadioButton>(&panel, 303));
    // The click does light the lamp, so the check after the tick shows the tick clearing it. The
    // pattern read is the same 0b0010 as before; the lamps have to be set again even when the
    // reading has not changed.
    QVERIFY(control<QRadioButton>(&panel, 303)->isChecked());
    panel.tick();
    QVERIFY(!control<QRadioButton>(&panel, 303)->isChecked());
}

// In simulation there is no device to overrule a click, so the lamps act as switches for the
// simulated inputs.
void InstrumentsTests::panelLampClickInSimulationTogglesTheSimulatedPattern()
{
    Bench bench(false);
    InputsOutputsPanel panel(*bench.ctx, nullptr);
    panel.show();
    panel.tick();
    QCOMPARE(control<QLabel>(&panel, 109)->text(), QStringLiteral("0 Volt"));
    QCOMPARE(control<AnalogMeter>(&panel, 1000)->valueText(), control<AnalogMeter>(&panel, 1003)->valueText());
    // The lamps show the low bits of the simulated channel A (146 at 1 s).
    const int a = bench.link->readAnalogInput(1);
    // 146 is 0b10010010, whose low four bits are 0b0010 = 2: lamp 301 is lit and the other three
    // are dark.
    QCOMPARE(a & 15, 2);
    for (int k = 0; k < 4; ++k) QCOMPARE(control<QRadioButton>(&panel, 300 + k)->isChecked(), bool((a >> k) & 1));

    clickMark(control<QRadioButton>(&panel, 302));
    // The click acts on the stored pattern, 15, and not on the 0b0010 shown until now. Taking out
    // bit 2 leaves 15 ^ 4 = 11, so lamps 300, 301 and 303 light up together.
    QCOMPARE(bench.link->io().simulatedInputPattern, std::uint16_t(15 ^ 4));
    for (int k = 0; k < 4; ++k) QCOMPARE(control<QRadioButton>(&panel, 300 + k)->isChecked(), k != 2);
    // Until the read inputs change, the toggled lamp stays.
    panel.tick();
    QVERIFY(!control<QRadioButton>(&panel, 302)->isChecked());
    // Switching outputs in simulation sends nothing, and the pattern is
    // kept for the program and the editor's view of the outputs.
    clickMark(control<QCheckBox>(&panel, 101));
    // Box 101 stands for bit 1: 15 - 2 = 13. The same pattern is expected in the panel's memory
    // and in the link.
    QCOMPARE(bench.memory.panel.outputPattern, 13);
    QCOMPARE(bench.link->io().outputPattern, std::uint16_t(13));
    QVERIFY(bench.port.written().empty());

    // The lamps only show: the keyboard passes them by, and a screen reader
    // names every control.
    for (int k = 0; k < 4; ++k) {
        auto* lamp = control<QRadioButton>(&panel, 300 + k);
        QCOMPARE(lamp->focusPolicy(), Qt::NoFocus);
        QCOMPARE(lamp->accessibleName(), QStringLiteral("Digital-Eingang %1").arg(k));
        QCOMPARE(control<QCheckBox>(&panel, 100 + k)->accessibleName(), QStringLiteral("Digital-Ausgang %1").arg(k));
    }
    QCOMPARE(control<QRadioButton>(&panel, 108)->accessibleName(), QStringLiteral("Start-Taster"));

    // The help button calls the context's help callback, which the bench fills with a function
    // that collects the topics.
    QTest::mouseClick(control<QPushButton>(&panel, 998), Qt::LeftButton);
    QCOMPARE(bench.helpTopics, std::vector<int>{310});
}

// ---- Time recorder -------------------------------------------------------

void InstrumentsTests::timeRecorderReachesTheRightEdgeAfterTheMeasuringTime_data()
{
    // Tick lengths that divide the 10000 ms evenly and some that do not: four ticks of 2500 ms end
    // exactly on time, while 333 ms reaches 9990 after 30 ticks and overshoots to 10323 with the
    // next.
    QTest::addColumn<int>("tickMs");
    QTest::newRow("10 ms") << 10;
    QTest::newRow("55 ms") << 55;
    QTest::newRow("333 ms") << 333;
    QTest::newRow("2500 ms") << 2500;
}

void InstrumentsTests::timeRecorderReachesTheRightEdgeAfterTheMeasuringTime()
{
    QFETCH(int, tickMs);
    Bench bench(false);
    TimeRecorder recorder(*bench.ctx, nullptr);
    recorder.show();
    QCoreApplication::processEvents();
    // The default time with nothing remembered; the loop below relies on these 10000 ms.
    QCOMPARE(recorder.measuringTimeMs(), 10000u);
    QCOMPARE(control<QLabel>(&recorder, 500)->text(), QStringLiteral("10 Sekunden"));

    auto* stop = control<QRadioButton>(&recorder, 102);
    clickMark(control<QRadioButton>(&recorder, 103));
    QVERIFY(bench.memory.timeRecorder.started);
    // Taken right after the click with no advance() in between, so the test counts from the moment
    // the recorder started.
    const std::uint32_t started = bench.clock.milliseconds();
    const int right = recorder.plot()->right();
    // The checks stand before the advance, so they hold for each moment before the end. The last
    // pass crosses 10000 ms, and the sweep must be complete after that very tick.
    while (bench.clock.milliseconds() - started < 10000) {
        QVERIFY(!stop->isChecked());
        QVERIFY(recorder.sweepPosition() < right);
        bench.clock.advance(tickMs);
        recorder.tick();
    }
    // The last tick may overshoot, by 323 ms in the 333 ms row, so the position may lie past the
    // edge.
    QVERIFY(recorder.sweepPosition() >= right);
    QVERIFY(stop->isChecked());
    QVERIFY(!control<QRadioButton>(&recorder, 103)->isChecked());
    // focusWidget() names the child that would have the focus, so this does not need the window to
    // be active.
    QCOMPARE(recorder.focusWidget(), stop);
    QVERIFY(!bench.memory.timeRecorder.started);
    const QImage image = recorder.plot()->image();
    // The curve has to fill the last column even when the final tick came late, instead of ending
    // at the tick before it.
    QVERIFY(anyPixel(image, QRect(right - 1, 0, 1, image.height()), TimeRecorder::channelColour(0)));

    // Ticks after the end draw nothing.
    bench.clock.advance(1000);
    // The clock moves on as well, so an unchanged picture shows that the stopped recorder ignores
    // both time and tick.
    recorder.tick();
    QCOMPARE(recorder.plot()->image(), image);
}

void InstrumentsTests::timeRecorderContinuousRunJoinsThePreviousValue()
{
    Bench bench(false);
    // The recorder takes its settings from this memory when it is built, so they must be set
    // before that.
    bench.memory.timeRecorder.timeIndex = 0; // "1 Sekunde"
    bench.memory.timeRecorder.continuous = true;
    bench.memory.timeRecorder.started = true; // remembered: starts by itself
    TimeRecorder recorder(*bench.ctx, nullptr);
    recorder.show();
    QCoreApplication::processEvents();
    QVERIFY(control<QRadioButton>(&recorder, 103)->isChecked());
    QCOMPARE(recorder.measuringTimeMs(), 1000u);

    const int bottom = recorder.plot()->bottom();
    // Ten ticks of 100 ms fill the one second exactly, so the tenth ends the sweep.
    for (int t = 0; t < 10; ++t) {
        bench.clock.advance(100);
        recorder.tick();
    }
    // The sweep is complete: a cleared grid, the recording goes on.
    QCOMPARE(recorder.sweepPosition(), 0);
    QVERIFY(control<QRadioButton>(&recorder, 103)->isChecked());
    const QColor red = TimeRecorder::channelColour(0);
    QVERIFY(!anyPixel(recorder.plot()->image(), recorder.plot()->image().rect(), red));

    // Read while the clock still stands at the last tick, so the simulation gives the value that
    // ended the old sweep. After the advance it could be another.
    const int lastValue = bench.link->readAnalogInput(1);
    bench.clock.advance(100);
    recorder.tick();
    const int joinY = linearY(lastValue, bottom);
    // At column 0 the curve stands at the height of the old value: the new sweep starts from there
    // and not at its own first reading.
    QCOMPARE(recorder.plot()->image().pixelColor(0, joinY), red);
}

void InstrumentsTests::timeRecorderResumesWhenClosedWhileRecording()
{
    Bench bench(false);
    {
        TimeRecorder recorder(*bench.ctx, nullptr);
        recorder.show();
        QCoreApplication::processEvents();
        clickMark(control<QRadioButton>(&recorder, 103));
        // The choice is made during a recording and must be remembered together with the running
        // state; index 4 stands for 30 seconds.
        control<QComboBox>(&recorder, 600)->setCurrentIndex(4);
        // This button closes the recorder with result 1. The block then destroys it, so the second
        // recorder can only learn of the recording from the memory.
        QTest::mouseClick(control<QPushButton>(&recorder, 514), Qt::LeftButton);
        QCOMPARE(recorder.result(), 1);
    }
    QVERIFY(bench.memory.timeRecorder.started);
    QCOMPARE(bench.memory.timeRecorder.timeIndex, 4);
    TimeRecorder again(*bench.ctx, nullptr);
    again.show();
    QCoreApplication::processEvents();
    // Nobody clicked Start in this one: the remembered `started` sets the timer going.
    QVERIFY(again.sampler().isActive());
    QCOMPARE(again.measuringTimeMs(), 30000u);
}

void InstrumentsTests::recordersKeepTheirPictureWhenAnotherProgramTakesTheFocus()
{
    Bench bench(false);
    // Both begin to record by themselves from these flags; they are not even shown.
    bench.memory.timeRecorder.started = true;
    bench.memory.logger.started = true;
    TimeRecorder recorder(*bench.ctx, nullptr);
    InputLogger logger(*bench.ctx, nullptr);
    QCoreApplication::processEvents();
    // The program becoming active for the first time is no change of focus.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    QVERIFY(control<QRadioButton>(&recorder, 103)->isChecked());
    // 2000 ms of the default 10000, so both sweeps are still under way when the focus changes.
    for (int t = 0; t < 20; ++t) {
        bench.clock.advance(100);
        recorder.tick();
        logger.tick();
    }
    QVERIFY(recorder.sweepPosition() > 0);
    const QColor red = TimeRecorder::channelColour(0);
    // QImage shares its data until one side is painted on, so these copies keep the present state
    // whatever is drawn later.
    const QImage curve = recorder.plot()->image();
    const QImage traces = logger.plot()->image();
    const std::size_t samples = recorder.recording().samples().size();
    QCOMPARE(samples, 21u); // the first values and one per tick
    // One fewer than the time recorder: the logger records at its ticks and takes no sample at the
    // start.
    QCOMPARE(logger.recording().samples().size(), 20u);

    // A worksheet takes the focus: the running sweeps stop, but what they
    // drew and recorded stays.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    // Losing the focus has the effect of Stop, including the remembered flag, so a recorder opened
    // later does not resume by itself.
    QVERIFY(control<QRadioButton>(&recorder, 102)->isChecked());
    QVERIFY(!bench.memory.timeRecorder.started);
    QVERIFY(!recorder.sampler().isActive());
    QCOMPARE(recorder.plot()->image(), curve);
    QCOMPARE(recorder.recording().samples().size(), samples);
    QVERIFY(control<QRadioButton>(&logger, 102)->isChecked());
    QCOMPARE(logger.plot()->image(), traces);
    // The logger's timer runs on, but nothing is drawn until Start.
    QVERIFY(logger.sampler().isActive());
    bench.clock.advance(100);
    logger.tick();
    QCOMPARE(logger.plot()->image(), traces);
    QCOMPARE(logger.recording().samples().size(), 20u);
    // Coming back must neither clear the picture nor start a new sweep.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    QCOMPARE(recorder.plot()->image(), curve);

    // A new sweep clears picture and data.
    clickMark(control<QRadioButton>(&recorder, 103));
    QVERIFY(!anyPixel(recorder.plot()->image(), recorder.plot()->image().rect(), red));
    // Start takes a first reading at once, so one sample is there although no curve is drawn yet.
    QCOMPARE(recorder.recording().samples().size(), 1u);
    clickMark(control<QRadioButton>(&logger, 103));
    QVERIFY(!anyPixel(logger.plot()->image(), logger.plot()->image().rect(), InputLogger::traceColour()));
    QVERIFY(logger.recording().empty());
}

// Follows scripted values into the recorded samples, with their times, and on to the data of the
// next sweep.
void InstrumentsTests::timeRecorderKeepsTheSamplesItDraws()
{
    Bench bench(true);
    bench.memory.timeRecorder.timeIndex = 0; // "1 Sekunde"
    bench.memory.timeRecorder.continuous = true;
    bench.kubel.analog[1] = 128;
    bench.kubel.analog[4] = 255;
    TimeRecorder recorder(*bench.ctx, nullptr);
    recorder.show();
    QCoreApplication::processEvents();
    clickMark(control<QRadioButton>(&recorder, 103));
    bench.clock.advance(250);
    // Changed after Start and before the tick, so the first sample must hold 128 and the second
    // 51.
    bench.kubel.analog[1] = 51;
    recorder.tick();
    const auto& samples = recorder.recording().samples();
    QCOMPARE(samples.size(), 2u);
    QCOMPARE(samples[0].analog[0], std::uint8_t(128));
    // The scripted device counts its channels from 1, a sample from 0: channel 4 is analog[3].
    QCOMPARE(samples[0].analog[3], std::uint8_t(255));
    QCOMPARE(samples[1].analog[0], std::uint8_t(51));
    // The script gives this channel 0, so its value could not tell a reading from a gap;
    // hasAnalog() can.
    QVERIFY(samples[1].hasAnalog(2));
    // The time is that of the recorder clock, counted from Start (the
    // exchanges of a reading take their time on the clock as well).
    QVERIFY(samples[0].ms < 50);
    // The upper limit leaves less than 50 ms for the exchanges with the device on top of the 250
    // ms advanced.
    QVERIFY2(samples[1].ms >= 250 && samples[1].ms < 300, qPrintable(QString::number(samples[1].ms)));

    // The continuous run's next sweep clears the plot and so the data.
    while (recorder.sweepPosition() > 0) {
        bench.clock.advance(250);
        recorder.tick();
    }
    QVERIFY(recorder.recording().empty());
    bench.clock.advance(100);
    recorder.tick();
    // A following sweep begins with its first tick. After Start there were two samples at this
    // point, because Start itself had taken one.
    QCOMPARE(recorder.recording().samples().size(), 1u);
}

namespace {

// Runs the export dialog that the recorder's "E&xport" opens, through its
// own buttons, saving into `folder`.
struct ExportRun {
    QString folder;
    std::vector<QString> asked; // suffixes of the file names asked for
    // Has to be set before the export button is clicked: calling an empty std::function throws. It
    // runs while the dialog exists, so the dialog must not be kept beyond it.
    std::function<void(ExportDialog&)> steps;

    // Puts a function in the place of the context's modal loop, so the click on the export button
    // runs the steps and returns without waiting for a user. The function holds `this`: the run
    // must stay where it is as long as the context may call it.
    void install(Bench& bench)
    {
        bench.ctx->runModal = [this](QDialog& dialog) {
            auto* exporter = qobject_cast<ExportDialog*>(&dialog);
            // A dialog of another kind gets the result 2 and no steps, so the checks on the files
            // afterwards fail.
            if (!exporter) return 2;
            // Answers the file question with the suggested name in `folder`, so the suggestion is
            // tested and nothing is written elsewhere.
            exporter->setFileChooser([this](QWidget*, const QString&, const QString& suggested, const QString&) {
                asked.push_back(QFileInfo(suggested).fileName());
                return folder + QLatin1Char('/') + QFileInfo(suggested).fileName();
            });
            steps(*exporter);
            return 1;
        };
    }
};

// A file that is missing or cannot be opened gives an empty array, which then fails the caller's
// comparisons.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY2 leaves this helper but not its caller: a missing button marks the test as failed and
// the caller goes on with its next step.
void click(QWidget* dialog, const char* name)
{
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

void choose(QWidget* dialog, const char* name, int index)
{
    auto* box = dialog->findChild<QComboBox*>(QString::fromLatin1(name));
    QVERIFY2(box, name);
    box->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // dialog's reaction to such a choice is triggered by hand.
    emit box->activated(index);
}

} // namespace

void InstrumentsTests::exportDialogWritesFilesThatReadBack()
{
    Bench bench(true);
    bench.kubel.analog[1] = 128;
    bench.kubel.analog[2] = 51;
    bench.memory.timeRecorder.channelDrawn[1] = true; // A and B drawn
    TimeRecorder recorder(*bench.ctx, nullptr);
    recorder.show();
    QCoreApplication::processEvents();
    clickMark(control<QRadioButton>(&recorder, 103));
    // With the reading at Start these ticks make four samples, at about 0, 0.5, 1 and 1.5 seconds.
    for (int t = 0; t < 3; ++t) {
        bench.clock.advance(500);
        recorder.tick();
    }

    // The German locale gets the semicolon and the comma; the British one gets the format a
    // default CsvFormat describes.
    QCOMPARE(ExportDialog::defaultFormat(QLocale(QLocale::German, QLocale::Germany)), CsvFormat::german());
    QCOMPARE(ExportDialog::defaultFormat(QLocale(QLocale::English, QLocale::UnitedKingdom)), CsvFormat{});

    QTemporaryDir out;
    ExportRun run{out.path(), {}, {}};
    run.steps = [&](ExportDialog& dialog) {
        // Semicolon and decimal comma, as German spreadsheets read them.
        choose(&dialog, "separator", 0);
        choose(&dialog, "decimalMark", 0);
        // Saved before the separator changes below, so the file read back later is in the German
        // format.
        click(&dialog, "saveCsv");
        // A comma as separator pushes the decimal mark to the point.
        choose(&dialog, "separator", 1);
        QCOMPARE(dialog.csvFormat(), CsvFormat{});
        click(&dialog, "copyCsv");
        // The clipboard gets tabs whatever separator is chosen, so that a spreadsheet pastes the
        // values into columns. Checked here because copyCsv's text gives way to the picture copied
        // below.
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Zeit [s]\tA [V]\tA [roh]")));
        // Has to come before the PNG is saved; the sizes checked below are doubled for it.
        clickMark(dialog.findChild<QRadioButton*>(QStringLiteral("doubleSize")));
        click(&dialog, "savePng");
        click(&dialog, "saveSvg");
        click(&dialog, "copyPicture");
    };
    run.install(bench);
    // The steps above run inside this click, so the files are complete when it returns.
    QTest::mouseClick(control<QPushButton>(&recorder, 3), Qt::LeftButton);
    // Three names for three saves: the two copies to the clipboard ask for no file.
    QCOMPARE(run.asked, (std::vector<QString>{"Zeit-Schreiber.csv", "Zeit-Schreiber.png", "Zeit-Schreiber.svg"}));

    const QByteArray csv = fileBytes(out.filePath(QStringLiteral("Zeit-Schreiber.csv")));
    // The UTF-8 byte order mark lets spreadsheets recognise the encoding. It is three bytes long,
    // hence the mid(3) before splitting.
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    // Splitting at the line feed leaves the carriage return on each row and an empty piece after
    // the last one.
    const QList<QByteArray> rows = csv.mid(3).split('\n');
    QCOMPARE(rows.size(), 6); // header, the first values, three ticks, and the end of the last line
    QCOMPARE(rows[0], QByteArray("Zeit [s];A [V];A [roh];B [V];B [roh]\r"));
    // Row 3 is the third sample, from the second tick. Volts are value * 2.5 / 255: 128 gives
    // 1.255 and 51 gives 0.500, written with a decimal comma.
    QVERIFY2(rows[3].endsWith(";1,255;128;0,500;51\r"), rows[3].constData());
    QVERIFY2(rows[3].startsWith("1,0"), rows[3].constData());                    // about a second after Start
    QVERIFY(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size() == 3); // no temporary left

    QImage png;
    QVERIFY(png.loadFromData(fileBytes(out.filePath(QStringLiteral("Zeit-Schreiber.png"))), "PNG"));
    const ExportPicture drawing = recorder.exportData().drawing;
    // The room for the axis labels depends on the font, so the expected sizes need the font a
    // dialog has; this one is made just to ask for it.
    const QFont font = ExportDialog(recorder.exportData(), bench.messages, nullptr).font();
    QCOMPARE(png.size(), exportPictureSize(drawing, font) * 2);
    QVERIFY(png.width() > recorder.plot()->width() * 2); // the axis labels are in the picture
    // The plot lies inside the labels. The picture is doubled, so its corner is doubled as well.
    const QPoint plotAt = exportPlotOrigin(drawing, font) * 2;
    QVERIFY(anyPixel(png, QRect(plotAt, recorder.plot()->size() * 2), TimeRecorder::channelColour(0)));
    // The picture was the last thing copied, so it has replaced the text.
    QVERIFY(!QGuiApplication::clipboard()->image().isNull());

    const QByteArray svg = fileBytes(out.filePath(QStringLiteral("Zeit-Schreiber.svg")));
    QVERIFY(svg.contains("<svg"));
    QVERIFY(svg.contains("Spannung in V")); // the labels are text
    QVERIFY(!svg.contains("<image"));       // and the curves lines, no picture
    // Rendering the SVG shows that the curves can be seen, which a search through its text could
    // not.
    QSvgRenderer drawn(svg);
    QVERIFY(drawn.isValid());
    // The double size applies to the PNG; the SVG is drawn here at its single size.
    QImage fromSvg(exportPictureSize(drawing, font), QImage::Format_RGB32);
    fromSvg.fill(Qt::white);
    QPainter painter(&fromSvg);
    drawn.render(&painter);
    // Ends the drawing before the pixels are read.
    painter.end();
    // Drawn smoothly: the curve's pixels are near its colour, not exactly it.
    const auto hasCurve = [&](QColor colour) {
        // Halving takes back the doubling for the PNG; the coordinates are even, so nothing is
        // lost to rounding.
        const QRect plotRect(plotAt / 2, recorder.plot()->size());
        for (int y = plotRect.top(); y <= plotRect.bottom(); ++y)
            for (int x = plotRect.left(); x <= plotRect.right(); ++x) {
                const QColor c = fromSvg.pixelColor(x, y);
                // The three channel differences together may reach 765. A limit of 160 takes in a
                // curve pixel blended with its surroundings and still rejects a clearly different
                // colour.
                if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                        std::abs(c.blue() - colour.blue()) <
                    160)
                    return true;
            }
        return false;
    };
    QVERIFY(hasCurve(TimeRecorder::channelColour(0)));
    // Channel B was switched on for this test, so its curve has to be in the drawing as well.
    QVERIFY(hasCurve(TimeRecorder::channelColour(1)));
}

void InstrumentsTests::exportOfTheXyRecorderAndTheLogger()
{
    Bench bench(true);
    bench.memory.xyRecorder.grid = false;
    QTemporaryDir out;
    // The comma as separator brings the decimal point with it, which the expected rows below rely
    // on.
    ExportRun run{out.path(), {}, [](ExportDialog& dialog) {
                      choose(&dialog, "separator", 1);
                      click(&dialog, "saveCsv");
                  }};
    run.install(bench);
    {
        XyRecorder recorder(*bench.ctx, nullptr);
        bench.kubel.analog[1] = 255;
        bench.kubel.analog[2] = 0;
        recorder.tick();
        // The pair changes between two ticks, so the first sample holds A and B and the second C
        // and D.
        clickMark(control<QRadioButton>(&recorder, 110)); // the C/D pair
        bench.kubel.analog[3] = 10;
        recorder.tick();
        // The recorder was not shown, so isVisible() would be false; isVisibleTo() asks whether
        // the button would appear along with it.
        QVERIFY(control<QPushButton>(&recorder, 3)->isVisibleTo(&recorder));
        QTest::mouseClick(control<QPushButton>(&recorder, 3), Qt::LeftButton);
    }
    const QList<QByteArray> xy = fileBytes(out.filePath(QStringLiteral("Koordinatenschreiber.csv"))).mid(3).split('\n');
    // Two head lines, two samples and the empty piece after the last line feed.
    QCOMPARE(xy.size(), 5);
    // The head names the recorder, so that the file opens in it again.
    QCOMPARE(xy[0], QByteArray("Schreiber,Koordinatenschreiber\r"));
    QCOMPARE(xy[1], QByteArray("Zeit [s],A [V],A [roh],B [V],B [roh],C [V],C [roh],D [V],D [roh]\r"));
    // A channel that was not read leaves its fields empty, while B, read as 0, gives "0.000,0".
    QVERIFY2(xy[2].endsWith(",2.500,255,0.000,0,,,,\r"), xy[2].constData());
    // 10 * 2.5 / 255 = 0.098. The five commas are the end of the time field and the four empty
    // fields of A and B.
    QVERIFY2(xy[3].endsWith(",,,,,0.098,10,0.000,0\r"), xy[3].constData());

    {
        InputLogger logger(*bench.ctx, nullptr);
        logger.show();
        QCoreApplication::processEvents();
        clickMark(control<QRadioButton>(&logger, 103));
        // Set after Start and before the tick, whose reading becomes the one sample in the file.
        bench.kubel.inputs = 0b0101;
        bench.clock.advance(100);
        logger.tick();
        QTest::mouseClick(control<QPushButton>(&logger, 3), Qt::LeftButton);
    }
    const QList<QByteArray> lanes =
        fileBytes(out.filePath(QStringLiteral("Eingangs-Schreiber.csv"))).mid(3).split('\n');
    // The head, one sample and the empty piece at the end; Start has added no row of its own.
    QCOMPARE(lanes.size(), 3);
    QCOMPARE(lanes[0], QByteArray("Zeit [s],Eingang 0,Eingang 1,Eingang 2,Eingang 3\r"));
    // Input 0 is the lowest bit, so 0b0101 reads 1,0,1,0 from left to right.
    QVERIFY2(lanes[1].endsWith(",1,0,1,0\r"), lanes[1].constData());
}

void InstrumentsTests::exportThatCannotBeWrittenSaysSo()
{
    Bench bench(false);
    // Starts the recording without showing the recorder or clicking, just to have something to
    // export.
    bench.memory.timeRecorder.started = true;
    TimeRecorder recorder(*bench.ctx, nullptr);
    QCoreApplication::processEvents();
    bench.clock.advance(100);
    recorder.tick();

    QTemporaryDir out;
    QVERIFY(QDir(out.path()).mkdir(QStringLiteral("Messung.csv"))); // a folder in the way
    // Two ways to fail: a parent folder that does not exist, and a target name already taken by a
    // folder.
    const QString targets[] = {out.filePath(QStringLiteral("fehlt/Messung.csv")),
                               out.filePath(QStringLiteral("Messung.csv"))};
    ExportDialog dialog(recorder.exportData(), bench.messages, nullptr);
    for (const QString& target : targets) {
        // Ignores the suggested name and answers with the target of this pass.
        dialog.setFileChooser([&](QWidget*, const QString&, const QString&, const QString&) { return target; });
        const std::size_t before = bench.messages.shown.size();
        click(&dialog, "saveCsv");
        // One message for each failed save, neither silence nor two.
        QCOMPARE(bench.messages.shown.size(), before + 1);
    }
    // Nothing half-written is left behind.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Messung.csv")});
    // The folder in the way must still be a folder and not have been replaced by the export.
    QVERIFY(QFileInfo(targets[1]).isDir());
}

// ---- X-Y recorder --------------------------------------------------------

void InstrumentsTests::xyTraceAndCrossHair()
{
    Bench bench(true);
    // Without grid and cross-hair the sheet holds the trace alone, so the pixels checked below can
    // come from nothing else.
    bench.memory.xyRecorder.grid = false;
    bench.memory.xyRecorder.crossHair = false;
    XyRecorder recorder(*bench.ctx, nullptr);
    recorder.show();
    // A reference to the sheet's own image, so it shows later drawing too; this is why the state
    // to compare with is taken by copy() below.
    const QImage& sheet = recorder.sheet()->image();
    const int right = sheet.width();
    const int bottom = sheet.height();
    const QColor cyan(0, 255, 255);

    bench.kubel.analog[1] = 255;
    bench.kubel.analog[2] = 255;
    recorder.tick();
    // 255 on both axes is the upper right corner. Together with the pixel at the lower left,
    // checked next, it shows that the first tick draws a line from the origin and not just a
    // point.
    QCOMPARE(sheet.pixelColor(right - 2, 1), cyan);
    QCOMPARE(sheet.pixelColor(1, bottom - 1), cyan);
    QCOMPARE(control<QLabel>(&recorder, 190)->text(), QStringLiteral("2.50"));

    // Pen up with the cross-hair on: the cross-hair follows, no trace.
    clickMark(control<QRadioButton>(&recorder, 114));
    clickMark(control<QRadioButton>(&recorder, 112));
    QVERIFY(!bench.memory.xyRecorder.penDown);
    QVERIFY(bench.memory.xyRecorder.crossHair);
    const QImage before = sheet.copy();
    // Both values move away from the upper right corner, so a pen that was still down would leave
    // a new line.
    bench.kubel.analog[1] = 0;
    bench.kubel.analog[2] = 128;
    recorder.tick();
    QCOMPARE(recorder.sheet()->image(), before);
    // The sheet stores the trace alone; the cross-hair is laid over it when the widget is painted,
    // so it can move without rubbing anything out.
    const QImage shown = recorder.sheet()->rendered();
    // The value 0 puts the red vertical line on column 0 and 128 sets the row of the green
    // horizontal one; row 10 and column 200 are just places along these lines.
    QCOMPARE(shown.pixelColor(0, 10), QColor(255, 0, 0));
    QCOMPARE(shown.pixelColor(200, sheetY(128, bottom) - 1), QColor(0, 255, 0));

    // A new sheet with grid clears the trace and draws the grid.
    QTest::mouseClick(control<QPushButton>(&recorder, 104), Qt::LeftButton);
    QVERIFY(!anyPixel(recorder.sheet()->image(), recorder.sheet()->image().rect(), cyan));
    QCOMPARE(recorder.sheet()->image().pixelColor(right - 1, 100), QColor(128, 128, 128));

    // "&leer" clears it to plain black, and the choice is kept.
    QTest::mouseClick(control<QPushButton>(&recorder, 103), Qt::LeftButton);
    QVERIFY(!bench.memory.xyRecorder.grid);
    QImage black(sheet.size(), QImage::Format_RGB32);
    black.fill(Qt::black);
    // The comparison covers the whole sheet, so a left-over grid line, trace or cross-hair in it
    // would fail.
    QCOMPARE(recorder.sheet()->image(), black);
}

// ---- Input logger --------------------------------------------------------

void InstrumentsTests::loggerDrawsEdgesAtThePreviousX()
{
    Bench bench(true);
    bench.memory.logger.lastPattern = 0b1000; // an earlier recording ended with input 3 high
    InputLogger logger(*bench.ctx, nullptr);
    logger.show();
    QCoreApplication::processEvents();
    clickMark(control<QRadioButton>(&logger, 103));
    // Lanes are placed from this bottom line, and laneBase(k, bottom) gives the row at which input
    // k is drawn when low.
    const int bottom = logger.laneBottom();
    const QColor yellow = InputLogger::traceColour();

    bench.clock.advance(1000);
    logger.tick(); // inputs low: flat lines on the base lines
    // Refers to the logger's own picture, so the checks after the second tick see the new lines
    // without fetching it again.
    const QImage& image = logger.plot()->image();
    for (int k = 0; k < 4; ++k) // the last lane too lies inside the plot
        QCOMPARE(image.pixelColor(10, laneBase(k, bottom)), yellow);
    // The first tick compares against that earlier pattern: input 3 falls at x = 0.
    QCOMPARE(image.pixelColor(0, laneBase(3, bottom) - 8), yellow);
    // Level lines run on the base line or 16 rows above it. The row 8 above the base is crossed by
    // edges alone, so yellow there would mean input 2 had changed.
    QVERIFY(!anyPixel(image, QRect(0, laneBase(2, bottom) - 8, image.width(), 1), yellow));
    // Where the first tick ended: 1000 of 10000 ms, a tenth of the way across. The next edge
    // belongs here and not at the new position.
    const int edgeX = sweepX(1000, logger.plot()->right(), 10000);

    bench.kubel.inputs = 0b0001;
    bench.clock.advance(1000);
    logger.tick();
    // Input 0 rose: a 16-pixel edge at the previous tick's x, the level line
    // 16 pixels up from there to the new x.
    const int base0 = laneBase(0, bottom);
    // From the high level down to the base line there must be yellow in every row, within one
    // column of the edge, so the edge has no gap.
    for (int y = base0 - kLoggerHigh; y <= base0; ++y)
        QVERIFY2(anyPixel(image, QRect(edgeX - 1, y, 3, 1), yellow), qPrintable(QString::number(y)));
    // Right of the edge the half-height row is empty: the line goes up at once and does not slant
    // towards the new x.
    QVERIFY(!anyPixel(image, QRect(edgeX + 3, base0 - 8, 30, 1), yellow));
    // The high level runs on from the edge towards the position at 2000 ms; 20 columns further it
    // is still drawn.
    QCOMPARE(image.pixelColor(edgeX + 20, base0 - kLoggerHigh), yellow);
    // Input 1 stayed low: no edge.
    const int base1 = laneBase(1, bottom);
    QVERIFY(!anyPixel(image, QRect(0, base1 - 8, image.width(), 1), yellow));
    // The tick stores the pattern it read, 0b0001, as the one the next reading is compared with.
    QCOMPARE(bench.memory.logger.lastPattern, 1);
}

void InstrumentsTests::loggerRemembersItsSettingsOnClose()
{
    Bench bench(false);
    {
        InputLogger logger(*bench.ctx, nullptr);
        logger.show();
        QCoreApplication::processEvents();
        // Chosen before Start, so both the mode and the running state have to reach the memory
        // when the logger closes.
        clickMark(control<QRadioButton>(&logger, 107));
        clickMark(control<QRadioButton>(&logger, 103));
        // Closing this way counts as leaving and not as cancelling: the settings are kept.
        logger.reject(); // the close box
    }
    QVERIFY(bench.memory.logger.continuous);
    QVERIFY(bench.memory.logger.started);
    InputLogger again(*bench.ctx, nullptr);
    again.show();
    QCoreApplication::processEvents();
    // The second logger resumes without a click on Start.
    QVERIFY(again.sampler().isActive());
    QVERIFY(control<QRadioButton>(&again, 107)->isChecked());
}

// Supplies main() with an application object for the widgets. The moc file has to be included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(InstrumentsTests)
#include "instruments_tests.moc"
