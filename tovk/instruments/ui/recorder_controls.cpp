/*
 * Builds the group boxes for the measuring time and the run state and hands them back as plain
 * structs of pointers, while Qt's parent chain owns the widgets. The callers connect the signals
 * themselves. The helpers at the end turn a remembered index or a chosen text into a value the
 * sweep can use.
 */
#include "tovk/instruments/ui/recorder_controls.h"

#include "tovk/instruments/plot_geometry.h"
#include "tovk/resources/dialog_ids.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tovk {

using resources::InstrumentControl;

namespace {
QRadioButton* runButton(const QString& text, InstrumentControl id, QGroupBox* group)
{
    auto* button = new QRadioButton(text, group);
    button->setObjectName(resources::controlName(id));
    return button;
}

// All four run buttons share one parent, so without separate button groups ticking Einfachlauf
// would untick Start. Each pair gets its own group.
void makeExclusive(QWidget* dialog, QRadioButton* first, QRadioButton* second)
{
    auto* buttons = new QButtonGroup(dialog);
    buttons->addButton(first);
    buttons->addButton(second);
}
} // namespace

MeasuringTimeControls makeMeasuringTimeControls(QWidget* dialog)
{
    MeasuringTimeControls controls;
    controls.group = new QGroupBox(QStringLiteral(" Meßdauer:"), dialog);
    auto* column = new QVBoxLayout(controls.group);
    controls.times = new QComboBox(controls.group);
    controls.times->setObjectName(resources::controlName(InstrumentControl::kMeasuringTime));
    // The remembered index is the position in this list, so reordering the texts changes which
    // time an index selects.
    for (const std::string& text : measuringTimeTexts()) controls.times->addItem(QString::fromStdString(text));
    controls.times->setMaxVisibleItems(11);
    column->addWidget(controls.times);
    return controls;
}

RunControls makeRunControls(QWidget* dialog)
{
    RunControls controls;
    controls.group = new QGroupBox(QStringLiteral(" Messung"), dialog);
    auto* grid = new QGridLayout(controls.group);
    controls.start = runButton(QStringLiteral("St&art"), InstrumentControl::kStart, controls.group);
    controls.stop = runButton(QStringLiteral("&Stop"), InstrumentControl::kStop, controls.group);
    controls.singleRun = runButton(QStringLiteral("&Einfachlauf"), InstrumentControl::kSingleRun, controls.group);
    controls.continuousRun = runButton(QStringLiteral("&Dauerlauf"), InstrumentControl::kContinuousRun, controls.group);
    makeExclusive(dialog, controls.start, controls.stop);
    makeExclusive(dialog, controls.singleRun, controls.continuousRun);
    grid->addWidget(controls.start, 0, 0);
    grid->addWidget(controls.stop, 1, 0);
    grid->addWidget(controls.singleRun, 0, 1);
    grid->addWidget(controls.continuousRun, 1, 1);
    return controls;
}

// Ticking one button unticks its partner through the button group. setChecked() emits no clicked
// signal, so restoring Start does not begin a sweep; the caller has to do that.
void RunControls::restore(bool started, bool continuous) const
{
    (started ? start : stop)->setChecked(true);
    (continuous ? continuousRun : singleRun)->setChecked(true);
}

// Both ends are checked: -1 and an index equal to the number of texts give the default, 0 and the
// last index pass unchanged.
int validMeasuringTimeIndex(int index)
{
    const int count = static_cast<int>(measuringTimeTexts().size());
    return index >= 0 && index < count ? index : kDefaultMeasuringTimeIndex;
}

std::optional<std::uint32_t> measuringTimeMsOf(const QString& text)
{
    // "10 Sekunden" gives 10 * 1000 = 10000. The cast comes before the multiplication, so the
    // result is a whole number of seconds.
    if (auto seconds = leadingNumber(text.toStdString())) return static_cast<std::uint32_t>(*seconds) * 1000u;
    return std::nullopt;
}

} // namespace tovk
