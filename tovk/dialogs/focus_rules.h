#pragma once

#include <QObject>
#include <QProxyStyle>

class QFocusEvent;
class QKeyEvent;
class QWidget;

namespace tovk {

// What the program's windows do with the keyboard focus, application-wide
// so that every dialog behaves alike, for pupils who work without a mouse:
// - Enter presses the focused push button (as Space does), also one that
//   is not the dialog's default button; elsewhere the dialog's default
//   button takes Enter as before.
// - An edit field, or the field of an editable combo box, that gets the
//   focus other than by the mouse has its text selected, so that typing
//   replaces the preset value instead of appending to it.
// - The focus frame is shown also when the program moved the focus (not
//   only after Tab), and a list without the focus shows its selection
//   as inactive.
class FocusRules final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool enterPressesButton(QObject* watched, const QKeyEvent& key);
    static void focusEntered(QWidget* widget, const QFocusEvent& focus);
};

// Enter in `control` (a choice box or a number field) stays there instead
// of pressing the dialog's default button: for the controls that a recorder
// adds beside the ones of its window, where a pupil who confirms a choice
// with Enter must not close the window and so lose the measurement. A
// number field takes its typed text on Enter as before.
void keepEnterInControl(QWidget* control);

// The program's style: the platform style with a focus frame that is clear
// on a projector (two pixels in a strong colour around every focused
// control) and a grey selection in item views that do not have the focus.
class FocusFrameStyle final : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    // The colours used, for tests.
    static QColor focusColour();
    static QColor inactiveSelectionColour();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

} // namespace tovk
