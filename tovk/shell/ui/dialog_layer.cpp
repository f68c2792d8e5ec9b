/*
 * Routes dialog buttons by numeric id, draws picture buttons and shows message boxes. A click
 * bound by bindCommand goes through dispatch, which emits commandSent and then calls onCommand;
 * Escape and the close box join the same path through reject. runModalDialog returns the id that
 * onCommand passed to done. Message boxes are recorded first and then answered either by the
 * installed answerer or by the user.
 */
#include "tovk/shell/ui/dialog_layer.h"

#include "tovk/resources/dialog_templates.h"
#include "tovk/resources/pictures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace tovk {

CommandDialog::CommandDialog(QWidget* parent) : QDialog(parent) {}

void CommandDialog::bindCommand(QAbstractButton* button, int id)
{
    // The object name is the id in decimal, so the button can be looked up by its number.
    button->setObjectName(QString::number(id));
    connect(button, &QAbstractButton::clicked, this, [this, id] { dispatch(id); });
}

QPushButton* CommandDialog::addOkCancelRow(QBoxLayout* column)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = makeStandardButton(kIdOk, this);
    // Enter presses the default button, so it confirms the dialog unless another button takes the
    // key.
    ok->setDefault(true);
    bindCommand(ok, kIdOk);
    buttons->addWidget(ok);
    QPushButton* cancel = makeStandardButton(kIdCancel, this);
    bindCommand(cancel, kIdCancel);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    return ok;
}

void CommandDialog::onCommand(int id)
{
    // This calls done and not reject, because reject dispatches kIdCancel and would lead straight
    // back here without end. Other ids leave the dialog open.
    if (id == kIdOk || id == kIdCancel)
        done(id);
}

void CommandDialog::reject()
{
    // QDialog::reject is not called, so Escape closes the dialog only if onCommand calls done for
    // kIdCancel. A derived dialog can do its own cancel work there first.
    dispatch(kIdCancel);
}

void CommandDialog::dispatch(int id)
{
    // Listeners hear of the command while the dialog is still open, before onCommand may close it.
    emit commandSent(id);
    onCommand(id);
}

int runModalDialog(QDialog& dialog, QWidget* parent)
{
    // The flags are passed along because setParent with a parent alone clears them, which would
    // turn the dialog into a child widget inside the parent instead of a window.
    if (parent && dialog.parentWidget() != parent)
        dialog.setParent(parent, dialog.windowFlags() | Qt::Dialog);
    // Modal to the windows under it only, so that the help window opened
    // from the dialog can still be read, scrolled and followed.
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    const int result = dialog.exec();
    // Keyboard focus goes back to the parent itself, so that keys work there again without a
    // click.
    if (parent) {
        parent->activateWindow();
        parent->setFocus(Qt::OtherFocusReason);
    }
    return result;
}

QPushButton* makeStandardButton(int id, QWidget* parent)
{
    return resources::makeStandardButton(id, parent);
}

PictureButton::PictureButton(int id, const QString& accessibleText, QWidget* parent)
    : QPushButton(parent), id_(id)
{
    setObjectName(QString::number(id));
    setAccessibleName(accessibleText);
    setToolTip(accessibleText);
    setFixedSize(resources::kPictureButtonSize);
}

QSize PictureButton::sizeHint() const
{
    return resources::kPictureButtonSize;
}

void PictureButton::paintEvent(QPaintEvent*)
{
    // Button 514, for example, draws picture 1514 at rest, 3514 while pressed and 5514 with the
    // focus. Pressed is tested first because a button being clicked usually has the focus as well.
    int picture = id_ + 1000;
    if (isDown())
        picture = id_ + 3000;
    else if (hasFocus())
        picture = id_ + 5000;
    QPixmap pixmap = resources::bitmap(picture);
    // The style derives the greyed look from the picture chosen above, so no picture number is
    // needed for the disabled state.
    if (!isEnabled()) {
        QStyleOption option;
        option.initFrom(this);
        pixmap = style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
    }
    QPainter painter(this);
    painter.drawPixmap(rect(), pixmap);
}

namespace {

QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Stop: return QMessageBox::Critical;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonChoice {
    MessageAnswer answer;
    const char* text;
    QMessageBox::ButtonRole role;
};

// The order matters: show adds the buttons in this order and makes the first one the default, so
// YesNoCancel starts on "Ja". The last return keeps the list from being empty for a value outside
// the enumeration, as show takes its front element.
std::vector<ButtonChoice> buttonsFor(MessageButtons buttons)
{
    const ButtonChoice ok{MessageAnswer::Ok, "OK", QMessageBox::AcceptRole};
    const ButtonChoice cancel{MessageAnswer::Cancel, "Abbrechen", QMessageBox::RejectRole};
    const ButtonChoice yes{MessageAnswer::Yes, "Ja", QMessageBox::YesRole};
    const ButtonChoice no{MessageAnswer::No, "Nein", QMessageBox::NoRole};
    switch (buttons) {
    case MessageButtons::Ok: return {ok};
    case MessageButtons::OkCancel: return {ok, cancel};
    case MessageButtons::YesNo: return {yes, no};
    case MessageButtons::YesNoCancel: return {yes, no, cancel};
    }
    return {ok};
}

} // namespace

MessageAnswer QtMessageBoxes::show(std::string_view caption, std::string_view text,
                                   MessageIcon icon, MessageButtons buttons)
{
    Shown record{std::string(caption), std::string(text), icon, buttons};
    // Recorded before any answer is given, so the entry is already there while the answerer or the
    // box runs.
    shown_.push_back(record);
    // With an answerer installed no widget is created and nothing waits for a user.
    if (answerer_)
        return answerer_(record);

    // An open modal dialog comes first, so that the box appears over it and not behind it. owner_
    // serves only when the program has no active window.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    if (!owner)
        owner = owner_;
    QMessageBox box(toQtIcon(icon), QString::fromUtf8(caption.data(), qsizetype(caption.size())),
                    QString::fromUtf8(text.data(), qsizetype(text.size())), QMessageBox::NoButton,
                    owner);
    // Qt would otherwise guess the format, and text that looks like HTML would be shown as markup.
    box.setTextFormat(Qt::PlainText);
    const std::vector<ButtonChoice> choices = buttonsFor(buttons);
    // Each button is kept with its answer, because the box reports added buttons by pointer
    // through clickedButton and not by a usable exec result.
    std::vector<std::pair<QPushButton*, MessageAnswer>> added;
    for (const ButtonChoice& choice : choices)
        added.emplace_back(box.addButton(QString::fromUtf8(choice.text), choice.role), choice.answer);
    box.setDefaultButton(added.front().first);
    // Escape answers as the close box does: Cancel where there is one, the
    // only button of an OK box, and "Nein" in a Yes/No question, the answer
    // that changes nothing.
    const MessageAnswer onEscape = buttons == MessageButtons::Ok      ? MessageAnswer::Ok
                                   : buttons == MessageButtons::YesNo ? MessageAnswer::No
                                                                      : MessageAnswer::Cancel;
    for (const auto& [button, answer] : added)
        if (answer == onEscape)
            box.setEscapeButton(button);
    box.exec();
    for (const auto& [button, answer] : added)
        if (box.clickedButton() == button)
            return answer;
    // Reached when the box ended without one of the added buttons being reported as clicked.
    return onEscape;
}

} // namespace tovk
