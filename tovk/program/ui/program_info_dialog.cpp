/*
 * The constructor fills the fields from a private copy of the document's info, and only the OK
 * branch of onCommand() reads them back and hands the copy to the document, so Cancel and a right
 * click leave the document as it was. Fields are not kept as members but looked up again by their
 * InfoControl id, so each must carry the name of the id it is later read by. Text passes between
 * QString and the program's byte strings in both directions, and the length limits are applied
 * again to the bytes.
 */
#include "tovk/program/ui/program_info_dialog.h"

#include "tovk/program/ui/byte_text.h"
#include "tovk/program/ui/dialog_rules.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace tovk {

using resources::controlName;
using resources::InfoControl;

namespace {

constexpr int kHelpTopic = 524;

// A field's text as bytes, cut to the field's limit.
std::string limited(const QString& text, std::size_t limit)
{
    // The limit counts bytes, so the cut comes after the conversion. For the description this is
    // the only limit, since QPlainTextEdit has no maximum length.
    std::string bytes = byteText(text);
    if (bytes.size() > limit) bytes.resize(limit);
    return bytes;
}

} // namespace

ProgramInfoDialog::ProgramInfoDialog(ProgramDocument& document, std::function<void(int topic)> showHelp,
                                     QWidget* parent)
    : CommandDialog(parent), document_(document), copy_(document.info()), showHelp_(std::move(showHelp))
{
    setObjectName(resources::templateName(resources::DialogTemplate::ProgramInfo));
    setWindowTitle(QStringLiteral("Programm Info"));
    auto* grid = new QGridLayout;
    addField(InfoControl::kName, kMaxInfoFieldLength)->setText(qtText(copy_.name));
    addField(InfoControl::kDate, kMaxInfoFieldLength)->setText(qtText(copy_.date));
    addField(InfoControl::kType, kMaxInfoFieldLength)->setText(qtText(copy_.type));
    auto* description = new QPlainTextEdit(this);
    description->setObjectName(controlName(InfoControl::kDescription));
    description->setPlainText(qtText(copy_.description));
    // Without this, Tab would type a tab into the description and keyboard users could not move on
    // to the command time.
    description->setTabChangesFocus(true);
    auto* time = new QLineEdit(this);
    time->setObjectName(controlName(InfoControl::kCommandTime));
    time->setMaxLength(19);
    // The time is held in milliseconds and shown in seconds: 250 appears as 0.25. Dividing by
    // 1000.0 rather than 1000 keeps the fraction.
    time->setText(QString::fromStdString(shortestDecimal(copy_.commandTime / 1000.0)));

    auto* layout = new QVBoxLayout(this);
    const QString labels[3] = {QStringLiteral("Name:"), QStringLiteral("Datum:"), QStringLiteral("Typ:")};
    const InfoControl fields[3] = {InfoControl::kName, InfoControl::kDate, InfoControl::kType};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(labels[i], this);
        // Finds the fields made by addField() above, so those calls must come before this loop.
        auto* field = control<QLineEdit>(fields[i]);
        label->setBuddy(field);
        grid->addWidget(label, i, 0);
        grid->addWidget(field, i, 1);
    }
    layout->addLayout(grid);
    auto* descriptionLabel = new QLabel(QStringLiteral("Beschreibung:"), this);
    descriptionLabel->setBuddy(description);
    layout->addWidget(descriptionLabel);
    layout->addWidget(description);
    auto* timeRow = new QHBoxLayout;
    auto* timeLabel = new QLabel(QStringLiteral("Befehlszeit:"), this);
    timeLabel->setBuddy(time);
    time->setAccessibleName(QStringLiteral("Befehlszeit in Sekunden"));
    timeRow->addWidget(timeLabel);
    timeRow->addWidget(time);
    timeRow->addWidget(new QLabel(QStringLiteral("Sekunden"), this));
    timeRow->addStretch();
    layout->addLayout(timeRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int id : {kIdOk, kIdHelp, kIdCancel}) {
        QPushButton* button = makeStandardButton(id, this);
        bindCommand(button, id);
        // Push buttons in a QDialog start out auto-default, which lets a focused button take over
        // the default role from OK.
        button->setAutoDefault(false);
        // Enter in a field is OK, as in every dialog.
        button->setDefault(id == kIdOk);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    resize(460, 380);

    installEventFilter(this);
    // A mouse press goes to the widget under the pointer, so the filter has to sit on each child
    // too. This must stay after the last widget is created; the search is recursive and also
    // reaches the inner viewport of the description.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

QLineEdit* ProgramInfoDialog::addField(InfoControl id, std::size_t limit)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(controlName(id));
    field->setMaxLength(static_cast<int>(limit));
    return field;
}

void ProgramInfoDialog::onCommand(int id)
{
    if (id == kIdHelp) {
        if (showHelp_) showHelp_(kHelpTopic);
        return;
    }
    if (id == kIdCancel) {
        done(kIdCancel);
        return;
    }
    if (id != kIdOk) return;
    copy_.name = limited(control<QLineEdit>(InfoControl::kName)->text(), kMaxInfoFieldLength);
    copy_.date = limited(control<QLineEdit>(InfoControl::kDate)->text(), kMaxInfoFieldLength);
    copy_.type = limited(control<QLineEdit>(InfoControl::kType)->text(), kMaxInfoFieldLength);
    QString description = control<QPlainTextEdit>(InfoControl::kDescription)->toPlainText();
    // toPlainText() separates lines with a bare newline. The longer line ends are put in before
    // the cut, so they count towards the limit.
    description.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    copy_.description = limited(description, kMaxDescriptionLength);
    // Text that is no number gives 0 and too long a time gives 65535, so OK is not refused because
    // of this field.
    copy_.commandTime = commandTimeFromText(byteText(control<QLineEdit>(InfoControl::kCommandTime)->text()));
    document_.setInfo(copy_);
    document_.setModified(true);
    done(kIdOk);
}

bool ProgramInfoDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        onCommand(kIdCancel);
        return true;
    }
    return CommandDialog::eventFilter(watched, event);
}

} // namespace tovk
