/*
 * Builds the editor window and turns menu ids, keys and double clicks into changes of the program
 * model, file operations and runs. Menu ids and shortcuts enter through command(); keys pressed in
 * the two lists go through eventFilter() and listKey() first. Dialogs are executed by the
 * replaceable runner_, with dialogOpen_ set so that commands arriving from a dialog's event loop
 * can be refused. A timer drives the live view while the window is visible, and runOpen_ switches
 * that view from reading the device to showing what the interpreter has read.
 */
#include "tovk/program/ui/program_editor.h"

#include "profile/profile.h"
#include "tovk/device/device_link.h"
#include "tovk/device/message_box.h"
#include "tovk/device/program_settings.h"
#include "tovk/dialogs/dialog_layer.h"
#include "tovk/dialogs/key_state.h"
#include "tovk/files/program_file.h"
#include "tovk/files/ui/save_prompt.h"
#include "tovk/instruments/ui/inputs_outputs_view.h"
#include "tovk/interpreter/ui/run_dialog.h"
#include "tovk/interpreter/ui/timeline_window.h"
#include "tovk/program/keyword_match.h"
#include "tovk/program/program_line.h"
#include "tovk/program/ui/byte_text.h"
#include "tovk/program/ui/command_texts.h"
#include "tovk/program/ui/editor_menu.h"
#include "tovk/program/ui/line_dialogs.h"
#include "tovk/program/ui/listing_view.h"
#include "tovk/program/ui/program_info_dialog.h"
#include "tovk/resources/dialog_ids.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace tovk {

namespace {

using namespace editorcmd;

constexpr int kHelpTopic = 500;
constexpr int kMaxPrintTitle = 29;
// Entry i belongs to the meter kMeterIds[i]: buildLiveView pairs the two arrays by index, so they
// must keep the same order.
const char* const kMeterCaptions[4] = {
    "A-Eingang;0;0,5;1,0;1,5;2,0;2,5",
    "B-Eingang;0;0,5;1,0;1,5;2,0;2,5",
    "C-Eingang;0;0,5;1,0;1,5;2,0;2,5",
    "D-Eingang;0;0,5;1,0;1,5;2,0;2,5",
};
using resources::EditorControl;
constexpr EditorControl kMeterIds[4] = {EditorControl::kMeterA, EditorControl::kMeterB, EditorControl::kMeterC,
                                        EditorControl::kMeterD};

// The system clipboard as the program model sees it.
class SystemClipboard final : public Clipboard {
public:
    // No value means that the clipboard holds no text, for instance just a picture.
    std::optional<std::string> text() override
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasText()) return std::nullopt;
        return byteText(data->text());
    }
    bool setText(std::string_view text) override
    {
        QGuiApplication::clipboard()->setText(qtText(text));
        // QClipboard::setText returns nothing, so there is no failure to pass on.
        return true;
    }
};

// Sets a flag for as long as it lives.
class FlagScope {
public:
    // The destructor writes false and not the former value, so two scopes on the same flag must
    // not nest: the inner one would clear it too early.
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }

private:
    bool& flag_;
};

// The dialog of a line kind that one of the command dialogs changes.
int commandOfKind(LineEditKind kind)
{
    switch (kind) {
    case LineEditKind::OutputCommand: return texts::kOutput;
    case LineEditKind::OutputsCommand: return texts::kOutputs;
    case LineEditKind::ZahlCommand: return texts::kZahl;
    case LineEditKind::WaitCommand: return texts::kWait;
    case LineEditKind::WriteCommand: return texts::kWrite;
    case LineEditKind::UntilCondition: return texts::kLoop;
    case LineEditKind::IfCondition: return texts::kDecision;
    // No command belongs to the kind. changeCurrentLine leaves for ProgramInfo, SelectBlock and
    // Information before it would use this value as an index.
    default: return -1;
    }
}

} // namespace

// NCTREE itself: tells the editor when it is shown and hidden; Escape and
// the close box hide it as "Schließen" does.
class ProgramEditor::Window final : public QDialog {
public:
    Window(ProgramEditor& editor, QWidget* owner) : QDialog(owner), editor_(editor) {}

    void reject() override
    {
        // With a receiver set, hiding is left to whoever handles kClose; an editor without one
        // hides itself.
        if (editor_.send_)
            editor_.send_(kClose);
        else
            hide();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        editor_.windowShown(true);
    }
    void hideEvent(QHideEvent* event) override
    {
        QDialog::hideEvent(event);
        editor_.windowShown(false);
    }

private:
    ProgramEditor& editor_;
};

// The parameter is moved from first, so interpreter_ is built from ctx_ and not from context. This
// relies on ctx_ being declared ahead of interpreter_ in the class.
ProgramEditor::ProgramEditor(EditorContext context, QWidget* owner)
    : ctx_(std::move(context)), interpreter_(ctx_.link, ctx_.settings), menus_(buildEditorMenus())
{
    // Over the editor while it is shown; the question asked when the program
    // ends comes while it may be hidden, and then stands over the main window.
    runner_ = [this](QDialog& dialog) {
        QWidget* parent =
            window_ && !window_->isVisible() && window_->parentWidget() ? window_->parentWidget() : window_.data();
        return runModalDialog(dialog, parent);
    };
    const std::string pdf = kubel::profile::readString(ctx_.settings.settingsFile, "Drucken", "PDF", "", 1024);
    printSettings_.pdfFile = QString::fromStdString(pdf);
    buildWindow(owner);
    // Comes after buildWindow because modifiedChanged writes to status_ without a null check.
    document_.program().addObserver(this);
}

ProgramEditor::~ProgramEditor()
{
    document_.program().removeObserver(this);
    // The window owns the listing, whose destructor unregisters from the model. It therefore has
    // to go here, while document_ still exists. If the owner has already deleted the window, the
    // QPointer is null and the delete does nothing.
    delete window_;
    qDeleteAll(menus_);
}

QWidget* ProgramEditor::editorWindow()
{
    return window_;
}

QWidget* ProgramEditor::listing()
{
    // listing_ is a plain pointer to a child of the window, so it dangles once the window is gone;
    // the QPointer window_ tells whether it may still be used.
    return window_ ? listing_ : nullptr;
}

void ProgramEditor::buildWindow(QWidget* owner)
{
    window_ = new Window(*this, owner);
    window_->setObjectName(resources::templateName(resources::DialogTemplate::ProgramEditor));
    window_->setWindowTitle(QStringLiteral("Programm"));
    window_->setModal(false);

    // Must be assigned before an event filter is installed, because eventFilter dereferences
    // listing_ for key presses from whichever object it watches.
    listing_ = new ListingView(document_.program(), window_);
    listing_->setMinimumSize(380, 300);
    listing_->installEventFilter(this);
    listing_->viewport()->installEventFilter(this);

    commands_ = new QListWidget(window_);
    commands_->setObjectName(resources::controlName(EditorControl::kCommandList));
    commands_->addItems(texts::commandTexts());
    commands_->setCurrentRow(0);
    // Measured after the texts are added, since the size hint of the column comes from the items.
    commands_->setMinimumWidth(commands_->sizeHintForColumn(0) + 24);
    commands_->installEventFilter(this);
    connect(commands_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { insertCommand(commands_->row(item)); });
    connect(listing_, &QListWidget::itemDoubleClicked, this, [this] { changeCurrentLine(); });

    status_ = new QLabel(QStringLiteral("Ok"), window_);
    status_->setObjectName(resources::controlName(EditorControl::kStatusLine));
    status_->setFrameShape(QFrame::Panel);
    status_->setFrameShadow(QFrame::Sunken);
    status_->setAlignment(Qt::AlignCenter);

    // Named as their pictures read; what they do is their description.
    startButton_ = new PictureButton(kStartButton, QStringLiteral("Start"), window_);
    startButton_->setAccessibleDescription(QStringLiteral("Programm starten"));
    startButton_->setToolTip(QStringLiteral("Programm starten"));
    closeButton_ = new PictureButton(kCloseButton, QStringLiteral("OK"), window_);
    closeButton_->setAccessibleDescription(QStringLiteral("Editor schließen"));
    closeButton_->setToolTip(QStringLiteral("Schließen"));
    QPushButton* help = makeStandardButton(kIdHelp, window_);
    // Push buttons in a QDialog are auto-default, so Return pressed in some other control could
    // start a run or close the editor. In the lists Return inserts a command, see listKey.
    for (QPushButton* button : {startButton_, closeButton_, help}) button->setAutoDefault(false);
    connect(startButton_, &QPushButton::clicked, this, [this] { command(kRun); });
    connect(closeButton_, &QPushButton::clicked, this, [this] {
        if (send_) send_(kClose);
    });
    connect(help, &QPushButton::clicked, this, [this] {
        if (ctx_.showHelp) ctx_.showHelp(kHelpTopic);
    });

    listing_->setAccessibleName(QStringLiteral("Listing"));
    commands_->setAccessibleName(QStringLiteral("Befehle"));
    status_->setAccessibleName(QStringLiteral("Status"));
    auto* commandsLabel = new QLabel(QStringLiteral(" Befehle"), window_);
    commandsLabel->setBuddy(commands_);
    auto* side = new QVBoxLayout;
    side->addWidget(commandsLabel);
    side->addWidget(commands_, 1);
    side->addWidget(status_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(startButton_);
    buttons->addWidget(closeButton_);
    buttons->addWidget(help);
    side->addLayout(buttons);

    auto* listingLabel = new QLabel(QStringLiteral(" Listing"), window_);
    listingLabel->setBuddy(listing_);
    auto* listingColumn = new QVBoxLayout;
    listingColumn->addWidget(listingLabel);
    listingColumn->addWidget(listing_, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(listingColumn, 1);
    top->addLayout(side);

    // On a small screen the window may be smaller than its controls; they
    // stay reachable by scrolling.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(top, 1);
    layout->addWidget(buildLiveView());
    auto* scroll = new QScrollArea(window_);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content grow with the window; without it the content would stay at its own size and
    // the listing would not stretch.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* frame = new QVBoxLayout(window_);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scroll);

    refreshTimer_ = new QTimer(window_);
    connect(refreshTimer_, &QTimer::timeout, this, &ProgramEditor::refresh);
    installStepAndUndoKeys();
    window_->resize(920, 640);
}

QWidget* ProgramEditor::buildLiveView()
{
    InputsOutputsLook look;
    look.arrangement = InputsOutputsLook::Arrangement::Strip;
    for (int i = 0; i < 4; ++i) {
        look.meterIds[i] = static_cast<int>(kMeterIds[i]);
        look.meterScales[i] = QString::fromLatin1(kMeterCaptions[i]);
    }
    look.meterSize = QSize(160, 112);
    look.firstInputLampId = static_cast<int>(EditorControl::kFirstInputLamp);
    look.firstOutputId = static_cast<int>(EditorControl::kFirstOutput);
    look.inputsTitle = QStringLiteral("Digital-Eingänge");
    look.outputsTitle = QStringLiteral("Digital-Ausgänge");
    look.boxesFollowOutputs = true;
    look.ownNoValuesNotice = true;
    liveView_ = new InputsOutputsView(ctx_.link, std::move(look), window_);
    liveView_->setOutputBoxes(15);
    // While the link is broken nothing is read: look for values no more
    // often than the link looks for its device.
    connect(liveView_, &InputsOutputsView::linkConditionChanged, this, [this] {
        // buildWindow makes the timer after this view, hence the null check. Nothing is lost by
        // skipping the change, because windowShown asks for the period again when it starts the
        // timer.
        if (refreshTimer_) refreshTimer_->setInterval(liveView_->refreshPeriod(kRefreshPeriodMs));
    });
    return liveView_;
}

// ---------------------------------------------------------------------------
// Showing, title, live view

void ProgramEditor::windowShown(bool shown)
{
    if (shown) {
        // The period is asked for at each showing, as the link may have broken or recovered while
        // the timer stood still.
        refreshTimer_->start(liveView_->refreshPeriod(kRefreshPeriodMs));
        // Qt marks a widget visible before it delivers the show event, so the visibility check in
        // refreshTitle passes here.
        refreshTitle();
    } else {
        refreshTimer_->stop();
        if (QWidget* main = window_->parentWidget()) main->window()->setWindowTitle(QStringLiteral("Tovik"));
    }
}

QString ProgramEditor::shownTitle() const
{
    return QStringLiteral("Tovik - ") + QString::fromStdString(document_.fileNamePart());
}

void ProgramEditor::refreshTitle()
{
    // While the editor is hidden the main window keeps its plain title; a name changed in the
    // meantime appears at the next showing through windowShown.
    if (!window_ || !window_->isVisible()) return;
    if (QWidget* main = window_->parentWidget()) main->window()->setWindowTitle(shownTitle());
}

void ProgramEditor::refresh()
{
    // Covers direct calls, as refresh() is public and can be called without the timer, which stops
    // when the window hides.
    if (!window_ || !window_->isVisible()) return;
    if (!runOpen_) {
        liveView_->refresh();
        return;
    }
    // While a program runs its own exchanges come first: the view shows
    // what the run has read and reads nothing itself, so that no command
    // of the program waits behind a refresh.
    const LastReadings& last = interpreter_.lastReadings();
    liveView_->showReadings(ShownReadings{last.analog, last.digitalInputs});
}

void ProgramEditor::modifiedChanged(bool modified)
{
    status_->setText(modified ? QStringLiteral("Geändert") : QStringLiteral("Ok"));
}

// ---------------------------------------------------------------------------
// Commands

void ProgramEditor::command(int id)
{
    SystemClipboard clipboard;
    ProgramModel& model = program();
    // Ids that have no case here fall through to default and do nothing, so the main window may
    // forward an id without checking it first.
    switch (id) {
    case kNew: newProgram(); break;
    case kOpen: openFile(); break;
    case kSave: saveFile(); break;
    case kPrint: print(); break;
    case kCut: model.cutSelection(clipboard); break;
    case kCopy: model.copySelection(clipboard); break;
    case kPaste: model.paste(clipboard); break;
    case kDeleteLine: model.deleteCurrentLine(ctx_.messages); break;
    case kChange: changeCurrentLine(); break;
    case kRun:
    case kStartButton: run(); break;
    case kInfo: openInfo(); break;
    case kStepRun: runInStepMode(); break;
    case kBreakpoint: toggleBreakpoint(); break;
    case kTimeline: showTimeline(); break;
    case kUndo: undo(); break;
    case kRedo: redo(); break;
    case kHelp:
        if (ctx_.showHelp) ctx_.showHelp(kHelpTopic);
        break;
    case kCloseButton:
        if (send_) send_(kClose);
        break;
    default: break;
    }
}

void ProgramEditor::updateMenuStates()
{
    const ProgramModel& model = program();
    // Print, save, run and step run share this condition: with 1 line they are off, with 2 they
    // are on.
    const bool hasProgram = model.lineCount() >= 2;
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    // The states are worked out from the model and the clipboard at the moment of the call and do
    // not follow later changes, so this has to run again before the menus are used.
    const std::pair<int, bool> states[] = {
        {kPrint, hasProgram},
        {kSave, hasProgram},
        {kRun, hasProgram},
        {kPaste, clip && clip->hasText() && !clip->text().isEmpty()},
        {kCopy, model.maySelectionBeTaken()},
        {kCut, model.maySelectionBeTaken()},
        {kDeleteLine, model.mayDeleteCurrentLine()},
        {kChange, model.mayChangeCurrentLine()},
        {kUndo, model.canUndo()},
        {kRedo, model.canRedo()},
        {kStepRun, hasProgram},
        {kBreakpoint, model.focusLine() >= 0},
    };
    for (const auto& [id, enabled] : states)
        if (QAction* entry = menuEntry(menus_, id)) entry->setEnabled(enabled);
}

int ProgramEditor::askSaveChanges()
{
    // The qualification is needed: inside the class the plain name means this method, which hides
    // the free function. The callers below go on when the result is 0 and give up on any other
    // value.
    return tovk::askSaveChanges(document_, ctx_.messages, runner_, window_);
}

int ProgramEditor::runDialog(QDialog& dialog)
{
    int result;
    {
        // The dialog's event loop still delivers timer ticks and forwarded commands, and the
        // methods that test dialogOpen_ return at once meanwhile. The inner block ends the flag
        // before the focus moves to the listing.
        FlagScope open(dialogOpen_);
        result = runner_(dialog);
    }
    // The dialog layer gives the focus back to the window, where no key
    // would work: the listing takes it, on its focus line.
    if (window_ && window_->isVisible()) listing_->setFocus(Qt::OtherFocusReason);
    return result;
}

void ProgramEditor::insertCommand(int c)
{
    // The command list reports row -1 when it has no current row, so c can be negative here.
    if (dialogOpen_ || c < 0 || c >= texts::kCommandCount) return;
    ProgramModel& model = program();
    // Without a focus line the last line takes its place: in a program of 5 lines the focus
    // becomes 4. It stays there even if the dialog below is cancelled.
    if (model.focusLine() < 0) model.setFocusLine(model.lineCount() - 1);
    const QString text = texts::commandTexts()[c];
    if (c == texts::kLoop || c == texts::kDecision) {
        ConditionChooser chooser(text, {}, memory_, ctx_.messages, runner_, window_);
        if (runDialog(chooser) != kIdOk) return;
        if (c == texts::kLoop)
            model.insertLoop(chooser.condition());
        else
            model.insertDecision(chooser.condition());
        return;
    }
    const auto dialogTemplate = texts::commandTemplate(c);
    // A command without a template has nothing to fill in, so its list text itself becomes the
    // statement.
    if (!dialogTemplate) {
        model.insertStatement(byteText(text));
        return;
    }
    LineDialog dialog(*dialogTemplate, text, {}, memory_, ctx_.messages, window_);
    if (runDialog(dialog) != kIdOk) return;
    model.insertStatement(dialog.newText());
}

void ProgramEditor::changeCurrentLine()
{
    ProgramModel& model = program();
    const std::vector<int> selected = model.selectedLines();
    // Goes by the selection and not by the focus line: with no line or several lines selected
    // there is no single line to change.
    if (dialogOpen_ || selected.size() != 1) return;
    const int index = selected.front();
    const ProgramLine& line = model.lines()[index];
    const std::string t(behindIndentation(line));
    const LineEditKind kind = model.editKindOf(index);
    const int c = commandOfKind(kind);
    switch (kind) {
    case LineEditKind::ProgramInfo: openInfo(); return;
    case LineEditKind::SelectBlock: model.selectBlock(index); return;
    case LineEditKind::UntilCondition:
    case LineEditKind::IfCondition: {
        ConditionChooser chooser(texts::commandTexts()[c], t, memory_, ctx_.messages, runner_, window_);
        // index was taken before the dialog ran and must still name the same line. The dialogOpen_
        // test in insertCommand, undo and redo keeps those from moving lines in the meantime.
        if (runDialog(chooser) == kIdOk) model.changeCondition(index, chooser.condition());
        return;
    }
    case LineEditKind::Information:
        ctx_.messages.show(kTovikCaption, model.informationText(index), MessageIcon::Information, MessageButtons::Ok);
        return;
    default: break;
    }
    // Only the five statements with a dialog come here.
    LineDialog dialog(*texts::commandTemplate(c), texts::commandTexts()[c], t, memory_, ctx_.messages, window_);
    if (runDialog(dialog) == kIdOk) model.changeStatement(index, dialog.newText());
}

void ProgramEditor::run()
{
    startRun(false);
}

void ProgramEditor::runInStepMode()
{
    startRun(true);
}

void ProgramEditor::startRun(bool stepMode)
{
    if (dialogOpen_ || !window_) return;
    ProgramModel& model = program();
    RunDialogHooks hooks;
    // The hooks capture this and the model by reference. That holds because the dialog is a local
    // object and ends before startRun returns.
    hooks.selectLine = [&model](int line) { model.selectOnly(line); };
    hooks.showEditorButtons = [this](bool shown) {
        startButton_->setVisible(shown);
        closeButton_->setVisible(shown);
    };
    hooks.showRunningLine = [this](int line) { listing_->setRunningLine(line); };
    hooks.startInStepMode = stepMode;
    hooks.breakpoints = model.breakpoints();
    // The setting goes in as the dialog's starting state and comes back through valuesToggled, so
    // the next run opens the way the last one was left.
    hooks.valuesShown = runShowsValues_;
    hooks.valuesToggled = [this](bool shown) { runShowsValues_ = shown; };
    hooks.showHelp = ctx_.showHelp;
    hooks.showTimeline = [this] { showTimeline(); };
    // The key filter is optional; without it these four hooks stay unset and the run dialog has to
    // do without them.
    if (KeyStateFilter* keys = ctx_.keys) {
        hooks.escapeHeld = [keys] { return keys->isEscapeDown(); };
        hooks.keyPressCount = [keys] { return keys->keyPressCount(); };
        hooks.keyHeld = [keys] { return keys->isCountedKeyDown(); };
        hooks.ignoreHeldKeys = [keys] { keys->ignoreHeldKeysUntilReleased(); };
    }
    RunDialog dialog(interpreter_, model.lines(), document_.info().commandTime, model.containsWriteStatement(),
                     ctx_.messages, std::move(hooks), window_);
    // Set while runDialog blocks, so that refresh() shows the interpreter's readings instead of
    // exchanging data with the device itself. It is a flag apart from dialogOpen_ because other
    // dialogs do not stop the live view from reading.
    FlagScope running(runOpen_);
    runDialog(dialog);
}

void ProgramEditor::showTimeline()
{
    // Made once and then kept, so later calls bring back the same window. It is built on the
    // interpreter's timeline, and being declared after interpreter_ it is destroyed first.
    if (!timelineWindow_) timelineWindow_ = std::make_unique<RunTimelineWindow>(interpreter_.timeline(), ctx_.messages);
    timelineWindow_->show();
    // show() does nothing for a window that is already visible, perhaps behind others, so it is
    // raised and activated as well.
    timelineWindow_->raise();
    timelineWindow_->activateWindow();
}

void ProgramEditor::openInfo()
{
    if (dialogOpen_) return;
    ProgramInfoDialog dialog(document_, ctx_.showHelp, window_);
    runDialog(dialog);
}

void ProgramEditor::newProgram()
{
    // Asked before the reset, which replaces the present program; a result other than 0 leaves the
    // document as it is.
    if (askSaveChanges() != 0) return;
    document_.resetToNewProgram(todayProgramDate());
    refreshTitle();
}

void ProgramEditor::openFile()
{
    if (dialogOpen_) return;
    std::optional<std::filesystem::path> path;
    {
        // The file selector is run through runner_ and not through runDialog, so the flag is set
        // here. The block ends before the save question.
        FlagScope open(dialogOpen_);
        path = selectProgramFile(QStringLiteral("Datei öffnen:"), fileMemory_, runner_, window_);
    }
    // The file is chosen first, so cancelling the selection ends the command without a question
    // about unsaved changes.
    if (!path || askSaveChanges() != 0) return;
    if (!openProgram(document_, *path))
        ctx_.messages.show(kTovikCaption, "Datei " + path->filename().string() + "\nkann nicht gelesen werden!",
                           MessageIcon::Stop, MessageButtons::Ok);
    refreshTitle();
}

void ProgramEditor::saveFile()
{
    if (dialogOpen_) return;
    std::optional<std::filesystem::path> path;
    {
        FlagScope open(dialogOpen_);
        path = selectProgramFile(QStringLiteral("Datei sichern:"), fileMemory_, runner_, window_);
    }
    if (!path) return;
    saveWithReport(document_, *path, ctx_.messages);
    // The document may carry another file name after saving, and the title shows that name.
    refreshTitle();
}

void ProgramEditor::print()
{
    QString title = shownTitle();
    if (window_ && window_->parentWidget()) title = window_->parentWidget()->window()->windowTitle();
    // left() cuts to 29 characters and returns a shorter title whole. Of a title made by
    // shownTitle(), "Tovik - " takes 8, which leaves 21 for the name.
    printProgram(document_, title.left(kMaxPrintTitle), printSettings_, ctx_.messages);
}

// ---------------------------------------------------------------------------
// Keys

bool ProgramEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key press may be seen at the listing's viewport instead of the listing; both count as
        // the listing. Returning true below consumes the key, so the list widget does not act on
        // it as well.
        QObject* list = watched == listing_->viewport() ? listing_ : watched;
        if ((list == listing_ || list == commands_) && listKey(list, key->key(), key->modifiers())) return true;
    }
    return QObject::eventFilter(watched, event);
}

bool ProgramEditor::listKey(QObject* list, int key, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Inserts the current row of the command list even when the key was pressed in the
        // listing. The focus then goes to the command list, overriding the listing focus that
        // runDialog sets, so that the next command can be chosen straight away.
        insertCommand(commands_->currentRow());
        commands_->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Backspace: command(kChange); return true;
    case Qt::Key_Delete: command(shift ? kCut : kDeleteLine); return true;
    case Qt::Key_Insert:
        // Ctrl is tested first, so Ctrl+Shift+Insert copies. Insert alone is not handled and goes
        // on to the list widget.
        if (ctrl)
            command(kCopy);
        else if (shift)
            command(kPaste);
        return ctrl || shift;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (ctrl && list == commands_) {
            ProgramModel& model = program();
            const int to = model.focusLine() + (key == Qt::Key_Up ? -1 : 1);
            if (to >= 0 && to < model.lineCount()) model.selectOnly(to);
            return true;
        }
        return false;
    default: break;
    }
    // Relies on Qt numbering the digit keys consecutively. Each digit from 0 to 7 leads to the
    // same control, the first output, and is consumed even if that control is not found; otherwise
    // the list would take it as a search by typing.
    if (key >= Qt::Key_0 && key <= Qt::Key_7) {
        if (QWidget* box = liveView_->findChild<QWidget*>(resources::controlName(EditorControl::kFirstOutput)))
            box->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Undo, redo and breakpoints

void ProgramEditor::installStepAndUndoKeys()
{
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Z), kUndo},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), kRedo},
        {QKeySequence(Qt::Key_F9), kBreakpoint},
    };
    for (const auto& [sequence, id] : keys) {
        // A QShortcut works by default while its parent's window is active, so these keys also
        // reach the editor when neither list has the focus.
        auto* shortcut = new QShortcut(sequence, window_);
        // id is a structured binding, which C++17 lambdas cannot capture by name; the initialiser
        // makes a copy that also outlives the loop.
        connect(shortcut, &QShortcut::activated, this, [this, id = id] { command(id); });
    }
}

void ProgramEditor::undo()
{
    // Refused while a dialog is open, because changeCurrentLine holds a line index across its
    // dialog and an undo could shift the lines under it.
    if (!dialogOpen_) document_.undo();
}

void ProgramEditor::redo()
{
    if (!dialogOpen_) document_.redo();
}

void ProgramEditor::toggleBreakpoint()
{
    ProgramModel& model = program();
    // startRun hands over the breakpoints before the run dialog opens. Refusing changes while it
    // is open keeps the marks in the listing in step with what that run was given.
    if (!dialogOpen_) model.toggleBreakpoint(model.focusLine());
}

} // namespace tovk
