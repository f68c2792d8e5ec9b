/*
 * Shows an installer message in a modal box and returns only when the user has closed it.
 */
#include "setup/ui/message_box_sink.h"

#include <QApplication>
#include <QMessageBox>

namespace setup::ui {

void MessageBoxSink::showMessage(std::string_view text)
{
    // An open modal dialog comes first as owner, so that the box appears above it; with no active
    // window at all the box has no owner.
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr) owner = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(kSetupCaption.data(), kSetupCaption.size()),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QMessageBox::Ok, owner);
    box.setObjectName("SetupMessage");
    box.exec();
}

} // namespace setup::ui
