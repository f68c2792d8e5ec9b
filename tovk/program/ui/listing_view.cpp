/*
 * Mirrors the program model in a list widget, one row per line. The model's notifications insert,
 * delete or rewrite rows, while selection and focus line pass in both directions; syncing_ is set
 * during a transfer so that the signals it causes are not taken for user input. Breakpoints and
 * the running line are not stored in the rows: the delegate asks for them when it paints.
 */
#include "tovk/program/ui/listing_view.h"

#include "tovk/program/program_line.h"
#include "tovk/program/program_model.h"
#include "tovk/program/ui/byte_text.h"
#include "tovk/program/ui/listing_marks.h"
#include "tovk/resources/dialog_ids.h"
#include "tovk/resources/fonts.h"

namespace tovk {

ListingView::ListingView(ProgramModel& model, QWidget* parent) : QListWidget(parent), model_(model)
{
    setObjectName(resources::controlName(resources::EditorControl::kListing));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFont(resources::programLineFont());
    setUniformItemSizes(true);
    installMarks();
    linesReset();
    model_.addObserver(this);
    connect(this, &QListWidget::itemSelectionChanged, this, &ListingView::takeSelectionFromView);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!syncing_) model_.setFocusLine(row);
    });
}

ListingView::~ListingView()
{
    model_.removeObserver(this);
}

QString ListingView::displayText(std::string_view line)
{
    return qtText(indentedLineText(line));
}

void ListingView::linesReset()
{
    syncing_ = true;
    clear();
    for (const ProgramLine& line : model_.lines()) addItem(displayText(line));
    syncing_ = false;
    showModelSelection();
}

void ListingView::linesInserted(int first, int count)
{
    syncing_ = true;
    for (int i = 0; i < count; ++i) insertItem(first + i, displayText(model_.lines()[first + i]));
    syncing_ = false;
}

void ListingView::linesRemoved(int first, int count)
{
    syncing_ = true;
    // The rows below move up after each removal, so the same index is taken again; takeItem hands
    // the item to the caller, who must delete it.
    for (int i = 0; i < count; ++i) delete takeItem(first);
    syncing_ = false;
}

void ListingView::lineChanged(int index)
{
    if (QListWidgetItem* row = item(index)) row->setText(displayText(model_.lines()[index]));
}

void ListingView::selectionChanged()
{
    showModelSelection();
}

void ListingView::takeSelectionFromView()
{
    if (syncing_) return;
    syncing_ = true;
    for (int i = 0; i < count(); ++i) model_.setSelected(i, item(i)->isSelected());
    syncing_ = false;
}

void ListingView::showModelSelection()
{
    if (syncing_) return;
    syncing_ = true;
    QItemSelection selection;
    for (int i : model_.selectedLines()) selection.select(model()->index(i, 0), model()->index(i, 0));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    const int focus = model_.focusLine();
    // NoUpdate moves the current row without touching the selection set just before.
    selectionModel()->setCurrentIndex(focus >= 0 ? model()->index(focus, 0) : QModelIndex(),
                                      QItemSelectionModel::NoUpdate);
    if (focus >= 0) scrollToItem(item(focus));
    syncing_ = false;
}

void ListingView::installMarks()
{
    ListingMarks::Marks marks;
    marks.isBreakpoint = [this](int row) { return model_.breakpoints().count(row) != 0; };
    marks.runningLine = [this] { return runningLine_; };
    setItemDelegate(new ListingMarks(std::move(marks), this));
}

void ListingView::setRunningLine(int line)
{
    // A line outside the rows counts as none: with 5 rows, 5 becomes -1.
    runningLine_ = line >= 0 && line < count() ? line : -1;
    if (runningLine_ >= 0) scrollToItem(item(runningLine_));
    viewport()->update();
}

void ListingView::breakpointsChanged()
{
    viewport()->update();
}

} // namespace tovk
