#pragma once

#include <QFont>

namespace tovk::resources {

// The fixed-pitch font of program lines and results (the listing, the run
// dialog's line and result window): DejaVu Sans Mono, whose zero has a dot
// inside and so is told from the letter O at a glance ("Ausgang 0 = O").
// The platform's fixed-pitch font stands in where it is not installed.
QFont programLineFont();

} // namespace tovk::resources
