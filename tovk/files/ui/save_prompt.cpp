/*
 * Asks whether a changed program should be saved and carries the answer out. askSaveChanges()
 * shows the prompt through the caller's runner and turns the pressed button into "go on" or
 * "stop"; on OK it hands over to saveWithReport(). That one watches the message boxes shown during
 * the save, so that a refusal by the user is not reported as a failure.
 */
#include "tovk//files/ui/save_prompt.h"

#include "codepage/codepage.h"
#include "file/file.h"
#include "tovk/device/message_box.h"
#include "tovk/files/program_document.h"
#include "tovk/files/program_file.h"
#include "tovk/resources/dialog_ids.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include <cctype>

namespace tovk {

std::string savePromptText(const std::string& fileNamePart)
{
    // Uses the same capitals as the file selection, so the question and a newly named file spell
    // the name alike.
    return kubel::codepage::windows1252UpperUtf8(fileNamePart) +
           " wurde ge\u00e4ndert,\naber nicht gesichert!\nSichern?";
}

SavePrompt::SavePrompt(const std::string& fileNamePart, QWidget* parent) : CommandDialog(parent)
{
    setObjectName(resources::templateName(resources::DialogTemplate::SaveQuestion));
    setWindowTitle(QStringLiteral("Tovik"));
    auto* row = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    row->addWidget(picture, 0, Qt::AlignTop);
    auto* text = new QLabel(QString::fromStdString(savePromptText(fileNamePart)), this);
    text->setObjectName(resources::controlName(resources::SaveQuestionControl::kText));
    row->addWidget(text, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = makeStandardButton(kIdOk, this);
    ok->setDefault(true);
    bindCommand(ok, kIdOk);
    auto* no = new QPushButton(QStringLiteral("&Nein"), this);
    bindCommand(no, kIdNo);
    QPushButton* cancel = makeStandardButton(kIdCancel, this);
    bindCommand(cancel, kIdCancel);
    for (QPushButton* b : {ok, static_cast<QPushButton*>(no), cancel}) buttons->addWidget(b);

    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addLayout(buttons);
    // Ties the dialog to the size its text and buttons need; the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void SavePrompt::onCommand(int id)
{
    // The pressed button's id becomes the dialog's result, which askSaveChanges() compares.
    if (id == kIdOk || id == kIdCancel || id == kIdNo) done(id);
}

namespace {

// Passes boxes on and notes whether the user cancelled one.
class CancelWatch final : public MessageBoxes {
public:
    explicit CancelWatch(MessageBoxes& inner) : inner_(inner) {}
    MessageAnswer show(std::string_view caption, std::string_view text, MessageIcon icon,
                       MessageButtons buttons) override
    {
        const MessageAnswer answer = inner_.show(caption, text, icon, buttons);
        // No counts as a refusal too. The flag is never reset, so each save needs a watch of its
        // own.
        if (answer == MessageAnswer::Cancel || answer == MessageAnswer::No) cancelled = true;
        return answer;
    }
    bool cancelled = false;

private:
    MessageBoxes& inner_;
};

} // namespace

bool saveWithReport(ProgramDocument& document, const std::filesystem::path& path, MessageBoxes& messages)
{
    CancelWatch watch(messages);
    if (saveProgram(document, path, watch)) return true;
    // The user knows about a save they refused, so no failure is shown.
    if (watch.cancelled) return false;
    std::string text = "Datei ";
    text += path.filename().string();
    text += "\nkann nicht gesichert werden!";
    // Only this reason is not plain from the name alone.
    if (kubel::file::replaceableProblem(path) == kubel::file::FileWriteResult::NotAFile) {
        text += '\n';
        text += kubel::file::fileWriteProblem(kubel::file::FileWriteResult::NotAFile);
    }
    // Shown through the caller's boxes directly, since the watch has done its work by now.
    messages.show(kTovikCaption, text, MessageIcon::Stop, MessageButtons::Ok);
    return false;
}

int askSaveChanges(ProgramDocument& document, MessageBoxes& messages, const DialogRunner& runner, QWidget* parent)
{
    if (!document.isModified()) return 0;
    SavePrompt prompt(document.fileNamePart(), parent);
    const int answer = runner(prompt);
    // Going on without saving leaves the document marked as changed; dropping the changes is up to
    // the caller.
    if (answer == kIdNo) return 0;
    // A result that is neither button, such as the 0 of a rejected QDialog, also stops the caller,
    // so closing the prompt loses nothing.
    if (answer != kIdOk) return 1;
    // A new program is saved as OHNENAME.TVK in the current folder.
    std::filesystem::path path = document.fileName();
    std::error_code error;
    // The error code keeps current_path() from throwing. If it fails it gives an empty path, and
    // the name stays relative.
    if (path.is_relative()) path = std::filesystem::current_path(error) / path;
    return saveWithReport(document, path, messages) ? 0 : 1;
}

} // namespace tovk
