#pragma once

#include "tovk/dialogs/dialog_layer.h"
#include "tovk/files/program_document.h"
#include "tovk/resources/dialog_ids.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace tovk {

// INFOTREE "Programm Info": name, date, type, description and command time
// of the open program. It works on a copy; OK writes the copy back and
// marks the program changed, even when nothing was edited.
class ProgramInfoDialog : public CommandDialog {
    Q_OBJECT
public:
    ProgramInfoDialog(ProgramDocument& document, std::function<void(int topic)> showHelp, QWidget* parent = nullptr);

protected:
    void onCommand(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addField(resources::InfoControl id, std::size_t limit);

    ProgramDocument& document_;
    ProgramInfo copy_;
    std::function<void(int)> showHelp_;
};

} // namespace tovk
