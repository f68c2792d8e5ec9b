/*
 * Drives a window that shows a recorded run as a listing beside its time lanes. refresh(), called
 * by the constructor, on showing and by a timer while visible, compares run number and revision
 * with those last seen and either rebuilds the listing or takes up what was added. The cursor of
 * the lanes leads through showMoment() to the highlighted row and the value text; a selected row
 * leads the other way, through markSelectedLine(), to the marks in the lanes. Listing rows and
 * program line numbers are the same index throughout. The visible stretch of time belongs to the
 * lanes' span, which the scroll bar mirrors.
 */
#include "tovk/interpreter/ui/timeline_window.h"

#include "codepage/codepage.h"
#include "tovk/device/message_box.h"
#include "tovk/dialogs/dialog_layer.h"
#include "tovk/interpreter/timeline_csv.h"
#include "tovk/interpreter/ui/timeline_lanes.h"
#include "tovk/program/keyword_match.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace tovk {

namespace {

using Kind = TimelineEvent::Kind;

const QColor kHighlight(255, 225, 140);

QString qt(std::string_view bytes)
{
    return QString::fromStdString(kubel::codepage::windows1252ToUtf8(bytes));
}

// Three decimals keep whole milliseconds visible, with a decimal comma: 1234 becomes "1,234 s".
QString seconds(double ms)
{
    return QString::number(ms / 1000.0, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" s");
}

// A value, or a dash for one the program had not read yet.
QString known(int value, const std::function<QString(int)>& text)
{
    // 0 is a genuine reading and goes through `text`, which negative values never reach.
    return value < 0 ? QStringLiteral("–") : text(value);
}

QString letters(int value)
{
    return QString::fromStdString(patternLetters(value));
}

// The listing as the editor shows it: number, then the line with each
// level of indentation as three blanks.
QString listingText(int index, const ProgramLine& line)
{
    const std::string_view text = behindIndentation(line);
    const auto tabs = std::count(line.begin(), line.begin() + static_cast<long>(line.size() - text.size()), '\t');
    // Indentation and text go in through one arg() call, so that a "%3" within the program text is
    // not taken for a placeholder.
    return QStringLiteral("%1  %2%3")
        .arg(index, 5)
        .arg(QString(static_cast<int>(tabs) * 3, QLatin1Char(' ')), qt(text));
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// The wait that was running at `ms` within the line running then.
const TimelineEvent* waitAt(const RunTimeline& timeline, double ms)
{
    // The binary search relies on the events being ordered by their start. It finds the first
    // event after `ms`, so the walk back begins with the latest one that had started by then.
    const auto& events = timeline.events();
    auto it =
        std::upper_bound(events.begin(), events.end(), ms, [](double t, const TimelineEvent& e) { return t < e.ms; });
    // Readings are stepped over; a line start met first means that this line had not begun a wait
    // yet. With a line at 1000 and its wait from 1200 to 1700, 1500 finds the wait, while 1100 and
    // 1800 give null. An open wait lasts to the present end of the timeline.
    while (it != events.begin()) {
        const TimelineEvent& e = *--it;
        if (e.kind == Kind::Line) return nullptr;
        if (e.kind == Kind::Wait) return ms <= (e.open ? timeline.lengthMs() : e.endMs) ? &e : nullptr;
    }
    return nullptr;
}

} // namespace

RunTimelineWindow::RunTimelineWindow(const RunTimeline& timeline, MessageBoxes& messages, QWidget* parent)
    : QWidget(parent, Qt::Window), timeline_(timeline), messages_(messages)
{
    setObjectName(QStringLiteral("Ablauf"));
    setWindowTitle(QStringLiteral("Ablauf"));
    // Left open, this window does not keep the application running once the other windows are
    // closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    listing_ = new QListWidget(this);
    listing_->setObjectName(QStringLiteral("ablaufListing"));
    listing_->setAccessibleName(QStringLiteral("Programmzeilen des Laufs"));
    listing_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    listing_->setMinimumWidth(240);
    lanes_ = new TimelineLanes(this);
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    scroll_->setObjectName(QStringLiteral("ablaufScroll"));
    scroll_->setAccessibleName(QStringLiteral("Zeitachse verschieben"));

    auto* right = new QWidget(this);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->addWidget(lanes_);
    rightColumn->addWidget(scroll_);
    rightColumn->addStretch();
    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(this);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->addWidget(listing_, 1);
    marks_ = new QLabel(this);
    marks_->setObjectName(QStringLiteral("ablaufMarken"));
    leftColumn->addWidget(marks_);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 1);

    values_ = new QLabel(this);
    values_->setObjectName(QStringLiteral("ablaufWerte"));
    values_->setAccessibleName(QStringLiteral("Werte an der Zeitmarke"));
    values_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    values_->setFocusPolicy(Qt::TabFocus);
    values_->setText(QStringLiteral("Zeitmarke: mit der Maus über die Spuren fahren oder die Pfeiltasten benutzen."));
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("ablaufHinweis"));
    note_->hide();

    auto* column = new QVBoxLayout(this);
    column->addLayout(buildButtons());
    column->addWidget(split, 1);
    column->addWidget(values_);
    column->addWidget(note_);

    // Connected before the first refresh() below, so that whatever the lanes signal during it
    // already reaches the window.
    connect(lanes_, &TimelineLanes::cursorMoved, this, &RunTimelineWindow::showMoment);
    connect(lanes_, &TimelineLanes::spanChanged, this, &RunTimelineWindow::updateScrollBar);
    connect(listing_, &QListWidget::currentRowChanged, this, &RunTimelineWindow::markSelectedLine);
    // Only a move by the user may change the span. updateScrollBar() sets whole milliseconds, and
    // without the `scrolling_` test its own changes would come back here and cut the fraction off
    // the span's start.
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        if (scrolling_) return;
        lanes_->span().moveTo(value);
        lanes_->update();
    });
    refreshTimer_.setInterval(kRefreshMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &RunTimelineWindow::refresh);

    resize(980, 560);
    keepInsideScreen(*this); // classroom screens of 1024 × 768 and smaller
    refresh();
}

// Needs `lanes_` to exist, as the buttons are connected to it. The returned row has no parent
// until the constructor adds it to its column, which then owns it.
QLayout* RunTimelineWindow::buildButtons()
{
    auto* row = new QHBoxLayout;
    auto* all = button(QStringLiteral("&Alles zeigen"), "ablaufAlles", this);
    auto* in = button(QStringLiteral("Ver&größern"), "ablaufGroesser", this);
    auto* out = button(QStringLiteral("Ver&kleinern"), "ablaufKleiner", this);
    auto* save = button(QStringLiteral("Als CSV &speichern ..."), "ablaufSpeichern", this);
    auto* close = button(QStringLiteral("Schl&ießen"), "ablaufSchliessen", this);
    connect(all, &QPushButton::clicked, lanes_, &TimelineLanes::showAll);
    connect(in, &QPushButton::clicked, lanes_, [this] { lanes_->zoomBy(0.5); });
    connect(out, &QPushButton::clicked, lanes_, [this] { lanes_->zoomBy(2.0); });
    connect(save, &QPushButton::clicked, this, &RunTimelineWindow::save);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    for (QPushButton* b : {all, in, out}) row->addWidget(b);
    row->addStretch();
    row->addWidget(save);
    row->addWidget(close);
    return row;
}

void RunTimelineWindow::showEvent(QShowEvent* event)
{
    // The lanes take the keys at once: the arrows move the Zeitmarke.
    if (!focusWidget()) lanes_->setFocus(Qt::OtherFocusReason);
    // The timer stands still while the window is hidden, and its first tick comes only after
    // kRefreshMs; this catches up at once.
    refresh();
    refreshTimer_.start();
    QWidget::showEvent(event);
}

void RunTimelineWindow::hideEvent(QHideEvent* event)
{
    refreshTimer_.stop();
    QWidget::hideEvent(event);
}

// Cheap to call at every tick: once a run has ended and its revision has been seen, only the note
// is set again.
void RunTimelineWindow::refresh()
{
    if (timeline_.runNumber() != seenRun_) {
        seenRun_ = timeline_.runNumber();
        seenRevision_ = timeline_.revision();
        rebuildListing();
        lanes_->setTimeline(&timeline_);
        // Forgets the row of the earlier listing. Otherwise the same row number in the new run
        // would count as highlighted already, and its fresh item would stay uncoloured.
        highlight(-1);
    } else if (timeline_.revision() != seenRevision_ || (timeline_.started() && !timeline_.ended())) {
        // Also reached without a new revision while the run is going on, since time passes without
        // events and an open wait grows.
        seenRevision_ = timeline_.revision();
        lanes_->refresh();
        // A cursor at rest can still get new values, for instance the length of an open wait, so
        // its text is built again.
        if (lanes_->cursorMs()) showMoment(*lanes_->cursorMs());
        markSelectedLine();
    }
    const std::string note = droppedEventsNote(timeline_);
    note_->setText(QString::fromStdString(note));
    note_->setVisible(!note.empty());
}

// Adds the lines in order without leaving any out, because highlight() and markSelectedLine() use
// the row as the line number.
void RunTimelineWindow::rebuildListing()
{
    listing_->clear();
    const auto& lines = timeline_.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) listing_->addItem(listingText(static_cast<int>(i), lines[i]));
    marks_->clear();
}

void RunTimelineWindow::showMoment(double ms)
{
    // The moment is looked up in whole milliseconds. The clamp comes before the cast, as a
    // negative double has no defined value as an unsigned integer.
    const TimelineMoment m = momentAt(timeline_, static_cast<std::uint32_t>(std::max(0.0, ms)));
    highlight(m.line);
    QString text = QStringLiteral("Zeitmarke: %1").arg(seconds(ms));
    if (m.line >= 0) text += QStringLiteral(" · Zeile %1: %2").arg(m.line).arg(qt(timeline_.lineText(m.line)));
    // `value` is the commanded time, length() the actual one. An open wait has no end yet: begun
    // at 2000 in a timeline now 2750 long, it reads "bisher 0,750 s".
    if (const TimelineEvent* wait = waitAt(timeline_, ms)) {
        const QString actual =
            wait->open ? QStringLiteral("bisher ") + seconds(timeline_.lengthMs() - wait->ms) : seconds(wait->length());
        text += QStringLiteral(" · Warte: befohlen %1, gewartet %2").arg(seconds(wait->value), actual);
    }
    const auto number = [](int v) { return QString::number(v); };
    text += QStringLiteral("\nAusgänge %1 · Eingänge %2 · StartTaster %3 · A %4 · B %5 · C %6 · D %7")
                .arg(known(m.outputs, letters), known(m.inputs, letters),
                     known(m.startButton, [](int v) { return v == 1 ? QStringLiteral("I") : QStringLiteral("O"); }),
                     known(m.analog[0], number), known(m.analog[1], number), known(m.analog[2], number),
                     known(m.analog[3], number));
    values_->setText(text);
}

void RunTimelineWindow::highlight(int line)
{
    // More than a shortcut: the timer calls in here for a resting cursor, and scrolling to the
    // item each time would pull the listing away from where the user has scrolled it.
    if (line == highlighted_) return;
    if (QListWidgetItem* old = listing_->item(highlighted_)) old->setBackground(QBrush());
    highlighted_ = line;
    if (QListWidgetItem* item = listing_->item(line)) {
        item->setBackground(kHighlight);
        listing_->scrollToItem(item);
    }
}

void RunTimelineWindow::markSelectedLine()
{
    // Without a selection the row is -1, which is also the value that marks nothing in the lanes.
    const int line = listing_->currentRow();
    lanes_->setMarkedLine(line);
    if (line < 0) {
        marks_->clear();
        return;
    }
    const auto count = lanes_->markedMoments().size();
    marks_->setText(count == 0 ? QStringLiteral("Zeile %1 lief nicht.").arg(line)
                               : QStringLiteral("Zeile %1 lief %2-mal.").arg(line).arg(count));
}

// The bar counts in milliseconds, its value being the left edge of the view. An extent of 60000
// with a view of 10000 gives a range of 0 to 50000, pages of 10000 and single steps of 500. The
// steps stay at least 1 when the view is very short.
void RunTimelineWindow::updateScrollBar()
{
    const TimelineSpan& span = lanes_->span();
    const double extent = std::max(span.total(), TimelineSpan::kFirstMs);
    // setRange() and setValue() both can emit valueChanged, so the flag has to cover the whole
    // block.
    scrolling_ = true;
    scroll_->setRange(0, static_cast<int>(std::max(0.0, extent - span.length())));
    scroll_->setPageStep(std::max(1, static_cast<int>(span.length())));
    scroll_->setSingleStep(std::max(1, static_cast<int>(span.length() / 20)));
    scroll_->setValue(static_cast<int>(span.start()));
    scrolling_ = false;
}

QString RunTimelineWindow::valuesText() const
{
    return values_->text();
}

// `askFileName`, when set, replaces the dialog altogether. Cancelling ends quietly either way;
// only a failed write brings a message.
void RunTimelineWindow::save()
{
    std::optional<std::filesystem::path> file;
    if (askFileName) {
        file = askFileName();
    } else {
        const QString name =
            QFileDialog::getSaveFileName(this, QStringLiteral("Ablauf speichern"), QStringLiteral("Ablauf.csv"),
                                         QStringLiteral("CSV-Dateien (*.csv)"));
        if (!name.isEmpty()) file = std::filesystem::path(name.toStdString());
    }
    if (!file) return;
    if (!saveTimelineCsv(timeline_, *file))
        messages_.show(kTovikCaption, "Die Datei " + file->string() + " kann nicht geschrieben werden.",
                       MessageIcon::Stop, MessageButtons::Ok);
}

} // namespace tovk
