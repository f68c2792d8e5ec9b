#pragma once

#include <QImage>
#include <QPixmap>

namespace setup::ui {

// Picture 1995 of the background: 430 × 114 pixels, black drawing on white,
// meant to be combined with the background by AND (white leaves the
// background as it is).
QImage picture1995();

// The dialogs' icons I1 (the Kubel), I2 (a disk) and I4 (a program group),
// 32 × 32 pixels.
QPixmap dialogIcon(int id);

} // namespace setup::ui
