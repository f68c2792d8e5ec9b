#pragma once

#include <QPixmap>
#include <QWidget>

namespace tovk {

// The start screen of the main window: the embossed title " Tovik ", the
// notice line, "Version 1.3 (KUBEL)" and picture 1600, centred on the
// window's width.
class StartScreen : public QWidget {
    Q_OBJECT
public:
    explicit StartScreen(QWidget* parent = nullptr);

    // The embossed title picture; null when it could not be made.
    const QPixmap& titlePicture() const { return title_; }
    // Where paintEvent puts picture 1600 for the current width.
    QPoint pictureOrigin() const;

    static QFont titleFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textBottom() const;

    QPixmap title_;
};

} // namespace tovk
