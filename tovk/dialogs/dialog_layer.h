#pragma once

#include "tovk/device/message_box.h"
#include "tovk/resources/dialog_templates.h"

#include <QDialog>
#include <QPushButton>

#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

class QAbstractButton;

class QBoxLayout;

namespace tovk {

// Ids of the buttons every dialog knows.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdHelp = 998;

// Base of the program's dialogs. Buttons, radio buttons and check boxes bound
// with bindCommand send their id to onCommand, as the controls of a dialog
// procedure do. Escape and the close box arrive as command 2 (Cancel).
// Dialogs end with 1 (OK) or 2 (Cancel) unless onCommand says otherwise.
class CommandDialog : public QDialog {
    Q_OBJECT
public:
    explicit CommandDialog(QWidget* parent = nullptr);

    // Clicking `button` sends `id` to onCommand. The button's objectName
    // becomes the id, so tests and the templates find it by number.
    void bindCommand(QAbstractButton* button, int id);

    // Adds the row of "OK" (the default button) and "Abbrechen", right-aligned,
    // to `column`, and returns the OK button.
    QPushButton* addOkCancelRow(QBoxLayout* column);

    // The control whose objectName is `id`, or nullptr.
    template <typename T = QWidget>
    T* control(int id) const
    {
        return findChild<T*>(QString::number(id));
    }
    // The same, by a named id (tovk/resources/dialog_ids.h).
    template <typename T = QWidget, typename Id>
    requires std::is_enum_v<Id> T* control(Id id) const { return control<T>(static_cast<int>(id)); }

    // Escape and the close box: command 2.
    void reject() override;

signals:
    void commandSent(int id);

protected:
    // Default: 1 ends the dialog with 1, 2 ends it with 2, others do nothing.
    virtual void onCommand(int id);

private:
    void dispatch(int id);
};

// Runs every modal dialog of the program: shows `dialog` modally over
// `parent` (over the modal dialog that covers `parent`, if one does), then
// activates that window again and gives the keyboard focus back to the
// widget in it that had it, or to its first control. Returns the value the
// dialog ended with (QDialog::result()).
// The dialog offers no maximise box when its size is fixed and no minimise
// box, and opens inside the screen's available area.
int runModalDialog(QDialog& dialog, QWidget* parent);

// Moves and, where it must, shrinks a top-level window so that it lies, frame
// included, inside its screen's available area and not above `top` (a
// screen y, for the menu bar the window is used with).
void fitWindowIntoScreen(QWidget& window, int top = std::numeric_limits<int>::min());
// Does that every time `window` is shown, and once more when the window
// manager has put its frame around it; `top` is asked each time.
void keepInsideScreen(QWidget& window, std::function<int()> top = {});

// The standard push buttons OK, Abbrechen and Hilfe of the templates.
using resources::makeStandardButton;

// A picture button: shows bitmaps id + 1000 (normal), id + 3000 (pressed)
// and id + 5000 (focused). The program has pictures for 514 (close) and
// 516 (start). `accessibleText` names the button for screen readers and
// tool tips.
class PictureButton : public QPushButton {
    Q_OBJECT
public:
    PictureButton(int id, const QString& accessibleText, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int id_;
};

// The one way the program shows a message box (QMessageBox with German
// buttons "OK", "Abbrechen", "Ja", "Nein"), owned by the active window or,
// when none is active, by `owner`. Tests install an answerer: then no box is
// shown and the answerer's answer is returned; every box asked for is
// recorded either way.
class QtMessageBoxes final : public MessageBoxes {
public:
    struct Shown {
        std::string caption;
        std::string text;
        MessageIcon icon;
        MessageButtons buttons;
    };
    using Answerer = std::function<MessageAnswer(const Shown&)>;

    explicit QtMessageBoxes(QWidget* owner = nullptr) : owner_(owner) {}

    MessageAnswer show(std::string_view caption, std::string_view text, MessageIcon icon,
                       MessageButtons buttons) override;

    void setOwner(QWidget* owner) { owner_ = owner; }
    void setAnswerer(Answerer answerer) { answerer_ = std::move(answerer); }
    const std::vector<Shown>& shown() const { return shown_; }
    void clearShown() { shown_.clear(); }

private:
    QWidget* owner_;
    Answerer answerer_;
    std::vector<Shown> shown_;
};

} // namespace tovk
