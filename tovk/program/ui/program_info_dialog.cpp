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

namespace {

constexpr int kHelpTopic = 524;

// A field's text as bytes, cut to the field's limit.
std::string limited(const QString& text, std::size_t limit)
{
    std::string bytes = byteText(text);
    if (bytes.size() > limit)
        bytes.resize(limit);
    return bytes;
}

} // namespace

ProgramInfoDialog::ProgramInfoDialog(ProgramDocument& document, std::function<void(int topic)> showHelp,
                                     QWidget* parent)
    : CommandDialog(parent), document_(document), copy_(document.info()), showHelp_(std::move(showHelp))
{
    setObjectName(QStringLiteral("INFOTREE"));
    setWindowTitle(QStringLiteral("Programm Info"));
    auto* grid = new QGridLayout;
    addField(101, kMaxInfoFieldLength)->setText(qtText(copy_.name));
    addField(102, kMaxInfoFieldLength)->setText(qtText(copy_.date));
    addField(103, kMaxInfoFieldLength)->setText(qtText(copy_.type));
    auto* description = new QPlainTextEdit(this);
    description->setObjectName(QStringLiteral("104"));
    description->setPlainText(qtText(copy_.description));
    description->setTabChangesFocus(true);
    auto* time = new QLineEdit(this);
    time->setObjectName(QStringLiteral("105"));
    time->setMaxLength(19);
    time->setText(QString::fromStdString(shortestDecimal(copy_.commandTime / 1000.0)));

    auto* layout = new QVBoxLayout(this);
    const QString labels[3] = {QStringLiteral("Name:"), QStringLiteral("Datum:"), QStringLiteral("Typ:")};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(labels[i], this);
        auto* field = control<QLineEdit>(101 + i);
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
        button->setAutoDefault(false);
        // Enter in a field is OK, as in every dialog.
        button->setDefault(id == kIdOk);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    resize(460, 380);

    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

QLineEdit* ProgramInfoDialog::addField(int id, std::size_t limit)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::number(id));
    field->setMaxLength(static_cast<int>(limit));
    return field;
}

void ProgramInfoDialog::onCommand(int id)
{
    if (id == kIdHelp) {
        if (showHelp_)
            showHelp_(kHelpTopic);
        return;
    }
    if (id == kIdCancel) {
        done(kIdCancel);
        return;
    }
    if (id != kIdOk)
        return;
    copy_.name = limited(control<QLineEdit>(101)->text(), kMaxInfoFieldLength);
    copy_.date = limited(control<QLineEdit>(102)->text(), kMaxInfoFieldLength);
    copy_.type = limited(control<QLineEdit>(103)->text(), kMaxInfoFieldLength);
    QString description = control<QPlainTextEdit>(104)->toPlainText();
    description.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    copy_.description = limited(description, kMaxDescriptionLength);
    copy_.commandTime = commandTimeFromText(byteText(control<QLineEdit>(105)->text()));
    document_.setInfo(copy_);
    document_.setModified(true);
    done(kIdOk);
}

bool ProgramInfoDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        onCommand(kIdCancel);
        return true;
    }
    return CommandDialog::eventFilter(watched, event);
}

} // namespace tovk
