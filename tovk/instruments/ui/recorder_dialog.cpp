/*
 * Arranges a recorder's dialog, stamps samples with its clock and decides when the added widgets
 * are destroyed. arrange has to run before addBelow and addBeside, because it creates the layouts
 * they append to. Both also note the widget in belowWidgets_, which the destructor works through.
 */
#include "tovk/instruments/ui/recorder_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovk {

RecorderDialog::RecorderDialog(InstrumentContext& ctx, QWidget* parent, resources::DialogTemplate dialogTemplate,
                               const QString& caption, int helpTopic)
    : InstrumentDialog(ctx, parent, dialogTemplate, caption, helpTopic), recorderClock_(ctx.clock)
{}

Sample RecorderDialog::timedSample() const
{
    Sample sample;
    sample.ms = recorderClock_.elapsed();
    return sample;
}

void RecorderDialog::arrange(QWidget* picture, Qt::Alignment pictureAlignment, std::initializer_list<QWidget*> controls,
                             QPushButton* ok)
{
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(makeHelpButton());

    auto* side = new QVBoxLayout;
    for (QWidget* control : controls) side->addWidget(control);
    side->addStretch();
    side->addWidget(makeExportButton([this] { return exportData(); }));
    side->addLayout(buttons);

    beside_ = new QHBoxLayout(this);
    below_ = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    row->addWidget(picture, 0, pictureAlignment);
    row->addLayout(side);
    below_->addLayout(row);
    beside_->addLayout(below_);
    // The dialog keeps to its size hint, so it grows and shrinks by itself when an added widget is
    // shown or hidden.
    beside_->setSizeConstraint(QLayout::SetFixedSize);
}

void RecorderDialog::addBelow(QWidget* widget)
{
    below_->addWidget(widget);
    belowWidgets_.emplace_back(widget);
}

void RecorderDialog::addBeside(QWidget* widget)
{
    beside_->addWidget(widget);
    belowWidgets_.emplace_back(widget);
}

RecorderDialog::~RecorderDialog()
{
    // Left to QWidget, the children would be deleted after recording_ is gone, though they still
    // refer to it. A widget deleted earlier has a null QPointer, and deleting null does nothing.
    for (const QPointer<QWidget>& widget : belowWidgets_) delete widget.data();
}

} // namespace tovk
