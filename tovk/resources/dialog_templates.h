#pragma once

#include <QString>

#include <array>

class QDialog;
class QPushButton;
class QWidget;

namespace tovk::resources {

// A push button with id 1 ("OK"), 2 ("Abbrechen") or 998 ("&Hilfe");
// objectName is the id.
QPushButton* makeStandardButton(int id, QWidget* parent);

// The notice line of the start screen and the about box.
QString noticeLine();
// The credit line of the about box.
QString creditLine();
inline constexpr const char* kVersionLine = "Version 1.3 (KUBEL)";

// COMTREE, the settings dialog "Einstellungen": every control with its id
// as objectName; `devices` are the device paths of COM1 … COM4, shown next
// to their radios. Connects nothing.
void buildComTree(QDialog& dialog, const std::array<QString, 4>& devices);

// OVERTREE, the about box: program picture, name, version, the credit
// line, the notice line and a note on the simulation, and button 1 "OK". Connects nothing.
void buildOverTree(QDialog& dialog);

} // namespace tovk::resources
