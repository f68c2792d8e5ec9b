#include "tovk/dialogs/dialog_layer.h"

#include "tovk/resources/dialog_templates.h"
#include "tovk/resources/pictures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <limits>

namespace tovk {

CommandDialog::CommandDialog(QWidget* parent) : QDialog(parent) {}

void CommandDialog::bindCommand(QAbstractButton* button, int id)
{
    button->setObjectName(QString::number(id));
    connect(button, &QAbstractButton::clicked, this, [this, id] { dispatch(id); });
}

QPushButton* CommandDialog::addOkCancelRow(QBoxLayout* column)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = makeStandardButton(kIdOk, this);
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
    if (id == kIdOk || id == kIdCancel) done(id);
}

void CommandDialog::reject()
{
    dispatch(kIdCancel);
}

void CommandDialog::dispatch(int id)
{
    emit commandSent(id);
    onCommand(id);
}

namespace {

// The frame the window manager puts around a window, or a guess before it
// has framed it.
QMargins frameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    if (frame != inner)
        return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                frame.bottom() - inner.bottom()};
    const int border = 4;
    return {border, window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border};
}

// Keeps a window inside its screen's available area, below `top()`: at
// each show, and again at every move while the window is being placed.
// The window manager may carry out a move asked for before it framed the
// window after it has framed it, and so put the title bar above the screen;
// the move it then reports is put right.
class ScreenFit final : public QObject {
public:
    static constexpr const char* kName = "screenFit";
    // How long after a show moves count as placing the window, not as the
    // user dragging it.
    static constexpr int kPlacingMs = 2000;

    ScreenFit(QWidget& window, std::function<int()> top) : QObject(&window), window_(window), top_(std::move(top))
    {
        setObjectName(QLatin1String(kName));
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_) return false;
        if (event->type() == QEvent::Show) {
            shown_.start();
            fit();
            // A dialog places itself over its parent after this event has
            // passed the filter; check the place again after that.
            QMetaObject::invokeMethod(
                this, [this] { fit(); }, Qt::QueuedConnection);
        } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && shown_.isValid() &&
                   shown_.elapsed() < kPlacingMs) {
            fit();
        }
        return false;
    }

private:
    void fit()
    {
        if (window_.isVisible()) fitWindowIntoScreen(window_, top_ ? top_() : std::numeric_limits<int>::min());
    }

    QWidget& window_;
    std::function<int()> top_;
    QElapsedTimer shown_;
};

// Some window managers offer "minimise" for a modal dialog whatever it asks
// for, and take the windows under it along; with no task bar to bring them
// back the screen stays empty while the dialog still holds the program. A
// minimised modal dialog comes back at once, with the windows under it.
class ModalStaysShown final : public QObject {
public:
    explicit ModalStaysShown(QDialog& dialog) : QObject(&dialog), dialog_(dialog) { dialog.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &dialog_ && event->type() == QEvent::WindowStateChange && dialog_.isMinimized())
            QMetaObject::invokeMethod(
                this, [this] { restore(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void restore()
    {
        for (QWidget* w = &dialog_; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
            if (w->isMinimized()) w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        dialog_.activateWindow();
    }

    QDialog& dialog_;
};

// Only what works: no maximise box for a fixed size, and no minimise box
// for a modal dialog, which cannot be minimised apart from the program.
void offerWorkingTitleButtons(QDialog& dialog)
{
    if (dialog.layout()) dialog.layout()->activate();
    const bool fixed = dialog.minimumSize() == dialog.maximumSize() ||
                       (dialog.layout() && dialog.layout()->sizeConstraint() == QLayout::SetFixedSize);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (!fixed) flags |= Qt::WindowMaximizeButtonHint;
    dialog.setWindowFlags(flags);
}

// Window managers cut a title that is wider than the window ("Wenn ...
// Dan…t EndeWenn"): the dialog is made wide enough for its title in a bold
// title font, beside the icon and the title buttons.
void makeRoomForTitle(QDialog& dialog)
{
    QFont font = dialog.font();
    font.setBold(true);
    const int buttons = 4 * dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int wanted = QFontMetrics(font).horizontalAdvance(dialog.windowTitle()) + buttons;
    if (dialog.width() >= wanted && dialog.minimumWidth() >= wanted) return;
    // A strut holds in a layout of fixed size too, which a minimum width
    // would not.
    if (auto* column = qobject_cast<QBoxLayout*>(dialog.layout());
        column && (column->direction() == QBoxLayout::TopToBottom || column->direction() == QBoxLayout::BottomToTop)) {
        column->addStrut(wanted);
        column->activate();
    } else {
        dialog.setMinimumWidth(std::max(dialog.minimumWidth(), wanted));
    }
    if (dialog.width() < wanted) dialog.resize(wanted, dialog.height());
}

} // namespace

void fitWindowIntoScreen(QWidget& window, int top)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // A top that leaves less room than this (a bar at the foot of the
    // screen) is not kept.
    constexpr int kLeastRoomBelowTop = 100;
    QRect area = screen->availableGeometry();
    if (top > area.top() && top < area.bottom() - kLeastRoomBelowTop) area.setTop(top);
    const QMargins frame = frameMargins(window);
    const QSize room = area.size().shrunkBy(frame);
    const QSize size = window.size().boundedTo(room).expandedTo(window.minimumSize());
    if (size != window.size()) window.resize(size);
    const QSize outer = size.grownBy(frame);
    const QPoint at = window.pos(); // the frame's top left
    const int x = std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != at) window.move(x, y);
}

void keepInsideScreen(QWidget& window, std::function<int()> top)
{
    delete window.findChild<QObject*>(QLatin1String(ScreenFit::kName), Qt::FindDirectChildrenOnly);
    new ScreenFit(window, std::move(top));
}

namespace {

// A dialog asked for over a window that another modal dialog covers (a
// condition dialog over the editor while the condition chooser is open, an
// export over the main window while a recorder is open) belongs over that
// dialog: it is the window the user works in, and the one the keys must go
// back to.
QWidget* windowToOpenOver(QDialog& dialog, QWidget* parent)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!parent || !modal || modal == &dialog || modal == parent->window()) return parent;
    return modal;
}

bool takesFocus(const QWidget* widget)
{
    return widget && widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

// The widget of `window` that gets the keys back: the one that had them
// when the dialog opened, else the one the window last gave them to, else
// the first in its tab order. The window itself only when it takes keys
// itself and none of its widgets does.
QWidget* focusToRestore(QWidget* window, QWidget* before)
{
    if (takesFocus(before) && before->window() == window) return before;
    QWidget* last = window->focusWidget();
    if (last && last != window && takesFocus(last)) return last;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (window->isAncestorOf(w) && takesFocus(w) && (w->focusPolicy() & Qt::TabFocus)) return w;
    return window;
}

} // namespace

int runModalDialog(QDialog& dialog, QWidget* parent)
{
    parent = windowToOpenOver(dialog, parent);
    if (parent && dialog.parentWidget() != parent) dialog.setParent(parent, dialog.windowFlags() | Qt::Dialog);
    offerWorkingTitleButtons(dialog);
    makeRoomForTitle(dialog);
    new ModalStaysShown(dialog);
    if (!dialog.findChild<QObject*>(QLatin1String(ScreenFit::kName), Qt::FindDirectChildrenOnly))
        keepInsideScreen(dialog);
    // Modal to the windows under it only, so that the help window opened
    // from the dialog can still be read, scrolled and followed.
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    const QPointer<QWidget> focusBefore = QApplication::focusWidget();
    const int result = dialog.exec();
    // The keys go back to a widget of the window that becomes active, not
    // to the window: there they would reach nothing until a click or Tab.
    // Set while the window is not active yet, the focus is the one it gets
    // when the window manager activates it.
    if (parent) {
        QWidget* window = parent->window();
        window->activateWindow();
        focusToRestore(window, focusBefore)->setFocus(Qt::OtherFocusReason);
    }
    return result;
}

PictureButton::PictureButton(int id, const QString& accessibleText, QWidget* parent) : QPushButton(parent), id_(id)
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
    int picture = id_ + 1000;
    if (isDown())
        picture = id_ + 3000;
    else if (hasFocus())
        picture = id_ + 5000;
    QPixmap pixmap = resources::bitmap(picture);
    if (!isEnabled()) {
        QStyleOption option;
        option.initFrom(this);
        pixmap = style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
    }
    QPainter painter(this);
    painter.drawPixmap(rect(), pixmap);
    // The focused picture alone is hard to tell apart on a projector.
    if (hasFocus()) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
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

MessageAnswer QtMessageBoxes::show(std::string_view caption, std::string_view text, MessageIcon icon,
                                   MessageButtons buttons)
{
    Shown record{std::string(caption), std::string(text), icon, buttons};
    shown_.push_back(record);
    if (answerer_) return answerer_(record);

    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = QApplication::activeWindow();
    if (!owner) owner = owner_;
    QMessageBox box(toQtIcon(icon), QString::fromUtf8(caption.data(), qsizetype(caption.size())),
                    QString::fromUtf8(text.data(), qsizetype(text.size())), QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    const std::vector<ButtonChoice> choices = buttonsFor(buttons);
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
        if (answer == onEscape) box.setEscapeButton(button);
    box.exec();
    for (const auto& [button, answer] : added)
        if (box.clickedButton() == button) return answer;
    return onEscape;
}

} // namespace tovk
