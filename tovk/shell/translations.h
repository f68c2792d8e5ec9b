#pragma once

class QCoreApplication;
class QTranslator;

namespace tovk {

// Makes Qt's own texts German (context menus of edit fields, standard
// buttons, file dialogs): loads qtbase_de from Qt's translation folder into
// `translator` and installs it, and sets German number and date formats.
// False when the translation files are not installed; Qt's texts then stay
// English and nothing else changes.
bool installGermanTranslations(QCoreApplication& app, QTranslator& translator);

} // namespace tovk
