// The recorders' Export: the name written and the question about it, the
// reasons of a failed write, the streamed CSV and its cancel, the format
// from the system's locale, and the pictures with axes and legend.

#include "file/file.h"
#include "serial/fake_serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/instruments/ui/csv_export.h"
#include "tovk/instruments/ui/export_dialog.h"
#include "tovk/instruments/ui/export_file_name.h"
#include "tovk/instruments/ui/plot_area.h"
#include "tovk/instruments/ui/time_recorder.h"
#include "tovk/instruments/ui/xy_recorder.h"
#include "tovk/measurement/runs.h"
#include "tovk/testing/fake_link_hosts.h"
#include "tovk/testing/recording_messages.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace tovk;

namespace {

namespace fs = std::filesystem;

Sample analogSample(std::uint32_t ms, int raw)
{
    Sample sample;
    sample.ms = ms;
    sample.setAnalog(0, raw);
    return sample;
}

// Sample i lies at i * 10 ms with the raw value i % 256, so a test can work out any row of the
// file beforehand: sample 300 is at 3000 ms with raw value 44.
void fill(Recording& recording, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) recording.append(analogSample(std::uint32_t(i * 10), int(i % 256)));
}

// A file that cannot be opened gives the same empty array as an empty file; tests that care about
// the difference also look at entries() or QFile::exists().
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An existing file is truncated. The QFile closes at the end of the function, so the bytes are on
// disk before the test goes on. A failed QVERIFY marks the test as failed but leaves only this
// helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Hidden and System are needed to see everything: without them a leftover dot file, a fifo or a
// device node would be missing from the list. The result is sorted by name, which is QDir's
// default.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The click is handled before this returns, and the tests count on the whole export being over by
// then: they read the file and the messages on the next line. Slots on csvProgressed therefore run
// inside this call. A missing button fails the test instead of dereferencing null.
void click(QWidget* dialog, const char* name)
{
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Sets the locale variables for its life and puts the old ones back.
class LocaleEnvironment {
public:
    // A null argument removes the variable, while "" sets it to an empty value; the locale test
    // needs both cases.
    LocaleEnvironment(const char* all, const char* numeric, const char* lang)
    {
        const char* values[3] = {all, numeric, lang};
        for (int i = 0; i < 3; ++i) {
            // The old value is copied into a string before the variable changes, because the
            // pointer from getenv() may no longer be valid after setenv() or unsetenv().
            if (const char* old = std::getenv(kNames[i])) old_[i] = old;
            if (values[i])
                ::setenv(kNames[i], values[i], 1);
            else
                ::unsetenv(kNames[i]);
        }
    }
    ~LocaleEnvironment()
    {
        for (int i = 0; i < 3; ++i) {
            if (old_[i])
                ::setenv(kNames[i], old_[i]->c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
    }
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

private:
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    // nullopt means the variable did not exist, so the destructor removes it again; an empty
    // string would mean it existed without a value.
    std::optional<std::string> old_[3];
};

// A recording of input A and a plot, as a recorder hands them over, and a
// dialog that saves to whatever name the test types.
struct ExportBench {
    // The dialog is built over the members above it and is declared last, so it is destroyed
    // first, while the recording, the plot and the messages still exist.
    Recording recording;
    PlotArea plot{nullptr, QSize(200, 100)};
    testing::RecordingMessages messages;
    QTemporaryDir folder;
    QString typed;
    std::unique_ptr<ExportDialog> dialog;

    // The file chooser is replaced, so no real file dialog opens. It reads `typed` at each click
    // through the captured this: a test can change the name between two clicks, and the bench must
    // stay where it was constructed.
    explicit ExportBench(std::size_t samples = 3)
    {
        fill(recording, samples);
        RecorderExport what{recording, CsvColumns::analogInputs(1), false, &plot, QStringLiteral("Messung"), {}};
        what.drawing.plot = &plot;
        dialog = std::make_unique<ExportDialog>(what, messages, nullptr);
        dialog->setFileChooser([this](QWidget*, const QString&, const QString&, const QString&) { return typed; });
    }
    QString path(const QString& name) const { return folder.filePath(name); }
};

// A recorder that keeps runs: two finished ones and the current sweep,
// exported as the recorders hand them over.
struct RunsExportBench {
    RunList runs;
    Recording live;
    PlotArea plot{nullptr, QSize(200, 100)};
    testing::RecordingMessages messages;
    QTemporaryDir folder;
    std::unique_ptr<ExportDialog> dialog;

    // Two kept runs and the live sweep hold `samplesEach` samples each, so an export has three
    // times that many rows. The dialog gets functions instead of a finished view: one gives the
    // measurement as it stands when called, the other finds a kept run by its generation, which
    // matters once the live sweep has moved into the list.
    explicit RunsExportBench(std::size_t samplesEach)
    {
        for (int r = 0; r < 2; ++r) {
            Recording run;
            fill(run, samplesEach);
            runs.keep(std::move(run));
        }
        fill(live, samplesEach);
        RecorderExport what{live, CsvColumns::analogInputs(1), false, &plot, QStringLiteral("Messung"), {}};
        what.measurement = [this] { return view(); };
        what.keptRun = [this](std::uint64_t generation) { return runs.withGeneration(generation); };
        dialog = std::make_unique<ExportDialog>(what, messages, nullptr);
        dialog->setFileChooser([this](QWidget*, const QString&, const QString&, const QString&) { return path(); });
    }
    // As RecorderAnalysis::measurement() gives it.
    MeasurementView view() const
    {
        // plainView() supplies the format and the columns for the live recording alone; the list
        // of recordings is then rebuilt with the kept runs first, so that names and recordings
        // stay in step by position.
        MeasurementView m = plainView(live, CsvFormat{}, CsvColumns::analogInputs(1), false);
        m.recordings.clear();
        for (const Run& run : runs.runs()) {
            m.head.runs.push_back(run.name);
            m.recordings.push_back(run.recording.get());
            // Sharing the run's pointer keeps its samples alive even when the run is removed from
            // the list while a view still refers to it; the plain pointer in m.recordings would
            // not.
            m.finished.push_back(run.recording);
        }
        // An empty sweep gets neither a name nor an entry, as after keepTheSweep() and before the
        // next sample.
        if (!live.empty()) {
            m.head.runs.push_back(runs.nextName());
            m.recordings.push_back(&live);
        }
        return m;
    }
    // A continuous sweep ending: the sweep becomes the next run.
    void keepTheSweep()
    {
        runs.keep(std::move(live));
        // A moved-from recording is in no particular state, so it is cleared before new samples
        // are appended to it.
        live.clear();
    }
    QString path() const { return folder.filePath(QStringLiteral("Messung.csv")); }
    // The whole text made in one go, as the yardstick for the streamed file. It reads the runs and
    // the live sweep as they are now, so a test that changes them during the export must call this
    // before the click.
    std::string expected() const
    {
        MeasurementView m = view();
        m.format = dialog->csvFormat();
        return measurementCsv(m);
    }
};

// The instruments' context over a fake port in simulation.
struct InstrumentBench {
    // The order of the members matters: the link is built over the clock, the port, the messages
    // and the keys, and the context over the link, the settings and the memory. Each is declared
    // after what it uses and so is destroyed before it.
    kubel::ManualClock clock{1000};
    kubel::serial::FakeSerialPort port{clock};
    testing::RecordingMessages messages;
    testing::QuietHost keys;
    QTemporaryDir folder;
    ProgramSettings settings;
    std::unique_ptr<DeviceLink> link;
    InstrumentMemory memory;
    std::unique_ptr<InstrumentContext> ctx;

    InstrumentBench()
    {
        settings.programFolder = folder.path().toStdString();
        // The settings file is placed in the temporary folder and must be named before the link is
        // made, because the link takes the path in its constructor.
        settings.settingsFile = settings.programFolder / "TOVKUB.INI";
        link = std::make_unique<DeviceLink>(clock, port, messages, keys, settings.settingsFile);
        link->enterSimulation();
        ctx = std::make_unique<InstrumentContext>(InstrumentContext{*link, settings, clock, messages, {}, memory});
    }
};

// Whether `rect` of `image` holds a pixel dark enough to be text.
bool anyInk(const QImage& image, QRect rect)
{
    // Clipping lets callers pass rectangles that reach beyond the picture. If nothing of the
    // rectangle is left, the loops do not run and the result is false.
    rect &= image.rect();
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) return true;
    return false;
}

// The colour must match exactly. Blended pixels at the edge of a line or a letter do not count, so
// a hit needs at least one pixel in the full colour.
bool anyPixel(const QImage& image, QRect rect, QColor colour)
{
    rect &= image.rect();
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. Each test builds its own bench
// or recorder and, where it needs files, its own temporary folder, so no test relies on the files
// or samples of another.
class ExportTests : public QObject {
    Q_OBJECT

private slots:
    void theSuffixIsAddedWhereTheNameHasNone();
    void theNameWrittenIsTheNameAskedAbout();
    void aLinkIsNamedWithTheFileItWritesTo();
    void failuresSayWhyAndReplaceNothing();
    void aCancelledExportLeavesTheOldFile();
    void theExportHoldsTheSamplesOfItsStart();
    void aRecordingClearedDuringTheExportWritesNothing();
    void anExportWithRunsIsStreamedAndCanBeCancelled();
    void anExportWithRunsWritesTheRunsOfItsStart();
    void theFormatFollowsTheSystemsNumericLocale();
    void theUsersChoiceIsKeptAndTheClipboardGetsTabs();
    void theXyPictureHasAxesAndLabels();
    void theTimeRecordersPictureHasALegend();
};

// The table fixes what counts as a suffix: ".txt" does and is kept, while ".2" and ".5 V" do not
// and get ".csv" added. A lone dot at the end is not doubled, and a dot in a folder name or at the
// start of the name is no suffix. Where no file name remains, as in "ordner/" or "a/..", the
// result is empty.
void ExportTests::theSuffixIsAddedWhereTheNameHasNone()
{
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {
        {"alt", "alt.csv"},
        {"alt.csv", "alt.csv"},
        {"ALT.CSV", "ALT.CSV"},
        {"werte.txt", "werte.txt"},
        {"alt.", "alt.csv"},
        {"/home/lehrer/Messung 1.5 V", "/home/lehrer/Messung 1.5 V.csv"},
        {"Versuch.2", "Versuch.2.csv"},
        {"a.b/messung", "a.b/messung.csv"},
        {".profil", ".profil.csv"},
        {"", ""},
        {"ordner/", ""},
        {".", ""},
        {"a/..", ""},
    };
    for (const auto& c : cases) QCOMPARE(exportFileName(c.typed, ".csv"), std::string(c.written));
    // A file name may have 255 bytes on the usual Linux file systems. 251 characters plus the four
    // of ".csv" just fit; 252 would make 256, and the result is empty instead of a shortened name.
    QCOMPARE(exportFileName(std::string(251, 'x'), ".csv").size(), 255u);
    QCOMPARE(exportFileName(std::string(252, 'x'), ".csv"), std::string());
}

// The suffix is added after the file dialog has closed, so that dialog could not ask about
// "alt.csv". The export has to ask itself, and with the name it will really write: Cancel keeps
// the old bytes, Ok replaces them.
void ExportTests::theNameWrittenIsTheNameAskedAbout()
{
    ExportBench bench;
    writeFile(bench.path("alt.csv"), "old");
    bench.typed = bench.path("alt"); // the file dialog saw no file "alt"
    bench.messages.answers = {MessageAnswer::Cancel};
    click(bench.dialog.get(), "saveCsv");
    // The literal is split after \x9C because a hex escape takes in all hex digits that follow:
    // "b" and "e" would otherwise become part of it.
    QCOMPARE(bench.messages.texts(), std::vector<std::string>{"Datei alt.csv\nexistiert bereits.\n\n\xC3\x9C"
                                                              "berschreiben?"});
    QCOMPARE(fileBytes(bench.path("alt.csv")), QByteArray("old"));

    bench.messages.answers = {MessageAnswer::Ok};
    click(bench.dialog.get(), "saveCsv");
    QVERIFY(fileBytes(bench.path("alt.csv")).startsWith("\xEF\xBB\xBFZeit [s]"));
    // The folder holds nothing but the target, so the write left no temporary file beside it.
    QCOMPARE(entries(bench.folder.path()), QStringList{QStringLiteral("alt.csv")});

    // A new name: no question.
    bench.typed = bench.path("neu");
    click(bench.dialog.get(), "saveCsv");
    // Still the two questions from the clicks above; `shown` adds up over the whole test.
    QCOMPARE(bench.messages.shown.size(), 2u);
    QVERIFY(QFile::exists(bench.path("neu.csv")));
}

// The link and its target lie in different folders, so the question has to name both for the user
// to know which file is at stake. After Ok the target has the new bytes and the link is still a
// link: replacing link.csv itself would have left the target at "other".
void ExportTests::aLinkIsNamedWithTheFileItWritesTo()
{
    ExportBench bench;
    QTemporaryDir other;
    const QString target = other.filePath(QStringLiteral("x.csv"));
    writeFile(target, "other");
    QVERIFY(QFile::link(target, bench.path("link.csv")));
    bench.typed = bench.path("link");
    bench.messages.answers = {MessageAnswer::Cancel};
    click(bench.dialog.get(), "saveCsv");
    QCOMPARE(bench.messages.shown.size(), 1u);
    QCOMPARE(QString::fromStdString(bench.messages.shown[0].text),
             QStringLiteral("Datei link.csv\nist eine Verknüpfung auf\n%1.\n\nDiese Datei überschreiben?").arg(target));
    QCOMPARE(fileBytes(target), QByteArray("other"));

    bench.messages.answers = {MessageAnswer::Ok};
    click(bench.dialog.get(), "saveCsv");
    QVERIFY(QFileInfo(bench.path("link.csv")).isSymLink()); // the link keeps working
    QVERIFY(fileBytes(target).startsWith("\xEF\xBB\xBF"));
}

// Three kinds of failure: a target that is no regular file, a folder that does not exist, and a
// write that breaks off. Each must be reported with its reason and leave the folder as it was.
void ExportTests::failuresSayWhyAndReplaceNothing()
{
    ExportBench bench;
    // Opening a fifo for writing normally waits until somebody reads from it, so an export that
    // did not look at the file type first would hang here instead of failing.
    QVERIFY(::mkfifo(QFile::encodeName(bench.path("fifo.csv")).constData(), 0600) == 0);
    QVERIFY(QDir(bench.folder.path()).mkdir(QStringLiteral("ordner.csv")));
    QStringList nodes{QStringLiteral("fifo.csv"), QStringLiteral("ordner.csv")};
    // A node like /dev/null, where this process may make one.
    if (::mknod(QFile::encodeName(bench.path("null.csv")).constData(), S_IFCHR | 0666, ::makedev(1, 3)) == 0)
        nodes << QStringLiteral("null.csv");
    const std::string notAFile = kubel::file::fileWriteProblem(kubel::file::FileWriteResult::NotAFile);
    for (const QString& node : nodes) {
        bench.messages.shown.clear();
        // The type is compared before and after, because an export that puts a new file in place
        // of the old one would turn the fifo or the device node into a regular file.
        const fs::file_type before = fs::status(bench.path(node).toStdString()).type();
        bench.typed = bench.path(node);
        click(bench.dialog.get(), "saveCsv");
        click(bench.dialog.get(), "savePng");
        QCOMPARE(bench.messages.shown.size(), 2u); // no question, the refusal
        for (const auto& shown : bench.messages.shown) {
            QCOMPARE(shown.icon, MessageIcon::Stop);
            QVERIFY2(shown.text.find(notAFile) != std::string::npos, shown.text.c_str());
        }
        QCOMPARE(fs::status(bench.path(node).toStdString()).type(), before);
    }

    bench.messages.shown.clear();
    bench.typed = bench.path("fehlt/a.csv");
    click(bench.dialog.get(), "saveCsv");
    QCOMPARE(bench.messages.texts(),
             std::vector<std::string>{"Die Datei " + bench.typed.toStdString() +
                                      " konnte nicht geschrieben werden.\nDen Ordner gibt es nicht."});

    // The write itself fails half-way (for root as well): the largest file
    // this process may write is lowered.
    bench.messages.shown.clear();
    bench.typed = bench.path("gross.csv");
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit lowered = old;
    // Only the soft limit is lowered; a process without privileges may raise it again up to the
    // unchanged hard limit. 16 bytes are too few even for the header, which takes 27: three for
    // the byte order mark, 22 for the titles and two for the line end.
    lowered.rlim_cur = 16;
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
    // export can report.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &lowered);
    click(bench.dialog.get(), "saveCsv");
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Limit and handler are put back before the first check, since a failing QCOMPARE leaves the
    // function and the later tests would run under the lowered limit.
    std::signal(SIGXFSZ, handler);
    QCOMPARE(bench.messages.shown.size(), 1u);
    QVERIFY2(bench.messages.shown[0].text.find(kubel::file::fileWriteProblem(kubel::file::FileWriteResult::TooLarge)) !=
                 std::string::npos,
             bench.messages.shown[0].text.c_str());
    QVERIFY(!QFile::exists(bench.typed));
    // entries() sorts by name without regard to case and QStringList::sort() with regard to it;
    // the names here are all lower case, so both give the same order.
    nodes.sort();
    QCOMPARE(entries(bench.folder.path()), nodes); // nothing half-written left behind
}

void ExportTests::aCancelledExportLeavesTheOldFile()
{
    // Ten chunks: the worker waits for each, so the cancel after the first
    // comes long before the end.
    ExportBench bench(CsvExport::kChunkSamples * 10);
    writeFile(bench.path("Messung.csv"), "old");
    bench.typed = bench.path("Messung.csv");
    int progressed = 0;
    // Runs inside the click below, while the export is under way. A failed check here leaves only
    // the lambda but still fails the test.
    connect(bench.dialog.get(), &ExportDialog::csvProgressed, this, [&](qsizetype rows, qsizetype total) {
        QCOMPARE(total, qsizetype(bench.recording.samples().size()));
        QVERIFY(rows < total);
        // Meanwhile the dialog's own buttons rest and Escape does not close it.
        QVERIFY(!bench.dialog->findChild<QPushButton*>(QStringLiteral("close"))->isEnabledTo(bench.dialog.get()));
        // Called while the export runs, this must have no effect; the spy below counts no rejected
        // signal.
        bench.dialog->reject();
        // What its button "Abbrechen" does.
        if (++progressed == 1)
            emit bench.dialog->findChild<QProgressDialog*>(QStringLiteral("exportProgress"))->canceled();
    });
    QSignalSpy rejected(bench.dialog.get(), &QDialog::rejected);
    click(bench.dialog.get(), "saveCsv");
    QVERIFY(progressed >= 1); // and each short of the end
    QCOMPARE(rejected.count(), 0);
    // isEnabledTo() asks whether the button, or a parent between it and the dialog, was disabled,
    // and leaves out the state of the dialog itself. The buttons must be usable again after the
    // cancel.
    QVERIFY(bench.dialog->findChild<QPushButton*>(QStringLiteral("close"))->isEnabledTo(bench.dialog.get()));
    QCOMPARE(bench.messages.shown.size(), 1u); // the question about the old file, nothing after the cancel
    QCOMPARE(fileBytes(bench.path("Messung.csv")), QByteArray("old"));
    QCOMPARE(entries(bench.folder.path()), QStringList{QStringLiteral("Messung.csv")});
}

void ExportTests::theExportHoldsTheSamplesOfItsStart()
{
    // The recorder keeps sampling while its export runs, up to its bound.
    const std::size_t count = CsvExport::kChunkSamples * 3;
    ExportBench bench(count);
    bench.typed = bench.path("a.csv");
    // One late sample is appended per progress signal. At 999999 ms it would show up as an extra
    // row at the end, so both the row count and the last row would give it away.
    connect(bench.dialog.get(), &ExportDialog::csvProgressed, this,
            [&] { bench.recording.append(analogSample(999999, 7)); });
    click(bench.dialog.get(), "saveCsv");
    QVERIFY(bench.messages.shown.empty());
    const QList<QByteArray> rows = fileBytes(bench.path("a.csv")).split('\n');
    // Splitting at the line feeds leaves the carriage return at the end of each row and one empty
    // piece after the last line feed.
    QCOMPARE(std::size_t(rows.size()), count + 2); // header, the rows, the end of the last line
    QCOMPARE(rows[1], QByteArray("0.000,0.000,0\r"));
    // The last row follows from fill(): sample 98303 of 98304 lies at 983030 ms, and 98303 % 256
    // is 255, the raw value shown as 2.500 V. The count of three chunks thus fixes a chunk at
    // 32768 samples; with another chunk size this row has to change too.
    QCOMPARE(rows[rows.size() - 2], QByteArray("983.030,2.500,255\r"));
}

// Unlike appended samples, a clear takes away rows the export still needs. It must give up with a
// message and leave the old file, not write the part it already has. No answer is set for the
// question about the old file; the test counts on the export going on all the same.
void ExportTests::aRecordingClearedDuringTheExportWritesNothing()
{
    ExportBench bench(CsvExport::kChunkSamples * 4);
    writeFile(bench.path("a.csv"), "old");
    bench.typed = bench.path("a.csv");
    connect(bench.dialog.get(), &ExportDialog::csvProgressed, this, [&] { bench.recording.clear(); });
    click(bench.dialog.get(), "saveCsv");
    QCOMPARE(bench.messages.shown.size(), 2u); // the question, then why nothing was written
    QVERIFY(bench.messages.shown[1].text.find("neu begonnen") != std::string::npos);
    QCOMPARE(fileBytes(bench.path("a.csv")), QByteArray("old"));
    QCOMPARE(entries(bench.folder.path()), QStringList{QStringLiteral("a.csv")});
}

void ExportTests::anExportWithRunsIsStreamedAndCanBeCancelled()
{
    RunsExportBench bench(CsvExport::kChunkSamples * 3);
    writeFile(bench.path(), "old");
    int progressed = 0;
    connect(bench.dialog.get(), &ExportDialog::csvProgressed, this, [&](qsizetype rows, qsizetype total) {
        // Three recordings of three chunks each: the total covers the kept runs and the live sweep
        // together, not just the one being written.
        QCOMPARE(total, qsizetype(CsvExport::kChunkSamples * 9));
        QVERIFY(rows < total);
        if (++progressed == 1)
            emit bench.dialog->findChild<QProgressDialog*>(QStringLiteral("exportProgress"))->canceled();
    });
    click(bench.dialog.get(), "saveCsv");
    QVERIFY(progressed >= 1);
    QCOMPARE(bench.messages.shown.size(), 1u); // the question about the old file
    QCOMPARE(fileBytes(bench.path()), QByteArray("old"));
    QCOMPARE(entries(bench.folder.path()), QStringList{QStringLiteral("Messung.csv")});
}

void ExportTests::anExportWithRunsWritesTheRunsOfItsStart()
{
    // Small: the same bytes as the whole text written at once.
    {
        RunsExportBench bench(3);
        const std::string expected = bench.expected();
        click(bench.dialog.get(), "saveCsv");
        QVERIFY(bench.messages.shown.empty());
        QCOMPARE(fileBytes(bench.path()).toStdString(), expected);
        // The head names each run on a line of its own, and the column "Lauf" then tells the rows
        // apart. The live sweep appears under the name it would get next, "Lauf 3".
        QVERIFY(expected.find("Lauf,Lauf 1\r\nLauf,Lauf 2\r\nLauf,Lauf 3\r\nZeit [s],Lauf,A [V],A [roh]\r\n") !=
                std::string::npos);
    }
    // Meanwhile the sweep ends and is kept, the recorder samples on, and
    // the user deletes and renames runs: the file holds what was there
    // when the export began.
    RunsExportBench bench(CsvExport::kChunkSamples * 3);
    // Taken before the click, because the slot below changes the runs and the live sweep that this
    // text is made from.
    const std::string expected = bench.expected();
    int progressed = 0;
    connect(bench.dialog.get(), &ExportDialog::csvProgressed, this, [&] {
        if (++progressed == 1) {
            // After this the live samples belong to "Lauf 3" in the list and bench.live is empty.
            // Removing index 0 drops "Lauf 1", so the rename at index 0 hits the former "Lauf 2".
            // The export must still find all three recordings and use their old names.
            bench.keepTheSweep();
            bench.runs.remove(0);
            QVERIFY(bench.runs.rename(0, "warm"));
        }
        bench.live.append(analogSample(999999, 7));
    });
    click(bench.dialog.get(), "saveCsv");
    // More than one signal shows that the export went on after the changes, so they did fall in
    // the middle of it.
    QVERIFY(progressed > 1);
    QVERIFY(bench.messages.shown.empty());
    QCOMPARE(bench.runs.size(), 2u); // "warm" and "Lauf 3"
    // The sizes are compared first, since a failure then reports both numbers; the check of the
    // whole content only says that it failed.
    QCOMPARE(fileBytes(bench.path()).size(), qsizetype(expected.size()));
    QVERIFY(fileBytes(bench.path()).toStdString() == expected);
}

void ExportTests::theFormatFollowsTheSystemsNumericLocale()
{
    // The program's own locale is German for its texts; the system's decides.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const CsvFormat german = CsvFormat::german();
    const CsvFormat english{};
    // LC_ALL goes before LC_NUMERIC, and that before LANG: "C" in LC_ALL wins over two German
    // values. An empty LC_ALL counts as not set, so the last case falls through to LC_NUMERIC.
    // With none of the three set the format is English.
    const struct {
        const char* all;
        const char* numeric;
        const char* lang;
        CsvFormat format;
    } cases[] = {
        {nullptr, nullptr, "C.UTF-8", english},           {nullptr, nullptr, nullptr, english},
        {nullptr, nullptr, "de_DE.UTF-8", german},        {nullptr, nullptr, "en_GB.UTF-8", english},
        {nullptr, nullptr, "fr_FR.UTF-8", german}, // a decimal comma too
        {nullptr, "en_US.UTF-8", "de_DE.UTF-8", english}, {nullptr, "de_AT.UTF-8", "C", german},
        {"C", "de_DE.UTF-8", "de_DE.UTF-8", english},     {"", "de_DE.UTF-8", "C", german},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so the variables are back to their old values before the
        // next case sets its own.
        const LocaleEnvironment environment(c.all, c.numeric, c.lang);
        QCOMPARE(ExportDialog::systemFormat(), c.format);
    }

    const LocaleEnvironment environment(nullptr, nullptr, "C.UTF-8");
    ExportBench bench;
    QCOMPARE(bench.dialog->csvFormat(), english);
    const QString hint = bench.dialog->findChild<QLabel*>(QStringLiteral("formatHint"))->text();
    QVERIFY2(hint.contains(QStringLiteral("englische oder internationale Tabellenkalkulation")), qPrintable(hint));
    QVERIFY2(hint.contains(QStringLiteral("Spracheinstellung dieses Rechners")), qPrintable(hint));
}

void ExportTests::theUsersChoiceIsKeptAndTheClipboardGetsTabs()
{
    const LocaleEnvironment environment(nullptr, nullptr, "en_GB.UTF-8");
    Recording recording;
    fill(recording, 2);
    PlotArea plot(nullptr, QSize(50, 50));
    testing::RecordingMessages messages;
    // Declared outside both dialogs because it is the only thing that carries the choice from the
    // first to the second. Still empty, it leaves the first dialog with the system's format.
    std::optional<CsvFormat> chosen;
    const RecorderExport what{recording, CsvColumns::analogInputs(1), false, &plot, QStringLiteral("M"), {}};
    {
        ExportDialog dialog(what, messages, nullptr, &chosen);
        auto* separator = dialog.findChild<QComboBox*>(QStringLiteral("separator"));
        separator->setCurrentIndex(0); // Semikolon
        // setCurrentIndex() does not emit activated, the signal of a choice by the user, so the
        // test emits it itself.
        emit separator->activated(0);
        auto* mark = dialog.findChild<QComboBox*>(QStringLiteral("decimalMark"));
        mark->setCurrentIndex(0); // Komma
        emit mark->activated(0);
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("formatHint"))
                    ->text()
                    .startsWith(QStringLiteral("Für eine deutsche Tabellenkalkulation")));
    }
    QCOMPARE(chosen, std::optional<CsvFormat>(CsvFormat::german()));
    ExportDialog again(what, messages, nullptr, &chosen);
    QCOMPARE(again.csvFormat(), CsvFormat::german());
    click(&again, "copyCsv");
    // The clipboard gets tabs in place of the chosen semicolon but keeps the chosen decimal comma.
    // The second row is raw value 1 at 10 ms: 1 * 2.5 / 255 is 0.0098 V, shown as 0,010.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Zeit [s]\tA [V]\tA [roh]\r\n0,000\t0,000\t0\r\n0,010\t0,010\t1\r\n"));
}

void ExportTests::theXyPictureHasAxesAndLabels()
{
    InstrumentBench bench;
    XyRecorder recorder(*bench.ctx, nullptr);
    const RecorderExport what = recorder.exportData();
    ExportDialog dialog(what, bench.messages, nullptr);
    const ExportPicture& drawing = what.drawing;
    QCOMPARE(drawing.plot, recorder.sheet());
    QCOMPARE(drawing.horizontal.title, QStringLiteral("Eingang A in V"));
    QCOMPARE(drawing.vertical.title, QStringLiteral("Eingang B in V"));
    QCOMPARE(drawing.horizontal.ticks.size(), 6u);
    QCOMPARE(drawing.vertical.ticks.back().text, QStringLiteral("2,5"));
    QCOMPARE(drawing.vertical.ticks.back().at, 1); // where 255 is drawn

    const QImage image = dialog.pictureImage();
    const QPoint plotAt = exportPlotOrigin(drawing, dialog.font());
    const QSize sheet = recorder.sheet()->size();
    QVERIFY(plotAt.x() > 10 && plotAt.y() > 10);
    // The middle of the sheet must be darker than the white of an empty picture, which would give
    // 255. This shows that the plot really is drawn at the origin exportPlotOrigin() reports.
    QCOMPARE(image.pixelColor(plotAt + QPoint(sheet.width() / 2, sheet.height() / 2)).value() < 200, true);
    // Text left of the sheet and under it.
    QVERIFY(anyInk(image, QRect(0, plotAt.y(), plotAt.x() - 2, sheet.height())));
    // The two pixels of distance here, and those on the left, keep the edge of the sheet from
    // being taken for text.
    QVERIFY(anyInk(image, QRect(plotAt.x(), plotAt.y() + sheet.height() + 2, sheet.width(), 40)));

    const QByteArray svg = dialog.svgBytes();
    // The titles can be found in the bytes only if they are written as text and not as outlines.
    QVERIFY(svg.contains("Eingang A in V"));
    QVERIFY(svg.contains("Eingang B in V"));
    QVERIFY(QSvgRenderer(svg).isValid());
}

void ExportTests::theTimeRecordersPictureHasALegend()
{
    InstrumentBench bench;
    // Set before the recorder is made, which takes the drawn channels from the memory. A is drawn
    // without being set here, hence two legend entries.
    bench.memory.timeRecorder.channelDrawn[2] = true; // A and C
    TimeRecorder recorder(*bench.ctx, nullptr);
    const RecorderExport what = recorder.exportData();
    QCOMPARE(what.drawing.legend.size(), 2u);
    QCOMPARE(what.drawing.legend[1].text, QStringLiteral("C-Eingang"));
    QCOMPARE(what.drawing.legend[1].colour, TimeRecorder::channelColour(2));
    QCOMPARE(what.drawing.horizontal.title, QStringLiteral("Zeit in s"));
    QCOMPARE(what.drawing.horizontal.ticks.back().text, QStringLiteral("10")); // the default measuring time

    ExportDialog dialog(what, bench.messages, nullptr);
    const QImage image = dialog.pictureImage();
    const QPoint plotAt = exportPlotOrigin(what.drawing, dialog.font());
    // The rectangle reaches below the picture on purpose; anyPixel() clips it. It begins under the
    // plot, so that a colour found there comes from the legend and not from a curve.
    const QRect underPlot(0, plotAt.y() + recorder.plot()->height() + 1, image.width(), image.height());
    QVERIFY(anyPixel(image, underPlot, TimeRecorder::channelColour(0)));
    QVERIFY(anyPixel(image, underPlot, TimeRecorder::channelColour(2)));
    QVERIFY(!anyPixel(image, underPlot, TimeRecorder::channelColour(1)));
    QVERIFY(dialog.svgBytes().contains("C-Eingang"));
    // Saves both pictures for a look by eye when the variable names a folder. The folder has to
    // exist: save() does not create it, and its result is not checked.
    if (const char* keep = std::getenv("KUBEL_EXPORT_PICTURES")) {
        image.save(QString::fromLocal8Bit(keep) + QStringLiteral("/time.png"));
        XyRecorder xy(*bench.ctx, nullptr);
        ExportDialog(xy.exportData(), bench.messages, nullptr)
            .pictureImage()
            .save(QString::fromLocal8Bit(keep) + QStringLiteral("/xy.png"));
    }
}

// Makes the application object that the widgets need and runs the slots. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ExportTests)
#include "export_tests.moc"
