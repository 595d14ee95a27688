/*
 * Builds a hidden box of option buttons for each frame in CircuitOptionTable, then shows the one
 * that belongs to the project's panel, beside that panel's title, page and picture. A toggled
 * button goes through optionToggled to typeChange_; choices_ takes the new option only when the
 * change was made, otherwise restoreOption puts the old button back. So choices_ holds what was
 * accepted and the buttons follow it. Saved options either run the change like a click or only
 * update choices_ and the buttons. The frame is picked during construction, so another panel needs
 * a new pane.
 */
#include "setup/ui/PanelOptionsPane.h"

#include "model/PanelMapping.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/Folders.h"

#include <QButtonGroup>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace bvst {

namespace {

QString panelTitle(const ProjectState &state)
{
    if (state.panelFamily == PanelFamily::Intelligent)
        return PanelMapping::displayName(state.panelPartNumber)
            + QStringLiteral(" Intelligent Fire Alarm Control Panel");
    return state.panelPartNumber + QStringLiteral(" Conventional Fire Alarm Control Panel");
}

// The description is the shipped HTML page of the panel; a panel without one shows none.
QString panelDescription(const QString &panelPartNumber)
{
    QFile file(Folders::resolveProgramPath(QStringLiteral("/text/%1.html").arg(panelPartNumber)));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

constexpr int OptionsPerLine = 3;

} // namespace

PanelOptionsPane::PanelOptionsPane(Project &project, QWidget *parent)
    : QWidget(parent), project_(project), typeChange_(project)
{
    setObjectName(QStringLiteral("frmPanelOptions"));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("lblPanel"));
    QFont bold = title_->font();
    bold.setPointSizeF(13.5);
    bold.setBold(true);
    title_->setFont(bold);
    title_->setWordWrap(true);
    description_ = new QTextBrowser(this);
    description_->setObjectName(QStringLiteral("rtxtPanel"));
    description_->setOpenLinks(false);
    description_->setFocusPolicy(Qt::NoFocus);
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("imgPanel"));
    picture_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto *top = new QHBoxLayout;
    top->addWidget(description_, 1);
    top->addWidget(picture_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addLayout(top, 1);
    for (const CircuitOptionFrame &frame : CircuitOptionTable::frames()) {
        QGroupBox *box = buildFrame(frame);
        frames_.push_back(box);
        layout->addWidget(box);
    }
    showPanel();
}

QGroupBox *PanelOptionsPane::buildFrame(const CircuitOptionFrame &frame)
{
    auto *box = new QGroupBox(frame.caption, this);
    box->setObjectName(QStringLiteral("fraCircuitOptions(%1)").arg(frame.frameIndex));
    box->setProperty("Tag", frame.tag);
    box->setVisible(false);
    // A circuit's options stand three to a line, in aligned columns beside the
    // circuit's label: all six of a 4460 circuit in one line would not fit
    // the pane of a 1024-pixel screen.
    auto *grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);
    // The next free grid row. With six options, circuit 1 fills rows 0 and 1, row 2 is the gap and
    // circuit 2 starts at row 3.
    int line = 0;
    for (int circuit = 1; circuit <= frame.rows; ++circuit) {
        if (circuit > 1)
            grid->setRowMinimumHeight(line++, 6); // a gap between circuits
        grid->addWidget(new QLabel(frame.rowLabel(circuit), box), line, 0, Qt::AlignTop);
        auto *group = new QButtonGroup(box);
        group->setObjectName(frame.rowName(circuit));
        int place = 0;
        for (int index : frame.indexes) {
            auto *button = new QRadioButton(CircuitOptionTable::kind(index)->caption, box);
            button->setObjectName(QStringLiteral("%1(%2)").arg(frame.rowName(circuit)).arg(index));
            // The option index doubles as the button's id, so idToggled reports it and
            // button(index) finds it again.
            group->addButton(button, index);
            grid->addWidget(button, line + place / OptionsPerLine, 1 + place % OptionsPerLine);
            ++place;
        }
        // Rounds up to whole rows: four options take (4 + 2) / 3 = 2.
        line += (place + OptionsPerLine - 1) / OptionsPerLine;
        // Each row starts on option 0, so a frame's indexes must contain 0. It is checked before
        // the signal is connected, so no type change runs here.
        group->button(0)->setChecked(true);
        // Compared by address, so the argument must be the table's own entry and not a copy. Rows
        // of the other frames are not kept, and rowButtons cannot find them.
        if (&frame == CircuitOptionTable::frameForPanel(project_.state().panelPartNumber))
            rows_.push_back({circuit, group});
        connect(group, &QButtonGroup::idToggled, this,
                [this, circuit](int index, bool checked) { optionToggled(circuit, index, checked); });
    }
    // The empty column after the options takes the spare width and keeps them together at the
    // left.
    grid->setColumnStretch(1 + OptionsPerLine, 1);
    return box;
}

void PanelOptionsPane::showPanel()
{
    const ProjectState &state = project_.state();
    title_->setText(panelTitle(state));
    description_->setHtml(panelDescription(state.panelPartNumber));
    picture_->setPixmap(
        QPixmap(Folders::resolveProgramPath(QStringLiteral("/Images/%1.gif").arg(state.panelPartNumber))));
    const CircuitOptionFrame *shown = CircuitOptionTable::frameForPanel(state.panelPartNumber);
    for (size_t i = 0; i < frames_.size(); ++i) {
        const CircuitOptionFrame &frame = CircuitOptionTable::frames()[i];
        frames_[i]->setVisible(shown == &frame);
        if (shown == &frame)
            frames_[i]->setTitle(CircuitOptionTable::captionForPanel(frame, state.panelPartNumber));
    }
    choices_.reset(state.panelPartNumber);
}

QButtonGroup *PanelOptionsPane::rowButtons(int circuit) const
{
    for (const Row &row : rows_) {
        if (row.circuit == circuit)
            return row.buttons;
    }
    return nullptr;
}

// One choice toggles two buttons, the one left and the one taken; only the checked one counts.
// Going from option 0 to 2 on circuit 1 calls change(1, 0, 2), and choices_ takes the 2 only on
// Changed.
void PanelOptionsPane::optionToggled(int circuit, int index, bool checked)
{
    if (!checked || restoring_ || !rowButtons(circuit))
        return;
    const int old = choices_.selected(circuit);
    if (old == index)
        return;
    if (typeChange_.change(circuit, old, index) == CircuitTypeChange::Outcome::Changed)
        choices_.setSelected(circuit, index);
    else
        restoreOption(circuit);
}

void PanelOptionsPane::restoreOption(int circuit, bool focus)
{
    QButtonGroup *group = rowButtons(circuit);
    QAbstractButton *button = group ? group->button(choices_.selected(circuit)) : nullptr;
    if (!button)
        return;
    // setChecked emits the toggle before it returns, so the flag is needed only around this call.
    restoring_ = true;
    button->setChecked(true);
    restoring_ = false;
    if (focus)
        button->setFocus();
}

// Checking the button emits the toggle and so runs the change; a button already checked emits
// nothing, and an unknown circuit or index is ignored.
void PanelOptionsPane::selectOption(int circuit, int index)
{
    QButtonGroup *group = rowButtons(circuit);
    if (QAbstractButton *button = group ? group->button(index) : nullptr)
        button->setChecked(true);
}

void PanelOptionsPane::applySavedOptions(const std::vector<SavedCircuitOption> &options)
{
    for (const SavedCircuitOption &option : options) {
        const CircuitOptionPlace place = CircuitOptionTable::place(option.objectName, option.index);
        // Options of another frame are passed over, since their circuit numbers could match rows
        // of this one.
        if (place.valid() && place.frame == choices_.frame())
            selectOption(place.circuit, place.index);
    }
}

void PanelOptionsPane::showSavedOptions(const std::vector<SavedCircuitOption> &options)
{
    for (const SavedCircuitOption &option : options) {
        const CircuitOptionPlace place = CircuitOptionTable::place(option.objectName, option.index);
        if (!place.valid() || place.frame != choices_.frame())
            continue;
        // The record must be set first, because restoreOption selects whatever choices_ holds.
        choices_.setSelected(place.circuit, place.index);
        restoreOption(place.circuit, false);
    }
}

} // namespace bvst
