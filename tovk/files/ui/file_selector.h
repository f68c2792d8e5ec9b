#pragma once

#include "tovk/dialogs/dialog_layer.h"
#include "tovk/files/ui/dialog_runner.h"

#include <filesystem>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace tovk {

// What the file selection remembers between calls: the last folder and
// file name chosen.
struct FileSelectorMemory {
    QString directory;
    QString fileName;
};

inline constexpr const char* kProgramMask = "*.TVK";

// SELECTOR "DATEIAUSWAHL": a folder browser of its own over the current
// folder of the process, which it changes. List 18 holds the files that
// match the mask (letter case ignored) and the folders as "[name]"; field
// 16 takes a name or a new mask. OK changes into the folder and ends with
// the chosen path, whose extension is always ".TVK"; Cancel goes back to the
// folder the dialog started in.
class FileSelector : public CommandDialog {
    Q_OBJECT
public:
    FileSelector(const QString& title, const FileSelectorMemory& memory, QWidget* parent = nullptr);

    // After OK: the chosen file (absolute).
    const std::filesystem::path& chosenPath() const { return chosen_; }
    QString mask() const { return mask_; }
    QLineEdit* nameField() const { return name_; }
    QListWidget* list() const { return list_; }

    // Whether `name` matches `mask` ("*" and "?"), letter case ignored.
    static bool matchesMask(const QString& name, const QString& mask);

protected:
    void onCommand(int id) override;

private:
    void fill();
    void entryClicked(QListWidgetItem* item);
    void entryActivated(QListWidgetItem* item);
    bool changeInto(const QString& directory);
    void showHint(const QString& text);
    bool takeField();
    QString directoryOf(QListWidgetItem* item) const;

    QString startDirectory_;
    QString mask_ = QString::fromLatin1(kProgramMask);
    QLabel* path_;
    QLineEdit* name_;
    QListWidget* list_;
    QPushButton* ok_;
    QLabel* hint_ = nullptr;
    std::filesystem::path chosen_;
};

// Runs the file selection; the chosen path, or nothing when cancelled.
std::optional<std::filesystem::path> selectProgramFile(const QString& title, FileSelectorMemory& memory,
                                                       const DialogRunner& runner, QWidget* parent);

// The name a typed file name stands for in `directory`: with ".TVK" in
// place of its extension, in capitals, unless a file of that name in other
// letter case is there already (then that one).
QString programFileName(const QString& typed, const QString& directory);

// A file name in capitals by Windows-1252's rule: umlauts become capital
// umlauts, ß stays ß.
QString upperFileName(const QString& name);

// The first character of `name` that a file name cannot hold, or a null
// QChar when there is none.
QChar forbiddenFileNameCharacter(const QString& name);

} // namespace tovk
