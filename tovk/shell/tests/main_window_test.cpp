/*
 * Drives a MainWindow built on a test Shell's settings and device link, with an editor that merely
 * records what it is asked. Fixture holds these together; commands go in through command(),
 * triggered actions or key presses, and the effects are read from the menu bar, the status label,
 * the recorded calls and the port's written bytes. Modal dialogs block command() until they close,
 * so their checks are queued on a timer beforehand. The tests at the end feed the ServiceSequence
 * directly and compare pixels of a StartScreen without a main window.
 */
#include "shell_fixture.h"
#include "tovk/dialogs/link_reconnector.h"
#include "tovk/dialogs/program_editor_slot.h"
#include "tovk/resources/dialog_templates.h"
#include "tovk/shell/help_window.h"
#include "tovk/shell/main_window.h"
#include "tovk/shell/service_sequence.h"
#include "tovk/shell/start_screen.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace tovk {
namespace {

using testing::Shell;

// An editor that records what the main window asks of it.
class RecordingEditor final : public ProgramEditorSlot {
public:
    // Builds one menu whose entries carry their command id twice, as object name and as data, like
    // the entries of the main menu. The menu has no parent, so it belongs to this object.
    RecordingEditor()
    {
        listing_.setObjectName(QStringLiteral("1101"));
        auto* file = new QMenu(QStringLiteral("&Datei"));
        QAction* close = file->addAction(QStringLiteral("&Schließen"));
        close->setObjectName(QStringLiteral("2"));
        close->setData(2);
        QAction* fresh = file->addAction(QStringLiteral("&Neu"));
        fresh->setObjectName(QStringLiteral("5101"));
        fresh->setData(5101);
        menus_ = {file};
    }
    // Fixture destroys the window before the editor. A main window that took these menus as its
    // children would already have deleted them, and they would be deleted twice here.
    ~RecordingEditor() override { qDeleteAll(menus_); }

    QWidget* editorWindow() override { return &window_; }
    QWidget* listing() override { return &listing_; }
    QList<QMenu*> editorMenus() override { return menus_; }
    void command(int id) override { commands.push_back(id); }
    void updateMenuStates() override { ++menuStateUpdates; }
    // The tests use 0 to let the main window close and 1 to keep it open.
    int askSaveChanges() override
    {
        ++saveQuestions;
        return saveAnswer;
    }
    // Kept so that a test can send a command to the main window the way the editor does, without
    // going through command() itself.
    void setMainWindowCommands(std::function<void(int)> send) override { sendToMain = std::move(send); }

    std::vector<int> commands;
    int menuStateUpdates = 0;
    int saveQuestions = 0;
    int saveAnswer = 0;
    std::function<void(int)> sendToMain;

private:
    QWidget window_;
    // Declared after window_, its parent, so that it is destroyed first and leaves the parent's
    // child list. In the opposite order window_ would try to delete a member.
    QListWidget listing_{&window_};
    QList<QMenu*> menus_;
};

struct Fixture {
    // The member order matters: the window is given the settings, the link and the editor, so they
    // must be built before it and outlive it. The help callback keeps a pointer to this Fixture,
    // which therefore has to stay where it was built.
    explicit Fixture(const std::string& ini = "") : shell(ini), window(shell.settings, *shell.link, editor)
    {
        window.setHelp([this](int topic) { topics.push_back(topic); });
    }
    // Null when the window has no action of that name, so a test for a missing entry fails instead
    // of finding something else.
    QAction* action(int id) { return window.findChild<QAction*>(QString::number(id)); }
    QStringList menuTitles()
    {
        QStringList titles;
        for (QMenu* menu : window.menusInBar()) titles << menu->title();
        return titles;
    }

    Shell shell;
    RecordingEditor editor;
    MainWindow window;
    std::vector<int> topics;
};

TEST(MainWindow, HasTitleAndEveryEntryOfTheMainMenu)
{
    Fixture f;
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("Tovik"));
    EXPECT_EQ(f.menuTitles(), (QStringList{"&Datei", "&Funktionen", "&Extras", "&?"}));
    const std::pair<int, const char*> entries[] = {
        {108, "&Beenden"},
        {201, "&Eingänge - Ausgänge"},
        {202, "&Zeit-Schreiber"},
        {203, "&Koordinatenschreiber"},
        {204, "E&ingangs-Schreiber"},
        {301, "&Programm ..."},
        {901, "&Einstellungen ..."},
        {999, "&Info über..."},
        {13200, "&Index"},
        {13201, "Hilfe zum &Menü"},
        {13202, "&Hilfe verwenden"},
    };
    for (const auto& [id, text] : entries) {
        QAction* entry = f.action(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_EQ(entry->text(), QString::fromUtf8(text)) << id;
        EXPECT_EQ(entry->data().toInt(), id);
    }
}

// The status bar always tells what the link is doing; a broken link is
// looked for once a second and taken up again without a click.
TEST(MainWindow, TheStatusFieldFollowsTheLinkAndABrokenLinkIsReconnected)
{
    QTemporaryDir devices;
    // An ordinary empty file gives COM1 a device path that exists; the traffic itself goes through
    // the Shell's port, which can be unplugged and plugged in.
    const QString device = devices.path() + "/ttyUSB0";
    QFile(device).open(QIODevice::WriteOnly);
    Fixture f("[Schnittstellen]\r\nCOM1=" + device.toStdString() + "\r\n");
    f.shell.link->setPortLister([] { return std::vector<kubel::serial::PortInfo>{}; });
    auto* status = f.window.findChild<QLabel*>(QStringLiteral("linkStatus"));
    auto* reconnector = f.window.findChild<LinkReconnector*>();
    ASSERT_TRUE(status && reconnector);
    EXPECT_EQ(status->text(), QStringLiteral("Karte"));

    f.shell.link->openDeviceLink("COM1");
    EXPECT_EQ(status->text(), "Kubel an COM1 (" + device + ")");
    EXPECT_FALSE(reconnector->timer().isActive());

    f.shell.port.unplug();
    // The read gives the link an access to the unplugged port before the status is checked.
    f.shell.link->readAnalogInput(1);
    EXPECT_EQ(status->text(), QStringLiteral("Verbindung zu COM1 unterbrochen"));
    EXPECT_TRUE(reconnector->timer().isActive());
    EXPECT_EQ(reconnector->timer().interval(), 1000);
    // Makes an attempt at once instead of waiting for the one-second timer. A failed attempt must
    // leave the timer running, or nothing would try again later.
    reconnector->tryNow(); // still out
    EXPECT_TRUE(reconnector->timer().isActive());

    f.shell.port.plug();
    reconnector->tryNow();
    EXPECT_EQ(status->text(), "Kubel an COM1 (" + device + ") wieder verbunden, vielleicht ein anderes Gerät");
    EXPECT_FALSE(reconnector->timer().isActive());

    f.shell.link->enterSimulation();
    EXPECT_EQ(status->text(), QStringLiteral("Simulation"));
}

TEST(MainWindow, HelpMenuStandsAtTheRightEndAndTheArrowKeysReachIt)
{
    Fixture f;
    // The positions are measured against half the bar's width, 400 if the bar spans the window:
    // "Extras" has to end left of it and "?" to begin right of it.
    f.window.resize(800, 400);
    f.window.show();
    QMenuBar* bar = f.window.menuBar();
    QAction* extras = nullptr;
    QAction* help = nullptr;
    for (QAction* action : bar->actions()) {
        if (action->text() == QStringLiteral("&Extras")) extras = action;
        if (action->text() == QStringLiteral("&?")) help = action;
    }
    ASSERT_TRUE(extras && help);
    EXPECT_GT(bar->actionGeometry(help).left(), bar->width() / 2);
    EXPECT_LT(bar->actionGeometry(extras).right(), bar->width() / 2);

    bar->setActiveAction(extras);
    // The key goes to the open menu, not to the bar, as it would when a user moves along the
    // menus. From "?", the last one, a further Right wraps round to the first.
    QTest::keyClick(extras->menu(), Qt::Key_Right);
    EXPECT_EQ(bar->activeAction(), help);
    QTest::keyClick(help->menu(), Qt::Key_Right);
    EXPECT_EQ(bar->activeAction()->text(), QStringLiteral("&Datei"));
    // Closes the menu that is still open, so that no popup grabs the input of later tests.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

TEST(MainWindow, HelpEntriesOpenTheirTopics)
{
    Fixture f;
    // The main menu's entries are triggered as actions; the 142xx ids are sent as commands, since
    // the editor's menu is not shown. The two groups differ only in the middle: 13201 opens topic
    // 100, 14201 topic 500.
    for (int id : {13200, 13201, 13202}) f.action(id)->trigger();
    f.window.command(14200);
    f.window.command(14201);
    f.window.command(14202);
    EXPECT_EQ(f.topics, (std::vector<int>{0, 100, kHelpOnHelp, 0, 500, kHelpOnHelp}));
}

TEST(MainWindow, LinkCheckProbesOnlyWhenInitIsNonzero)
{
    struct Case {
        const char* ini;
        bool probes;
    };
    // A missing key counts like init=1. Each of the three ini texts is combined with five
    // commands, on a new Fixture every time, so no earlier probe can be mistaken for a later one.
    for (const Case& c : {Case{"", true}, Case{"[Tovik]\r\ninit=1\r\n", true}, Case{"[Tovik]\r\ninit=0\r\n", false}}) {
        for (int id : {201, 202, 203, 204, 301}) {
            Fixture f(c.ini);
            ASSERT_EQ(f.shell.link->openDeviceLink("COM1"), 0);
            // Opening the link may write to the port as well; cleared here, the record holds only
            // what the command causes.
            f.shell.port.clearWritten();
            int opened = 0;
            f.window.setInstrumentOpener(id, [&opened](QWidget*) { ++opened; });
            f.window.command(id);
            const auto& written = f.shell.port.written();
            // front() on an empty record would be undefined, hence the test for empty first.
            const bool probed = !written.empty() && written.front() == 12;
            EXPECT_EQ(probed, c.probes) << c.ini << " " << id;
            // 301 shows the program editor and so never calls an instrument opener, yet it probes
            // under the same condition as the others.
            EXPECT_EQ(opened, id == 301 ? 0 : 1);
        }
    }
}

TEST(MainWindow, ProgramShowsTheEditorMenuAndCloseRestoresTheMainMenu)
{
    Fixture f;
    f.window.command(mainmenu::kProgram);
    EXPECT_TRUE(f.window.editorShown());
    EXPECT_TRUE(f.editor.editorWindow()->isVisible());
    EXPECT_EQ(f.menuTitles(), (QStringList{"&Datei", "&?"}));
    f.window.command(5101);
    EXPECT_EQ(f.editor.commands, std::vector<int>{5101});
    // Emits the signal by hand, which stands for opening the menu without a popup. The first menu
    // is now the editor's own "Datei".
    f.window.menusInBar().front()->aboutToShow();
    EXPECT_EQ(f.editor.menuStateUpdates, 1);

    // Id 2 comes back through the function that the main window handed to the editor.
    f.editor.sendToMain(2); // the editor's own close button
    EXPECT_FALSE(f.window.editorShown());
    EXPECT_FALSE(f.editor.editorWindow()->isVisible());
    EXPECT_EQ(f.menuTitles(), (QStringList{"&Datei", "&Funktionen", "&Extras", "&?"}));
    ASSERT_NE(f.action(108), nullptr);
}

TEST(MainWindow, StrayEditorCommandsDoNothingWhileTheEditorIsHidden)
{
    Fixture f;
    f.window.command(5101);
    // With the editor hidden the first menu is the main window's "Datei", and opening that must
    // not ask the editor for menu states.
    f.window.menusInBar().front()->aboutToShow();
    EXPECT_TRUE(f.editor.commands.empty());
    EXPECT_EQ(f.editor.menuStateUpdates, 0);
}

TEST(MainWindow, SettingsAndAboutRunModallyOverTheWindow)
{
    Fixture f;
    f.window.show();
    for (auto [id, name] : {std::pair{901, "COMTREE"}, {999, "OVERTREE"}}) {
        QString seen;
        QWidget* parent = nullptr;
        bool modal = false;
        // command() does not return while the dialog is open, so this is queued before it and runs
        // inside the dialog's event loop. The Escape at its end is what lets command() return. If
        // no dialog came up, seen stays empty and the comparison below fails.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            seen = dialog->objectName();
            parent = dialog->parentWidget();
            modal = dialog->isModal();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        f.window.command(id);
        EXPECT_EQ(seen, QString::fromLatin1(name));
        EXPECT_EQ(parent, &f.window);
        EXPECT_TRUE(modal);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(MainWindow, AboutBoxShowsVersionAndCreditAndEndsWithOneHoweverItIsClosed)
{
    Fixture f;
    f.window.show();
    enum Way { OkButton, Escape, CloseBox };
    for (Way way : {OkButton, Escape, CloseBox}) {
        // No way of closing gives -1, so a dialog that never reported its end is noticed.
        int result = -1;
        QStringList texts;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            // Read while the dialog is open, as its labels need not outlive command().
            for (QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
            // QDialog by itself finishes with 0 on Escape or on closing; this box has to turn both
            // into the 1 of its OK button.
            QObject::connect(dialog, &QDialog::finished, [&result](int r) { result = r; });
            if (way == OkButton)
                dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
            else if (way == Escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->close();
        });
        f.window.command(mainmenu::kAbout);
        EXPECT_EQ(result, 1) << way;
        const QString all = texts.join('\n');
        EXPECT_TRUE(all.contains(QStringLiteral("Version 1.3 (KUBEL)")));
        EXPECT_TRUE(all.contains(resources::creditLine()));
        EXPECT_TRUE(all.contains(resources::noticeLine()));
        EXPECT_TRUE(all.contains(QStringLiteral("Einstellungen: ") +
                                 QString::fromStdString(f.shell.settings.settingsFile.string())))
            << all.toStdString();
    }
}

TEST(MainWindow, ClosingAsksTheSaveQuestionAndACancelKeepsTheWindow)
{
    Fixture f;
    f.window.show();
    // The first attempt closes the window directly, the second goes through "Beenden". Both must
    // ask, which makes two questions.
    f.editor.saveAnswer = 1;
    EXPECT_FALSE(f.window.close());
    EXPECT_TRUE(f.window.isVisible());
    f.editor.saveAnswer = 0;
    f.action(108)->trigger();
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_EQ(f.editor.saveQuestions, 2);
}

TEST(ServiceSequence, TypedTwiceRestoresTheFlagAndAWrongCharacterRestarts)
{
    Fixture f;
    ASSERT_TRUE(f.shell.settings.cardOptionHidden);
    // Each complete run of the nine characters flips the flag: true to false here, back to true
    // with the next.
    QTest::keyClicks(&f.window, QStringLiteral("tovikarte"));
    EXPECT_FALSE(f.shell.settings.cardOptionHidden);
    QTest::keyClicks(&f.window, QStringLiteral("tovikarte"));
    EXPECT_TRUE(f.shell.settings.cardOptionHidden);

    // A wrong character in the middle: the rest of the sequence is not enough.
    QTest::keyClicks(&f.window, QStringLiteral("tovixarte"));
    // The x sets the match back to nothing. Of the remaining "arte" only the t begins a new match,
    // and the e ends it again, so the next input starts from zero.
    EXPECT_TRUE(f.shell.settings.cardOptionHidden);
    // The wrong character does not begin a new match, even when it is the
    // first one of the sequence ...
    QTest::keyClicks(&f.window, QStringLiteral("tovitovikarte"));
    // After "tovi" a k is due. The second t is wrong and is used up by the reset, so "ovikarte"
    // lacks its beginning.
    EXPECT_TRUE(f.shell.settings.cardOptionHidden);
    // ... but the next character does.
    QTest::keyClicks(&f.window, QStringLiteral("tovittovikarte"));
    // Here the first wrong t resets and the t after it begins the match that "ovikarte" completes,
    // so the flag flips.
    EXPECT_FALSE(f.shell.settings.cardOptionHidden);
}

TEST(ServiceSequence, StoredFormIsRaisedByOne)
{
    ServiceSequence sequence;
    std::u16string typed;
    // Undoes the stored form: a stored 'u' stands for a typed 't'.
    for (char16_t c : ServiceSequence::kStored) typed += char16_t(c - 1);
    EXPECT_EQ(ServiceSequence::kStored.size(), 9u);
    // Every character but the last must report no match. Writing i + 1 < size() avoids the
    // unsigned wrap-around that size() - 1 would have on an empty string.
    for (std::size_t i = 0; i + 1 < typed.size(); ++i) EXPECT_FALSE(sequence.feed(typed[i]));
    EXPECT_TRUE(sequence.feed(typed.back()));
    // Back at zero after a full match, so the sequence can be typed again at once.
    EXPECT_EQ(sequence.matched(), 0u);
}

TEST(StartScreen, StaysCentredWhenTheWindowIsResized)
{
    StartScreen screen;
    const QPixmap& title = screen.titlePicture();
    ASSERT_FALSE(title.isNull());
    for (int width : {700, 1280}) {
        screen.resize(width, 700);
        // grab() paints the widget into a pixmap, so the screen need not be shown.
        const QImage image = screen.grab().toImage();
        const QPoint origin = screen.pictureOrigin();
        // Gives x = 135 at width 700 and x = 425 at width 1280.
        EXPECT_EQ(origin.x(), width / 2 - 215);
        // The middle of picture 1600 is the blue Kubel; the title picture's
        // corner is the white first copy of the text or light grey.
        const QColor middle = image.pixelColor(origin + QPoint(215, 57));
        EXPECT_GT(middle.blue(), middle.red() + 60) << width;
        // The bottom right pixel of the title, which is drawn from the top edge. A title 301 wide
        // in a width of 700 would start at 350 - 150 = 200 and end in column 500; halving before
        // adding keeps this right for odd widths.
        EXPECT_EQ(image.pixelColor(width / 2 - title.width() / 2 + title.width() - 1, title.height() - 1),
                  QColor(192, 192, 192));
    }
}

} // namespace
} // namespace tovk
