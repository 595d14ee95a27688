#include "OptCandela.h"

#include "CandelaDrawLookup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

namespace lumenpick {

OptCandela::OptCandela(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("optCandela"));
    buildButtons();
    placeButtons();
}

void OptCandela::buildButtons()
{
    grid = new QGridLayout(this);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    // Keep the packed columns at the top left however large the host makes
    // us: the stretch lies beyond the last column and row any packing uses.
    grid->setColumnStretch(DesignColumns, 1);
    grid->setRowStretch(RatingCount, 1);

    group = new QButtonGroup(this);
    for (int index = 0; index < RatingCount; ++index) {
        auto *option = new QRadioButton(QString::fromUtf8(candelaRating(index).caption), this);
        option->setObjectName(QStringLiteral("optCandela(%1)").arg(index));
        // The caption is never cut short to fit a narrow host.
        option->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        buttons[static_cast<std::size_t>(index)] = option;
        group->addButton(option, index);
    }
    connect(group, &QButtonGroup::idToggled, this, &OptCandela::onButtonToggled);
}

void OptCandela::placeButtons()
{
    // Hidden buttons keep their cell; the layout gives them no room.
    for (int index = 0; index < RatingCount; ++index) {
        QRadioButton *option = button(index);
        const ButtonCell cell = cellOf(index);
        grid->removeWidget(option);
        grid->addWidget(option, cell.row, cell.column);
    }
    fitColumnsToCaptions();
}

void OptCandela::fitColumnsToCaptions()
{
    // A column is as wide as its widest shown caption needs at the current
    // font, so a squeezed host cannot clip "15/75 Candela" to "15/75 Candel".
    std::array<int, RatingCount> widths{};
    for (int index = 0; index < RatingCount; ++index) {
        QRadioButton *option = button(index);
        if (option->isHidden())
            continue;
        int &width = widths.at(static_cast<std::size_t>(cellOf(index).column));
        width = std::max(width, option->sizeHint().width());
    }
    for (int column = 0; column < grid->columnCount(); ++column)
        grid->setColumnMinimumWidth(column, widths.at(static_cast<std::size_t>(column)));
}

int OptCandela::neededWidth() const { return grid->minimumSize().width(); }

int OptCandela::heightBeyondDesign() const
{
    int row = 0;
    for (const QRadioButton *option : buttons)
        row = std::max(row, option->sizeHint().height());
    return std::max(0, rowsInUse - ButtonsPerColumn) * (row + grid->verticalSpacing());
}

int OptCandela::fullWidth() const
{
    Availability all{};
    all.fill(true);
    const ButtonCells packed = packIntoColumns(all, designCells(), rowsPerColumn(RatingCount, columnsRoom));
    std::array<int, RatingCount> widths{};
    int columns = 0;
    for (int index = 0; index < RatingCount; ++index) {
        const int column = packed.at(static_cast<std::size_t>(index)).column;
        int &width = widths.at(static_cast<std::size_t>(column));
        width = std::max(width, button(index)->sizeHint().width());
        columns = std::max(columns, column + 1);
    }
    int total = 0;
    for (int column = 0; column < columns; ++column)
        total += widths.at(static_cast<std::size_t>(column));
    const QMargins margins = grid->contentsMargins();
    return total + (columns - 1) * grid->horizontalSpacing() + margins.left() + margins.right();
}

int OptCandela::widthOfColumns(int columns) const
{
    int widest = 0;
    for (const QRadioButton *option : buttons)
        widest = std::max(widest, option->sizeHint().width());
    const QMargins margins = grid->contentsMargins();
    return columns * widest + (columns - 1) * grid->horizontalSpacing() + margins.left() + margins.right();
}

void OptCandela::setPartObject(const QList<DrawSet> &sets) { drawSets = sets; }

const QList<DrawSet> &OptCandela::partObject() const { return drawSets; }

void OptCandela::setTheArray(const Availability &inputArray) { available = inputArray; }

Availability OptCandela::theArray() const { return available; }

CurrentDraw OptCandela::partCurrentDraw() const { return chosenDraw; }

QString OptCandela::candelaText() const { return chosenCaption; }

QString OptCandela::xmlCandelaText() const { return chosenKey; }

void OptCandela::showOfferedRatings()
{
    int first = -1;
    for (int index = 0; index < RatingCount; ++index) {
        const bool offered = available[static_cast<std::size_t>(index)];
        button(index)->setVisible(offered);
        if (offered && first < 0)
            first = index;
    }
    if (first < 0) {
        chooseNothing();
        return;
    }
    // The draw is taken afresh even when the first rating was already
    // chosen: the part, and with it its draw sets, may have changed.
    chosenDraw = drawOfRating(drawSets, first);
    button(first)->setChecked(true);
}

void OptCandela::chooseNothing()
{
    // An exclusive group refuses to uncheck its last checked button.
    group->setExclusive(false);
    for (QRadioButton *option : buttons)
        option->setChecked(false);
    group->setExclusive(true);
    chosenDraw = drawOfFirstSet(drawSets);
    // Texts of an earlier part must not survive: the Add dialog would show
    // and store that part's rating for this one.
    chosenCaption.clear();
    chosenKey.clear();
}

void OptCandela::alignControls()
{
    const auto shown = static_cast<int>(std::count(available.begin(), available.end(), true));
    rowsInUse = rowsPerColumn(shown, columnsRoom);
    cells = packIntoColumns(available, cells, rowsInUse);
    placeButtons();
}

void OptCandela::setColumnLimit(int columns)
{
    columns = std::max(0, columns);
    if (columns == columnsRoom)
        return;
    columnsRoom = columns;
    alignControls();
}

int OptCandela::columnLimit() const { return columnsRoom; }

int OptCandela::columnsWithin(int width) const
{
    for (int columns = DesignColumns; columns > 1; --columns)
        if (widthOfColumns(columns) <= width)
            return columns;
    return 1;
}

void OptCandela::onButtonToggled(int index, bool checked)
{
    if (!checked)
        return;
    chosenDraw = drawOfRating(drawSets, index);
    chosenCaption = QString::fromUtf8(candelaRating(index).caption);
    chosenKey = QString::fromUtf8(candelaRating(index).tag);
    Q_EMIT ratingClicked(index);
}

int OptCandela::chosenIndex() const { return group->checkedId(); }

ButtonCell OptCandela::cellOf(int index) const { return cells.at(static_cast<std::size_t>(index)); }

QRadioButton *OptCandela::button(int index) const { return buttons.at(static_cast<std::size_t>(index)); }

} // namespace lumenpick
