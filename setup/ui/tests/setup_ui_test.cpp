#include "setup/core/freedesktop_menu.h"
#include "setup/core/installer.h"
#include "setup/core/tests/test_support.h"
#include "setup/ui/background_window.h"
#include "setup/ui/message_box_sink.h"
#include "setup/ui/setup_dialog.h"
#include "setup/ui/setup_flow.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace fs = std::filesystem;
using namespace setup;
using namespace Qt::StringLiterals;
using namespace setup::ui;
using setup::test::readFile;
using setup::test::writeFile;

namespace {

// One installation over temporary folders: a disk with SETUP.LOG, a
// target, and the menu folders.
struct Rig {
    // The disk covers both kinds of entry in SETUP.LOG: a plain name and a wildcard with a DOS
    // backslash. GROUP1 names the program for the menu group.
    Rig()
    {
        writeFile(disk() / "SETUP.LOG", "[SETUP]\r\n1=tovk\r\n2=BEISPIEL\\*.TV_\r\nGROUP1=tovk\r\n");
        writeFile(disk() / "tovk", "program");
        fs::permissions(disk() / "tovk", fs::perms::owner_exec, fs::perm_options::add);
        // Holds "PROGRAMM" in compressed form with K as the missing letter, so the file has to
        // arrive as AMPEL.TVK with that text.
        writeFile(disk() / "BEISPIEL" / "AMPEL.TV_", setup::test::szddLiterals("PROGRAMM", 'K'));
    }
    fs::path disk() const { return temp.path() / "disk"; }
    // Two levels that do not exist yet; a test can block the upper one with a file.
    fs::path target() const { return temp.path() / "ziel" / "DIEKUBEL"; }
    FlowDefaults defaults() const
    {
        return {QString::fromStdString(target().string()), QString::fromStdString(disk().string()), u"Varnat"_s};
    }

    // Comes first because the installer's initializer below already uses its path, and members are
    // built in the order they are declared.
    setup::test::TemporaryFolder temp;
    setup::test::RecordingMessages messages;
    setup::test::RecordingProgramManager manager;
    // Last, as it is handed messages and manager and has to be destroyed before them. The third
    // argument is the folder "~/" stands for, here a temporary one.
    Installer installer{messages, manager, (temp.path() / "home").string()};
};

// Waits up to two seconds for the named dialog and returns null if it does not come. The name has
// to be checked because the previous dialog stays current until its deferred deletion runs. The
// pointer is good until the event loop runs after the dialog has ended.
SetupDialog* waitForDialog(SetupFlow& flow, const QString& name)
{
    (void)QTest::qWaitFor(
        [&] {
            return flow.currentDialog() && flow.currentDialog()->objectName() == name &&
                   flow.currentDialog()->isVisible();
        },
        2000);
    // Checked once more because the wait may have ended by timeout with another dialog, or none,
    // open.
    SetupDialog* dialog = flow.currentDialog();
    return dialog && dialog->objectName() == name && dialog->isVisible() ? dialog : nullptr;
}

QStringList labelTexts(QWidget* dialog)
{
    QStringList texts;
    // The icon is a QLabel too but has no text, so it drops out here. The rest come in the order
    // of their creation: static texts first, then the edit's label.
    for (auto* label : dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    return texts;
}

} // namespace

// Qt Test calls the private slots as tests, and a slot ending in _data supplies the rows for the
// test of the same name. Q_OBJECT in a source file needs the matching .moc file included at the
// end.
class SetupUiTest : public QObject {
    Q_OBJECT
private slots:
    void dialogsHaveTheirTextsDefaultsAndButtons_data();
    void dialogsHaveTheirTextsDefaultsAndButtons();
    void cancelAtAnyDialogEndsWithNothingFurtherDone_data();
    void cancelAtAnyDialogEndsWithNothingFurtherDone();
    void longFoldersAreShownAndUsedWhole();
    void closeWhileTheStepWorksIsIgnored();
    void unusableTargetKeepsTheUserInD2();
    void groupNameWithBracketsIsRefusedAndCanBeCorrected();
    void wholeInstallWritesFilesAndMenuEntries();
    void backgroundHasBandsTitleAndPicture();
    void messagesAreInformationBoxesCaptionedSetup();
};

void SetupUiTest::dialogsHaveTheirTextsDefaultsAndButtons_data()
{
    // Names and types of the columns have to agree with the QFETCH lines of the test, which look
    // them up at run time.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("cancel");
    // D1 has no edit, which the test reads as an empty string, and it alone has a mnemonic in its
    // cancel text.
    QTest::newRow("D1") << "D1"
                        << QStringList{u"Willkommen zum Setup!"_s,
                                       u"Setup kopiert alle Dateien auf Ihre Festplatte in ein Verzeichnis und kann "
                                       "eine neue Programmgruppe anlegen."_s}
                        << QString() << "&Abbruch";
    QTest::newRow("D2") << "D2"
                        << QStringList{u"Setup wird alle Dateien in das folgende Verzeichnis kopieren:"_s,
                                       u"Verzeichnis:"_s}
                        << "target"
                        << "Abbruch";
    QTest::newRow("D3") << u"D3"_s << QStringList{u"Die Dateien befinden sich auf der Originaldiskette:"_s}
                        << u"source"_s << "Abbruch";
    QTest::newRow("D4") << u"D4"_s << QStringList{u"Setup kann eine Programmgruppe einrichten"_s, u"Gruppe:"_s}
                        << u"Varnat"_s << "Abbruch";
}

void SetupUiTest::dialogsHaveTheirTextsDefaultsAndButtons()
{
    QFETCH(QString, name);
    QFETCH(QStringList, texts);
    QFETCH(QString, edit);
    QFETCH(QString, cancel);
    Rig rig;
    // These defaults are plain words, not paths, so an edit showing the wrong one is noticed. They
    // are also short enough to leave the limit of 100 untouched.
    SetupFlow flow(rig.installer, {u"target"_s, u"source"_s, u"Varnat"_s});
    flow.start();
    for (const QString& step : {u"D1"_s, u"D2"_s, u"D3"_s, u"D4"_s}) {
        SetupDialog* dialog = waitForDialog(flow, step);
        QVERIFY(dialog);
        // For row D3 the loop passes D1 and D2 and checks the third dialog.
        if (step != name) {
            // Pass through without doing the steps' work.
            dialog->onContinue = nullptr;
            // Without onContinue the dialog ends with 1, and the flow posts the next step as after
            // real work. No folder called "target" is created.
            dialog->continueButton()->click();
            continue;
        }
        QCOMPARE(dialog->windowTitle(), u"Setup"_s);
        QCOMPARE(labelTexts(dialog), texts);
        QCOMPARE(dialog->edit() ? dialog->edit()->text() : QString(), edit);
        if (dialog->edit()) QCOMPARE(dialog->edit()->maxLength(), 100);
        // Found by object name, which for the buttons is also the result they stand for: 1 goes
        // on, 2 cancels.
        auto* weiter = dialog->findChild<QPushButton*>(u"1"_s);
        auto* abbruch = dialog->findChild<QPushButton*>(u"2"_s);
        QVERIFY(weiter && abbruch);
        QCOMPARE(weiter->text(), u"&Weiter"_s);
        QVERIFY(weiter->isDefault());
        QCOMPARE(abbruch->text(), cancel);
        QCOMPARE(QApplication::focusWidget(), weiter);
        QCOMPARE(abbruch->font().pixelSize(), 12);
        QVERIFY(dialog->isModal());
        // Compares the centres with frames included. Halving odd sizes shifts a centre by a pixel,
        // hence the tolerance of 2.
        const QPoint offset = dialog->frameGeometry().center() - flow.window()->frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 2, "centred on the background");
        // Cancelling closes the flow, so no window is left open for the next row.
        abbruch->click();
        break;
    }
}

void SetupUiTest::cancelAtAnyDialogEndsWithNothingFurtherDone_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("escape");
    // `step` is the dialog at which the user gives up; the rows take turns between the button and
    // Escape, which have to do the same.
    QTest::newRow("D1") << 1 << false;
    QTest::newRow("D2 by Escape") << 2 << true;
    QTest::newRow("D3") << 3 << false;
    QTest::newRow("D4 by Escape") << 4 << true;
}

void SetupUiTest::cancelAtAnyDialogEndsWithNothingFurtherDone()
{
    QFETCH(int, step);
    QFETCH(bool, escape);
    Rig rig;
    // The real defaults of the rig: the dialogs before the cancelled one do their work on the
    // temporary folders.
    SetupFlow flow(rig.installer, rig.defaults());
    QSignalSpy finished(&flow, &SetupFlow::finished);
    flow.start();
    for (int i = 1; i <= step; ++i) {
        SetupDialog* dialog = waitForDialog(flow, u"D%1"_s.arg(i));
        QVERIFY(dialog);
        if (i < step)
            dialog->continueButton()->click();
        else if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->cancelButton()->click();
    }
    QTRY_COMPARE(finished.count(), 1);
    // Gives a step that was posted by mistake the time to open its dialog, which the next check
    // would then see.
    QTest::qWait(20);
    QVERIFY(flow.currentDialog() == nullptr || !flow.currentDialog()->isVisible());
    QVERIFY(!flow.window()->isVisible());
    // The folder is made when D2 is continued, so it exists for rows 3 and 4. The files follow
    // with D3, so "tovk" exists for row 4 alone.
    QCOMPARE(fs::exists(rig.target()), step > 2);
    QCOMPARE(fs::exists(rig.target() / "tovk"), step > 3);
    // The group is created in step 5, after D4, so a cancel in D4 has to leave the program manager
    // without a command.
    QVERIFY(rig.manager.executed.empty());
    QVERIFY(rig.messages.texts.empty());
}

void SetupUiTest::closeWhileTheStepWorksIsIgnored()
{
    // The copy handles events now and then; a close from the window
    // manager may arrive in the middle of it.
    SetupDialog dialog(dialogTemplate(3), nullptr);
    QSignalSpy finished(&dialog, &QDialog::finished);
    // close() reaches reject() while the step's work is running. If it were obeyed, the dialog
    // would end with 2 in the middle of that work.
    dialog.onContinue = [&] {
        dialog.close();
        return 1;
    };
    dialog.show();
    dialog.continueButton()->click();
    // One signal with the value 1 shows that the close had no effect and the work ended the dialog
    // itself.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 1);
}

void SetupUiTest::longFoldersAreShownAndUsedWhole()
{
    Rig rig;
    // Two names of 60 letters bring the paths above the 100 characters the edits accept by
    // default.
    const fs::path deep = rig.temp.path() / std::string(60, 'a') / std::string(60, 'b');
    fs::create_directories(deep);
    // Moves the rig's disk, so from here on the source is `deep` and no longer rig.disk().
    fs::rename(rig.disk(), deep / "disk");
    const QString target = QString::fromStdString((deep / "ziel").string());
    const QString source = QString::fromStdString((deep / "disk").string());
    SetupFlow flow(rig.installer, {target, source, u"Varnat"_s});
    QSignalSpy finished(&flow, &SetupFlow::finished);
    flow.start();
    waitForDialog(flow, u"D1"_s)->continueButton()->click();
    SetupDialog* d2 = waitForDialog(flow, u"D2"_s);
    QVERIFY(d2);
    // Compares the whole text: a path cut at 100 characters would create the wrong folder without
    // a message.
    QCOMPARE(d2->edit()->text(), target);
    d2->continueButton()->click();
    SetupDialog* d3 = waitForDialog(flow, u"D3"_s);
    QVERIFY(d3);
    QCOMPARE(d3->edit()->text(), source);
    d3->continueButton()->click();
    // The copy writes each target name into the edit, and the last one is longer than the limit
    // too. d3 can still be read because its deletion waits for the event loop.
    QCOMPARE(d3->edit()->text().toStdString(), (deep / "ziel" / "BEISPIEL" / "AMPEL.TVK").string());
    waitForDialog(flow, u"D4"_s)->continueButton()->click();
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(rig.messages.texts.empty());
    QCOMPARE(readFile(deep / "ziel" / "tovk"), std::string("program"));
}

void SetupUiTest::unusableTargetKeepsTheUserInD2()
{
    Rig rig;
    // A file where the target's parent folder should be makes the first attempt fail.
    writeFile(rig.temp.path() / "ziel", "a file");
    SetupFlow flow(rig.installer, rig.defaults());
    QSignalSpy finished(&flow, &SetupFlow::finished);
    flow.start();
    waitForDialog(flow, u"D1"_s)->continueButton()->click();
    SetupDialog* d2 = waitForDialog(flow, u"D2"_s);
    QVERIFY(d2);
    d2->continueButton()->click(); // below a file: cannot be created
    // The second attempt is a path that begins with neither "/" nor "~/", which is refused by
    // another message.
    d2->edit()->setText(u"Physik/Kubel"_s);
    d2->continueButton()->click();
    // Both messages, in the order of the attempts; the first names the level that failed, not the
    // whole target.
    QCOMPARE(rig.messages.texts,
             (std::vector<std::string>{
                 "Verzeichnis " + (rig.temp.path() / "ziel").string() + " konnte nicht angelegt werden!",
                 "Verzeichnis Physik/Kubel ist kein vollständiger Pfad! Bitte mit / oder ~/ beginnen."}));
    // Two refusals have neither ended the flow nor closed the dialog.
    QCOMPARE(finished.count(), 0);
    QVERIFY(d2->isVisible());
    d2->edit()->setText(u"~/Physik/Kubel"_s);
    d2->continueButton()->click();
    SetupDialog* d3 = waitForDialog(flow, u"D3"_s);
    QVERIFY(d3);
    // "~/" has led to the rig's home folder and not to that of the user running the test.
    QVERIFY(fs::is_directory(rig.temp.path() / "home" / "Physik" / "Kubel"));
    d3->continueButton()->click();
    waitForDialog(flow, u"D4"_s)->continueButton()->click();
    QTRY_COMPARE(finished.count(), 1);
    // Corrected in the dialog, the installation is complete all the same.
    QCOMPARE(rig.messages.notices.size(), size_t(1));
    // Compares the beginning alone; the sentence about the program group is checked in the test of
    // the whole installation.
    QVERIFY(rig.messages.notices[0].starts_with("Die Installation ist abgeschlossen.\nDie Dateien liegen in " +
                                                (rig.temp.path() / "home" / "Physik" / "Kubel").string() + "."));
}

void SetupUiTest::groupNameWithBracketsIsRefusedAndCanBeCorrected()
{
    Rig rig;
    SetupFlow flow(rig.installer, rig.defaults());
    QSignalSpy finished(&flow, &SetupFlow::finished);
    flow.start();
    // Continues three dialogs with their real work, so D4 opens after a finished copy.
    for (const QString& name : {u"D1"_s, u"D2"_s, u"D3"_s}) waitForDialog(flow, name)->continueButton()->click();
    SetupDialog* d4 = waitForDialog(flow, u"D4"_s);
    QVERIFY(d4);
    // Put into a command, this name would close CreateGroup( early and add an AddItem of its own.
    d4->edit()->setText(u"Kubel)][AddItem(/bin/sh"_s);
    d4->continueButton()->click();
    // One message and an open dialog: the name was refused at once and can be corrected in place.
    QCOMPARE(rig.messages.texts.size(), size_t(1));
    QVERIFY(d4->isVisible());
    d4->edit()->setText(u"Kubel"_s);
    d4->continueButton()->click();
    QTRY_COMPARE(finished.count(), 1);
    // A single command was sent, with the corrected name; nothing of the refused one reached the
    // program manager.
    QCOMPARE(rig.manager.executed.size(), size_t(1));
    QVERIFY(rig.manager.executed[0].starts_with("[CreateGroup(Kubel)][AddItem("));
}

void SetupUiTest::wholeInstallWritesFilesAndMenuEntries()
{
    Rig rig;
    const fs::path xdg = rig.temp.path() / "xdg";
    // Has to be set before xdgFoldersFromEnvironment() reads it below, or the menu entries would
    // go to the user's own folders.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((xdg / "data").string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((xdg / "config").string()));
    FreedesktopMenu menu({xdgFoldersFromEnvironment(), {}, {}});
    // A second installer, because the rig's own is tied to the recording program manager and would
    // write no menu files.
    Installer installer(rig.messages, menu);
    SetupFlow flow(installer, rig.defaults());
    QSignalSpy finished(&flow, &SetupFlow::finished);
    flow.start();
    waitForDialog(flow, u"D1"_s)->continueButton()->click();
    SetupDialog* d2 = waitForDialog(flow, u"D2"_s);
    QVERIFY(d2);
    // Return is sent to the dialog and not to a button, which tests that "&Weiter" is the default.
    QTest::keyClick(d2, Qt::Key_Return); // the default button
    SetupDialog* d3 = waitForDialog(flow, u"D3"_s);
    QVERIFY(d3);
    d3->continueButton()->click();
    // The edit showed each target name; the last one stays.
    QCOMPARE(d3->edit()->text().toStdString(), rig.target().string() + "/BEISPIEL/AMPEL.TVK");
    waitForDialog(flow, u"D4"_s)->continueButton()->click();
    QTRY_COMPARE(finished.count(), 1);

    // Refusals and failures are collected in `texts` and the closing report in `notices`, so an
    // undisturbed run leaves the first empty.
    QVERIFY(rig.messages.texts.empty());
    QCOMPARE(rig.messages.notices,
             std::vector<std::string>{"Die Installation ist abgeschlossen.\nDie Dateien liegen in " +
                                      rig.target().string() + ".\nDie Programmgruppe Varnat ist eingerichtet."});
    QCOMPARE(readFile(rig.target() / "tovk"), std::string("program"));
    // The compressed file has arrived expanded and with its last letter restored.
    QCOMPARE(readFile(rig.target() / "BEISPIEL" / "AMPEL.TVK"), std::string("PROGRAMM"));
    QVERIFY(fs::exists(xdg / "data/desktop-directories/kubel-varnat.directory"));
    QVERIFY(fs::exists(xdg / "config/menus/applications-merged/kubel-varnat.menu"));
    // The file name is made of the group and the program, both in small letters.
    const std::string entry = readFile(xdg / "data/applications/kubel-varnat-tovk.desktop");
    QVERIFY(entry.find("Exec=\"" + rig.target().string() + "/tovk\"\n") != std::string::npos);
}

void SetupUiTest::backgroundHasBandsTitleAndPicture()
{
    const QSize size(800, 600);
    const QImage image = BackgroundWindow::render(size);
    // Band n (15 pixels high at this size) is RGB(0, 0, 4n); right edge,
    // clear of title and picture.
    for (int band : {0, 10, 25, 39}) QCOMPARE(image.pixel(799, band * 15 + 7), qRgb(0, 0, band * 4));
    // The title is white, grey and black on the top bands.
    bool white = false, grey = false;
    // Searches the corner where the title begins. Black is not looked for, since band 0 is black
    // already and would prove nothing.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 400; ++x) {
            white |= image.pixel(x, y) == qRgb(255, 255, 255);
            grey |= image.pixel(x, y) == qRgb(192, 192, 192);
        }
    QVERIFY(white && grey);
    // The picture darkens the bands by AND and never lightens them.
    int black = 0;
    // The picture's area at this size: 800 / 2 - 215 = 185 on the left, 600 - 120 = 480 at the
    // top, 430 wide and 114 high.
    for (int y = 480; y < 594; ++y)
        for (int x = 185; x < 615; ++x) {
            const QRgb band = qRgb(0, 0, (y / 15) * 4);
            // Keeps the colour bits the band does not have; the mask drops alpha. At y = 480 the
            // band's blue is 128, so a pixel with any red, green or other blue bit fails.
            QCOMPARE(image.pixel(x, y) & ~band & 0xFFFFFFu, 0u);
            black += image.pixel(x, y) == qRgb(0, 0, 0);
        }
    // The bands here have a blue of 128 to 156 and are not black themselves, so black pixels can
    // come from the picture alone. The count fails if it is missing.
    QVERIFY(black > 500);
}

void SetupUiTest::messagesAreInformationBoxesCaptionedSetup()
{
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Set up beforehand because showMessage() does not return while the box is open; the timer
    // fires inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        // The values are copied out while the box is open and compared after it has gone.
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        // Ends the box; without this click the test would wait in showMessage() for good.
        box->button(QMessageBox::Ok)->click();
    });
    MessageBoxSink().showMessage("SETUP.LOG nicht vorhanden!");
    QCOMPARE(caption, u"Setup"_s);
    QCOMPARE(text, u"SETUP.LOG nicht vorhanden!"_s);
    QCOMPARE(icon, QMessageBox::Information);
    // Compares the whole set of buttons, so an additional one would fail as well.
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

QTEST_MAIN(SetupUiTest)
#include "setup_ui_test.moc"
