// The program's marks on the time recorder: a run's events on the
// recording's time axis, on the clock the recorder and the interpreter
// share.

#include "tovk/instruments/ui/export_dialog.h"
#include "tovk/instruments/ui/input_logger.h"
#include "tovk/instruments/ui/recorder_analysis.h"
#include "tovk/instruments/ui/tests/instrument_bench.h"
#include "tovk/instruments/ui/time_recorder.h"
#include "tovk/interpreter/run_timeline.h"
#include "tovk/interpreter/ui/recorder_marks.h"
#include "tovk/measurement/measurement_csv.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tovk;
using tovk::testing::Bench;

class RecorderMarksTests : public QObject {
    Q_OBJECT

private slots:
    void aRunDuringARecordingMarksItsTimeAxis()
    {
        Bench bench(true);
        RunTimeline timeline;
        bench.ctx->runTimeline = &timeline;
        TimeRecorder recorder(*bench.ctx, nullptr);
        recorder.show();
        auto* chooser = recorder.findChild<QComboBox*>(QStringLiteral("programmMarken"));
        QVERIFY(chooser);
        QCOMPARE(chooser->currentText(), QStringLiteral("keine"));

        // The recording's time 0 is the moment of St&art (its first readings
        // take the fake Kubel's time after it).
        const std::uint32_t recordingStart = bench.clock.milliseconds();
        recorder.findChild<QRadioButton*>(QStringLiteral("103"))->click();
        bench.clock.advance(200);
        // The run begins about 200 ms into the recording and switches output
        // 0 on 100 ms after its start.
        timeline.start(bench.clock, {"PROGRAMM", " Ausgang 0 = I", "ENDE."}, 0);
        const double runStart = timeline.startedAt() - recordingStart;
        bench.clock.advance(100);
        timeline.lineBegins(1);
        timeline.outputs(1);
        timeline.lineEnds();
        recorder.programMarks()->setChoice(MarkerChoice::OutputChanges);
        auto markers = recorder.analysis().inspector().view().visibleMarkers();
        QCOMPARE(markers.size(), std::size_t(1));
        QCOMPARE(markers[0].x, runStart + 100);
        QCOMPARE(markers[0].text, std::string("Ausgänge OOOI"));

        // What the run adds comes with the next sample.
        bench.clock.advance(100);
        timeline.lineBegins(2);
        timeline.programEnded();
        recorder.tick();
        markers = recorder.analysis().inspector().view().visibleMarkers();
        QCOMPARE(markers.size(), std::size_t(2));
        QCOMPARE(markers[1].x, runStart + 200);
        QCOMPARE(markers[1].text, std::string("Programmende"));

        chooser->setCurrentIndex(0);
        QVERIFY(recorder.analysis().inspector().view().visibleMarkers().empty());
    }

    // Each mark in the row of the first sample taken at or after it, so
    // that the row's readings can show what the line did.
    void theExportCarriesTheMarksInAColumnThatReadsBack()
    {
        Bench bench(true);
        RunTimeline timeline;
        bench.ctx->runTimeline = &timeline;
        TimeRecorder recorder(*bench.ctx, nullptr);
        recorder.programMarks()->setChoice(MarkerChoice::LineChanges);
        recorder.findChild<QRadioButton*>(QStringLiteral("103"))->click();
        bench.clock.advance(100);
        recorder.tick();
        timeline.start(bench.clock, {"PROGRAMM", " Ausgang 0 = I", "ENDE."}, 0);
        bench.clock.advance(50);
        timeline.lineBegins(0);
        bench.clock.advance(50);
        recorder.tick();
        bench.clock.advance(50);
        timeline.lineBegins(1);
        timeline.outputs(1);
        bench.clock.advance(1);
        timeline.lineBegins(2);
        timeline.programEnded();
        bench.clock.advance(50);
        recorder.tick();

        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("marken.csv"));
        tovk::testing::RecordingMessages messages;
        ExportDialog dialog(recorder.exportData(), messages, nullptr);
        dialog.setFileChooser([&](QWidget*, const QString&, const QString&, const QString&) { return file; });
        dialog.findChild<QPushButton*>(QStringLiteral("saveCsv"))->click();
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const std::string bytes = written.readAll().toStdString();
        const MeasurementRead read = readMeasurement(bytes);
        QVERIFY2(read.ok, read.error.c_str());
        QCOMPARE(read.measurement.programMarks,
                 (std::vector<std::string>{"", "", "0: PROGRAMM", "1: Ausgang 0 = I | 2: ENDE. | Programmende"}));
        QCOMPARE(measurementCsv(read.measurement), bytes);

        // Shown none, the export has no such column.
        recorder.programMarks()->setChoice(std::nullopt);
        QVERIFY(!recorder.exportData().columns.programMarks);
    }

    // The same choice and the same marks on the input logger's lanes.
    void theInputLoggerMarksTheRunToo()
    {
        Bench bench(true);
        RunTimeline timeline;
        bench.ctx->runTimeline = &timeline;
        InputLogger logger(*bench.ctx, nullptr);
        QVERIFY(logger.findChild<QComboBox*>(QStringLiteral("programmMarken")));
        const std::uint32_t recordingStart = bench.clock.milliseconds();
        logger.findChild<QRadioButton*>(QStringLiteral("103"))->click();
        logger.programMarks()->setChoice(MarkerChoice::OutputChanges);
        bench.clock.advance(300);
        timeline.start(bench.clock, {"PROGRAMM", " Ausgang 2 = I", " Ausgang 2 = I", "ENDE."}, 0);
        bench.clock.advance(100);
        timeline.lineBegins(1);
        timeline.outputs(4);
        bench.clock.advance(100);
        timeline.lineBegins(2);
        timeline.outputs(4); // no change: no mark
        logger.tick();
        const auto markers = logger.analysis().inspector().view().visibleMarkers();
        QCOMPARE(markers.size(), std::size_t(1));
        QCOMPARE(markers[0].x, double(timeline.startedAt() - recordingStart + 100));
        QCOMPARE(markers[0].text, std::string("Ausgänge OIOO"));
        QVERIFY(logger.exportData().columns.programMarks);
    }

    void withoutAProgramThereIsNoChoice()
    {
        Bench bench(true);
        TimeRecorder recorder(*bench.ctx, nullptr);
        QVERIFY(!recorder.findChild<QComboBox*>(QStringLiteral("programmMarken")));
        QVERIFY(!recorder.programMarks());
    }
};

QTEST_MAIN(RecorderMarksTests)
#include "recorder_marks_tests.moc"
