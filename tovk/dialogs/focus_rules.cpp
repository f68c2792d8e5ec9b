/*
 * Handles keyboard focus in two halves that rely on each other. An event filter watches key and
 * focus events: it turns Enter into a click, switches on the window attribute that makes Qt report
 * focus to styles, and selects the text of a field just entered. A proxy style then reads the
 * focus state while painting, adding a frame or greying a selection. Since the selection colour
 * depends on the view's focus, the filter repaints the view's viewport on both focus changes. A
 * second, smaller filter swallows Enter for individual controls.
 */
#include "tovk/dialogs/focus_rules.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace tovk {

namespace {

constexpr int kFrameWidth = 2;

// Enter on the number pad arrives with KeypadModifier set, so that flag is masked out first.
// Ctrl+Enter or Shift+Enter does not match.
bool isEnter(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

void drawFocusFrame(QPainter* painter, const QRect& rect)
{
    painter->save();
    QPen pen(FocusFrameStyle::focusColour(), kFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path is inset by half the pen width to keep the stroke
    // inside the rectangle. For a rectangle of 100 by 20 at the origin, the path runs from (1, 1)
    // to (99, 19) and the two-pixel line covers 0 to 2 at the left edge.
    painter->drawRect(
        QRectF(rect).adjusted(kFrameWidth / 2.0, kFrameWidth / 2.0, -kFrameWidth / 2.0, -kFrameWidth / 2.0));
    painter->restore();
}

bool hasFocus(const QStyleOption* option)
{
    return option && (option->state & QStyle::State_HasFocus);
}

// An item of a view that does not have the focus: its selection in grey.
bool inUnfocusedView(const QWidget* widget)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(widget);
    return view && !view->hasFocus();
}

void greySelection(QStyleOption& option)
{
    // Both groups are set, so the grey holds whether the window is active or not.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        option.palette.setColor(group, QPalette::Highlight, FocusFrameStyle::inactiveSelectionColour());
        option.palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
}

} // namespace

bool FocusRules::eventFilter(QObject* watched, QEvent* event)
{
    // Focus events are only observed and go on to their widget; a key press is consumed when it
    // clicked a button.
    switch (event->type()) {
    case QEvent::KeyPress: return enterPressesButton(watched, static_cast<const QKeyEvent&>(*event));
    case QEvent::FocusIn:
        if (watched->isWidgetType())
            focusEntered(static_cast<QWidget*>(watched), static_cast<const QFocusEvent&>(*event));
        break;
    case QEvent::FocusOut:
        if (auto* view = qobject_cast<QAbstractItemView*>(watched)) view->viewport()->update();
        break;
    default: break;
    }
    return false;
}

bool FocusRules::enterPressesButton(QObject* watched, const QKeyEvent& key)
{
    auto* button = qobject_cast<QPushButton*>(watched);
    // Returning false leaves Enter to Qt's usual handling, including the dialog's default button.
    if (!button || !isEnter(key) || !button->hasFocus() || !button->isEnabled() || !button->isVisible()) return false;
    button->click();
    return true;
}

void FocusRules::focusEntered(QWidget* widget, const QFocusEvent& focus)
{
    // Qt shows focus frames only after the keyboard moved the focus; the
    // frame is wanted whenever a control has the focus.
    widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) view->viewport()->update();
    // A click places the cursor itself, and focus that returns from a popup such as a context menu
    // must not alter the selection made before it.
    if (focus.reason() == Qt::MouseFocusReason || focus.reason() == Qt::PopupFocusReason) return;
    QLineEdit* field = nullptr;
    // The line edit of an editable combo box has the combo box as its focus proxy, so the focus
    // event arrives at the combo box. Other line edits are selected only inside a QDialog.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable())
        field = combo->lineEdit();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && qobject_cast<QDialog*>(edit->window()))
        field = edit;
    if (field) field->selectAll();
}

// ---------------------------------------------------------------------------

QColor FocusFrameStyle::focusColour()
{
    return QColor(0x00, 0x3c, 0xb4);
}

QColor FocusFrameStyle::inactiveSelectionColour()
{
    return QColor(0xc8, 0xc8, 0xc8);
}

// The focus rectangle is replaced outright, without asking the base style. For a line edit the
// base style paints first, as it would otherwise paint over the frame.
void FocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    if (element == PE_FrameFocusRect) {
        drawFocusFrame(painter, option->rect);
        return;
    }
    if (element == PE_PanelItemViewItem && (option->state & State_Selected) && inUnfocusedView(widget)) {
        QStyleOptionViewItem grey(*qstyleoption_cast<const QStyleOptionViewItem*>(option));
        greySelection(grey);
        QProxyStyle::drawPrimitive(element, &grey, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element == PE_FrameLineEdit && hasFocus(option)) drawFocusFrame(painter, option->rect);
}

void FocusFrameStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    if (element == CE_ItemViewItem && (option->state & State_Selected) && inUnfocusedView(widget)) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
            // The option is const and belongs to the caller, so the palette is changed in a copy.
            QStyleOptionViewItem grey(*item);
            greySelection(grey);
            QProxyStyle::drawControl(element, &grey, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
    // Styles mark a focused button by its bevel only; lists and text areas
    // by their frame.
    const bool framed = element == CE_PushButton || (element == CE_ShapedFrame && widget && widget->hasFocus());
    if (framed && hasFocus(option)) drawFocusFrame(painter, option->rect);
}

// The option's rectangle spans the whole control, so one frame encloses the field together with
// its arrows.
void FocusFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                         const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if ((control == CC_ComboBox || control == CC_SpinBox || control == CC_Slider) && hasFocus(option))
        drawFocusFrame(painter, option->rect);
}

namespace {

// Consumes Enter before the control sees it, so the key cannot travel on to the dialog. Unlike
// isEnter, it disregards modifiers, so Ctrl+Enter is held back too.
class EnterStaysInControl final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // The spin box never receives this key press, so its typed text has to be taken over here.
        if (auto* number = qobject_cast<QAbstractSpinBox*>(watched)) number->interpretText();
        return true;
    }
};

} // namespace

// The control becomes the filter's parent, so the filter lives exactly as long as the control
// needs it.
void keepEnterInControl(QWidget* control)
{
    control->installEventFilter(new EnterStaysInControl(control));
}

} // namespace tovk
