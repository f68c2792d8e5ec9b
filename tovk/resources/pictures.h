#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace tovk::resources {

// Size of the pictures of the picture buttons 514 and 516.
inline constexpr QSize kPictureButtonSize{63, 39};
// Size of the start-screen picture 1600.
inline constexpr QSize kStartPictureSize{430, 114};

// The program's bitmaps by resource number: 1514, 3514, 5514 (button 514,
// "close": normal, pressed, focused), 1516, 3516, 5516 (button 516, "start")
// and 1600 (the start-screen picture). Drawn by the program itself; an
// unknown number gives a null pixmap.
QPixmap bitmap(int id);

// ICON_9, the program's icon.
QIcon programIcon();

} // namespace tovk::resources
