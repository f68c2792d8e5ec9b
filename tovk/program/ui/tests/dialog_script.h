#pragma once

// Drives the editor's modal dialogs without an event loop: each dialog the
// editor opens takes the next script, which sets controls and clicks.

#include "tovk/program/ui/line_dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace tovk::testing {

using Script = std::function<int(QDialog&)>;

inline int click(QDialog& dialog, int id)
{
    auto* button = dialog.findChild<QPushButton*>(QString::number(id));
    EXPECT_NE(button, nullptr) << "button " << id << " in " << dialog.objectName().toStdString();
    if (button) button->click();
    return dialog.result();
}

inline QComboBox* comboOf(QDialog& dialog, int id)
{
    return dialog.findChild<QComboBox*>(QString::number(id));
}

// Sets combo `id` (edit text or entry) and clicks OK.
inline Script setAndOk(int id, const QString& text)
{
    return [id, text](QDialog& dialog) {
        QComboBox* combo = comboOf(dialog, id);
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentText(text);
        return click(dialog, 1);
    };
}

inline Script ok()
{
    return [](QDialog& dialog) { return click(dialog, 1); };
}

inline Script cancel()
{
    return [](QDialog& dialog) { return click(dialog, 2); };
}

// In the condition chooser: picks list entry `row` and clicks OK.
inline Script choose(int row)
{
    return [row](QDialog& dialog) {
        dialog.findChild<QListWidget*>(QStringLiteral("101"))->setCurrentRow(row);
        return click(dialog, 1);
    };
}

class ScriptedRunner {
public:
    DialogRunner runner()
    {
        return [this](QDialog& dialog) {
            opened.append(dialog.objectName());
            if (scripts.empty()) {
                ADD_FAILURE() << "no script for " << dialog.objectName().toStdString();
                return 2;
            }
            Script script = std::move(scripts.front());
            scripts.pop_front();
            return script(dialog);
        };
    }
    void add(Script script) { scripts.push_back(std::move(script)); }

    std::deque<Script> scripts;
    QStringList opened;
};

} // namespace tovk::testing
