// The program's marks on the time recorder: a run's events on the
// recording's time axis, on the clock the recorder and the interpreter
// share.

#include "tovk/instruments/ui/recorder_analysis.h"
#include "tovk/instruments/ui/tests/instrument_bench.h"
#include "tovk/instruments/ui/time_recorder.h"
#include "tovk/interpreter/run_timeline.h"
#include "tovk/interpreter/ui/recorder_marks.h"

#include <QComboBox>
#include <QRadioButton>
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
