/*
 * Switches Qt's formats and built-in texts to German; the application keeps only a pointer to the
 * translator, which must therefore outlive its use.
 */
#include "tovk/shell/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tovk {

bool installGermanTranslations(QCoreApplication& app, QTranslator& translator)
{
    // Set before the load, so the formats are German even when false is returned.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (!translator.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
    return app.installTranslator(&translator);
}

} // namespace tovk
