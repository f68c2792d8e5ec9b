/*
 * Starts from the platform's fixed-pitch font, so its size carries over, and puts the preferred
 * family before its own.
 */
#include "tovk/resources/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace tovk::resources {

QFont programLineFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies(QStringList{QStringLiteral("DejaVu Sans Mono"), font.family()});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

} // namespace tovk::resources
