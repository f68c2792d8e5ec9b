#pragma once

#include <QImage>
#include <QWidget>

namespace setup::ui {

// The installer's full-screen background "Varnat": blue bands from black
// to RGB(0, 0, 196), the embossed title and picture 1995 at the bottom.
class BackgroundWindow : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundWindow(QWidget* parent = nullptr);

    // The background as painted at `size`; the window shows exactly this.
    static QImage render(QSize size);

    static const QString kTitle;

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace setup::ui
