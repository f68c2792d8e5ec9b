/*
 * Lets the user browse folders and pick a program file, using the current folder of the process as
 * the place being shown. Clicks and arrow keys only write into the name field; OK then reads that
 * field, so typed text and list entries take the same path through takeField(). A field with a
 * wildcard refills the list and keeps the dialog open, while a plain name is checked, given its
 * extension and stored as the chosen path. Because browsing moves the whole process, Cancel has to
 * restore the folder noted at construction.
 */
#include "tovk/files/ui/file_selector.h"

#include "codepage/codepage.h"
#include "tovk/resources/dialog_ids.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tovk {

namespace {

// Set only on folder and drive entries. It holds the bare name or path without the brackets, so a
// file whose name has brackets is not taken for a folder.
constexpr int kDirectoryRole = Qt::UserRole + 1;

bool endsWithSeparator(const QString& text)
{
    return text.endsWith(QLatin1Char('/')) || text.endsWith(QLatin1Char('\\')) || text.endsWith(QLatin1Char(':'));
}

} // namespace

bool FileSelector::matchesMask(const QString& name, const QString& mask)
{
    // The converted wildcard is anchored at both ends, so the mask has to cover the whole name:
    // "*.TVK" takes "lauf.tvk" but not "lauf.tvk.txt".
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

QString upperFileName(const QString& name)
{
    // Qt's own toUpper() would turn ß into SS; the code page's rule keeps the name's length and
    // its ß.
    return QString::fromStdString(kubel::codepage::windows1252UpperUtf8(name.toStdString()));
}

QChar forbiddenFileNameCharacter(const QString& name)
{
    // What FAT and NTFS sticks cannot hold, so that a program saved here
    // can be carried to any school machine. Folder separators and the mask
    // characters are handled before.
    static const QString forbidden = QStringLiteral("\"<>|:");
    // Control characters are tested by number, since they are not in the list. The first hit is
    // returned so that the hint can name it.
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c)) return c;
    return {};
}

QString programFileName(const QString& typed, const QString& directory)
{
    QString base = typed;
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "a.b.txt" becomes "a.b.TVK" before the capitals. A name
    // without a dot is kept whole.
    if (dot >= 0) base.truncate(dot);
    const QString wanted = base + QStringLiteral(".TVK");
    // Folders on this system tell letter case apart; a file the listing
    // showed in small letters is the one meant.
    const QStringList present = QDir(directory).entryList(QDir::Files);
    for (const QString& name : present)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0) return name;
    // Only a new file gets capitals. "LAUF.TXT" gives "lauf.tvk" when that file is present, and
    // "LAUF.TVK" when it is not.
    return upperFileName(wanted);
}

// The start folder is noted before browsing can change it, since Cancel returns there.
FileSelector::FileSelector(const QString& title, const FileSelectorMemory& memory, QWidget* parent)
    : CommandDialog(parent), startDirectory_(QDir::currentPath()), path_(new QLabel(this)), name_(new QLineEdit(this)),
      list_(new QListWidget(this))
{
    setObjectName(resources::templateName(resources::DialogTemplate::FileSelection));
    setWindowTitle(QStringLiteral("DATEIAUSWAHL"));
    auto* titleText = new QLabel(title, this);
    titleText->setObjectName(resources::controlName(resources::FileSelectionControl::kTitle));
    path_->setObjectName(resources::controlName(resources::FileSelectionControl::kPath));
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    name_->setObjectName(resources::controlName(resources::FileSelectionControl::kName));
    name_->setMaxLength(80);
    list_->setObjectName(resources::controlName(resources::FileSelectionControl::kList));
    list_->setMinimumSize(260, 220);

    auto* column = new QVBoxLayout(this);
    column->addWidget(titleText);
    column->addWidget(name_);
    column->addWidget(new QLabel(QStringLiteral(" Pfad:"), this));
    column->addWidget(path_);
    column->addWidget(new QLabel(QStringLiteral(" Auswahl:"), this));
    column->addWidget(list_);
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("hint"));
    hint_->setWordWrap(true);
    hint_->hide();
    column->addWidget(hint_);
    ok_ = addOkCancelRow(column);

    name_->setAccessibleName(title);
    list_->setAccessibleName(QStringLiteral("Auswahl"));
    path_->setAccessibleName(QStringLiteral("Pfad"));
    // This also runs when the code sets the text, so a hint disappears as soon as the field gets
    // another content by whatever way.
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
        ok_->setEnabled(!text.isEmpty());
        hint_->hide();
    });
    connect(list_, &QListWidget::itemClicked, this, &FileSelector::entryClicked);
    // Moving through the list with the arrow keys takes the entry as a click
    // does, so that Enter then opens it; refilling the list does not.
    connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item) entryClicked(item);
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, &FileSelector::entryActivated);
    // The list is filled before the field gets its text, so the field ends up with the remembered
    // name or the mask.
    fill();
    name_->setText(memory.fileName.isEmpty() ? mask_ : memory.fileName);
    ok_->setEnabled(!name_->text().isEmpty());
}

void FileSelector::fill()
{
    const QDir here = QDir::current();
    path_->setText(QDir::toNativeSeparators(here.absolutePath()));
    // Clearing and refilling can change the current item. Without the block that would reach
    // entryClicked() and overwrite the name field.
    const QSignalBlocker quiet(list_);
    list_->clear();
    const QFileInfoList files = here.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files)
        if (matchesMask(file.fileName(), mask_)) list_->addItem(file.fileName());
    // Without NoDotDot the parent folder stays in the list as "[..]", which is the way up. Hidden
    // files are listed above, but hidden folders are not asked for here.
    const QFileInfoList folders = here.entryInfoList(QDir::Dirs | QDir::NoDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& folder : folders) {
        auto* item = new QListWidgetItem(QStringLiteral("[%1]").arg(folder.fileName()), list_);
        item->setData(kDirectoryRole, folder.fileName());
    }
#ifdef Q_OS_WIN
    for (const QFileInfo& drive : QDir::drives()) {
        const QString letter = drive.absolutePath().left(1).toLower();
        auto* item = new QListWidgetItem(QStringLiteral("[-%1-]").arg(letter), list_);
        item->setData(kDirectoryRole, drive.absolutePath());
    }
#endif
}

void FileSelector::showHint(const QString& text)
{
    hint_->setText(text);
    hint_->show();
}

QString FileSelector::directoryOf(QListWidgetItem* item) const
{
    // A file entry has no data under this role, so it gives an empty string, as a null item does.
    // Callers take empty to mean "not a folder".
    return item ? item->data(kDirectoryRole).toString() : QString();
}

void FileSelector::entryClicked(QListWidgetItem* item)
{
    const QString directory = directoryOf(item);
    if (directory.isEmpty())
        name_->setText(item->text());
    else
        name_->setText(directory + QLatin1Char('/') + mask_);
}

void FileSelector::entryActivated(QListWidgetItem* item)
{
    // The name is copied out first because fill() deletes the item.
    const QString directory = directoryOf(item);
    if (directory.isEmpty()) {
        name_->setText(item->text());
        onCommand(kIdOk);
        return;
    }
    if (changeInto(directory)) {
        fill();
        name_->setText(mask_);
    }
}

bool FileSelector::changeInto(const QString& directory)
{
    if (directory.isEmpty()) return true;
    // An absolute path, such as a drive, passes through absoluteFilePath() unchanged; a name or
    // ".." is resolved against the current folder. False means the folder could not be entered and
    // the process stays where it was.
    return QDir::setCurrent(QDir::current().absoluteFilePath(directory));
}

// Returns true only when a file was chosen; on false the dialog stays open, either because the
// list was refilled or because the input was refused.
bool FileSelector::takeField()
{
    QString text = name_->text().trimmed();
    if (text.isEmpty()) return false;
    if (endsWithSeparator(text)) text += mask_;
    // Without a separator the cut is -1: the folder is empty and the name is the whole text.
    // Otherwise the folder keeps its separator.
    const int cut = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    const QString folder = cut >= 0 ? text.left(cut + 1) : QString();
    const QString name = text.mid(cut + 1);

    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        if (!changeInto(folder)) {
            QApplication::beep();
            return false;
        }
        // The mask changes only after the folder was entered, so a failed change leaves mask, list
        // and field as they were.
        mask_ = name;
        fill();
        name_->setText(mask_);
        return false;
    }
    // Tested before the folder changes, so a refused name does not move the process.
    if (const QChar bad = forbiddenFileNameCharacter(name); !bad.isNull()) {
        const QString shown = bad.unicode() < 0x20 || bad.unicode() == 0x7F ? QStringLiteral("Steuerzeichen")
                                                                            : QStringLiteral("„%1“").arg(bad);
        showHint(QStringLiteral("Das Zeichen %1 kann in keinem Dateinamen stehen.").arg(shown));
        QApplication::beep();
        return false;
    }
    const QDir target(QDir::current().absoluteFilePath(folder.isEmpty() ? QStringLiteral(".") : folder));
    if (!target.exists() || !QDir::setCurrent(target.absolutePath())) {
        QApplication::beep();
        return false;
    }
    // The look for an existing file needs the target folder, not the one the list last showed.
    const QString file = programFileName(name, target.absolutePath());
    chosen_ = std::filesystem::path(target.absoluteFilePath(file).toStdString());
    return true;
}

void FileSelector::onCommand(int id)
{
    if (id == kIdCancel) {
        QDir::setCurrent(startDirectory_);
        done(kIdCancel);
        return;
    }
    // Other ids are ignored. After OK the process stays in the folder of the chosen file.
    if (id == kIdOk && takeField()) done(kIdOk);
}

std::optional<std::filesystem::path> selectProgramFile(const QString& title, FileSelectorMemory& memory,
                                                       const DialogRunner& runner, QWidget* parent)
{
    FileSelector selector(title, memory, parent);
    // The memory is written only after OK, so a cancelled selection keeps the earlier choice.
    if (runner(selector) != kIdOk) return std::nullopt;
    const std::filesystem::path& path = selector.chosenPath();
    memory.directory = QString::fromStdString(path.parent_path().string());
    memory.fileName = QString::fromStdString(path.filename().string());
    return path;
}

} // namespace tovk
