#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QGridLayout;
class QLabel;
class QPushButton;
class QSize;
class QTableWidget;
class QTableWidgetItem;

namespace bvst {

// What both delete pickers ("Delete Circuit", "Delete Power Supply") share:
// a message, the table ("grdDelete": a name, Max, Used, the percent used drawn
// as a bar, and a Delete tick per row carrying the id of what it deletes), the
// Selected and Maximum counts, and OK. A tick the deletion refuses is cleared
// with its reason; the Selected count turns red and bold, and OK is disabled,
// while the count is not one the deletion takes. OK hands the ticked ids to
// the deletion, which commits them in one unit of work, and closes only when
// it did; the close box changes nothing. The ticks live in the dialog only.
class DeletePickerDialog : public QDialog {
    Q_OBJECT
public:
    inline static constexpr int DeleteColumn = 4;

    struct Row {
        QString name;
        double max = 0.0;
        double used = 0.0;
        double percentUsed = 0.0;
        int id = 0;
    };

    QTableWidget *grid() const { return grdDelete_; }
    // The ids of the ticked rows, in row order.
    std::vector<int> tickedIds() const;
    void accept() override;

protected:
    struct Captions {
        QString message;
        QString nameHeader;
        QString percentHeader;
        int maximum = 0;
    };
    DeletePickerDialog(const Captions &captions, const std::vector<Row> &rows, QWidget *parent);

    // The row of counts (Selected, Maximum, OK) a picker can put more controls above.
    QGridLayout *counts() const { return counts_; }
    // Takes the drawn size, widened so that the names show whole where the screen allows.
    void fitToRows(const QSize &drawn);
    void showEvent(QShowEvent *event) override;
    // Ticks exactly the rows of these ids, as many clicks would, and counts again.
    void setTickedIds(const std::vector<int> &ids);

    // Why the row of this id may not be ticked; empty when it may.
    virtual QString tickRefusal(int id) const = 0;
    // Whether OK may take these ticks.
    virtual bool ticksValid(const std::vector<int> &ids) const = 0;
    // Deletes the ticked rows; false when nothing was deleted (the reason was shown).
    virtual bool commitTicked(const std::vector<int> &ids) = 0;

private:
    void onItemChanged(QTableWidgetItem *item);
    void recount();

    QTableWidget *grdDelete_ = nullptr;
    QGridLayout *counts_ = nullptr;
    QLabel *label1_ = nullptr;
    QLabel *lblSelected_ = nullptr;
    QPushButton *cmdOK_ = nullptr;
    bool updating_ = false;
};

} // namespace bvst
