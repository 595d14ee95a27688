#pragma once

#include "CandelaRatings.h"
#include "ColumnPacking.h"
#include "CurrentDraw.h"
#include "DrawSet.h"
#include "LumenpickGlobal.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace lumenpick {

// The strobe candela selector: one option button per candela rating. The host
// hands it the draw sets of a strobe and which ratings the part offers; the
// selector shows only those, packs them into columns, chooses the first and
// reports the chosen rating's caption, catalogue key and current draw.
//
// Host calling order: setPartObject, setTheArray, showOfferedRatings,
// alignControls, show; then read partCurrentDraw, and again on ratingClicked.
class LUMENPICK_EXPORT OptCandela : public QWidget {
    Q_OBJECT

public:
    explicit OptCandela(QWidget *parent = nullptr);

    // The draw sets of the part shown, for the project's voltage.
    void setPartObject(const QList<DrawSet> &sets);
    const QList<DrawSet> &partObject() const;

    // Which ratings the part offers; the selector keeps its own copy, so the
    // host may reuse its array for the next part.
    void setTheArray(const Availability &inputArray);
    Availability theArray() const;

    // The draw of the chosen rating (or, with no rating offered, of the
    // first draw set).
    CurrentDraw partCurrentDraw() const;
    // Caption of the chosen button, such as "15/75 Candela"; empty when
    // nothing is chosen.
    QString candelaText() const;
    // Catalogue key of the chosen button, such as "1575"; empty when nothing
    // is chosen.
    QString xmlCandelaText() const;

    // Shows exactly the offered ratings and chooses the first of them.
    void showOfferedRatings();
    // Packs the shown ratings into columns of four, in index order; where
    // the host has room for fewer columns than that needs, into as many
    // more rows as lets them all stand in the columns it has room for.
    void alignControls();

    // How many columns the host has room for beside each other (0, as at
    // creation: as many as the ratings need). A change packs the shown
    // ratings again.
    void setColumnLimit(int columns);
    int columnLimit() const;
    // The most columns, up to the three of the design, that stand side by
    // side within `width` whatever ratings fill them (see widthOfColumns);
    // at least one.
    int columnsWithin(int width) const;

    // Index of the chosen button, or -1 when none is chosen.
    int chosenIndex() const;
    // Where button `index` stands now.
    ButtonCell cellOf(int index) const;
    QRadioButton *button(int index) const;
    // The width the shown captions need, margins included.
    int neededWidth() const;
    // How much taller than four rows the shown columns stand (0 while they
    // are packed four to a column): a host of the drawn height grows by this
    // much to show longer columns whole.
    int heightBeyondDesign() const;
    // The width every rating needs when all are offered, packed as
    // alignControls packs them (within the column limit): the most any part
    // asks for.
    int fullWidth() const;
    // The width of this many packed columns whatever ratings fill them:
    // each as wide as the widest caption; a host that keeps it shows any
    // part of up to four times as many ratings whole.
    int widthOfColumns(int columns) const;

Q_SIGNALS:
    // A rating became chosen, by the user or by showOfferedRatings.
    void ratingClicked(int index);

private:
    void buildButtons();
    void placeButtons();
    void fitColumnsToCaptions();
    void chooseNothing();
    void onButtonToggled(int index, bool checked);

    QList<DrawSet> drawSets;
    Availability available{};
    CurrentDraw chosenDraw;
    QString chosenCaption;
    QString chosenKey;
    ButtonCells cells = designCells();
    int columnsRoom = 0;
    int rowsInUse = ButtonsPerColumn;
    std::array<QRadioButton *, RatingCount> buttons{};
    QButtonGroup *group = nullptr;
    QGridLayout *grid = nullptr;
};

} // namespace lumenpick
