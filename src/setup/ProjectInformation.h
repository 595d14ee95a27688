#pragma once

#include "model/JobInfo.h"

#include "model/Contact.h"

#include <QObject>
#include <QString>

#include <array>

namespace bvst {

struct ProjectState;

// The open project's job information, attention line, billing address and
// purchase-order number: 22 plain texts, all empty for a new project. The
// project information pane edits them; saving, loading, the JobInfo row and
// the exports read them here.
class ProjectInformation : public QObject {
    Q_OBJECT
public:
    // In the order the save file holds them.
    using Field = JobInfo::Field;
    using enum JobInfo::Field;
    static constexpr int FieldCount = JobInfo::FieldCount; // the save file's JobInfo section, in this order
    static constexpr int JobBoxCount = 10;                 // Customer to Email
    static constexpr int BillingBoxCount = 9;              // Customer to Fax

    enum class Block { Job, Billing };

    using Values = std::array<QString, FieldCount>;

    explicit ProjectInformation(QObject *parent = nullptr) : QObject(parent) { }

    QString value(Field field) const { return values_[static_cast<size_t>(field)]; }
    void setValue(Field field, const QString &text);
    Values values() const { return values_; }
    void setValues(const Values &values);

    // The field behind box `index` of a block's address boxes (job 0 to 9,
    // billing 0 to 8, in the order Customer, Address 1..3, City, State, Zip,
    // Phone, Fax, Email).
    static Field jobField(int index) { return static_cast<Field>(index); }
    static Field billingField(int index) { return static_cast<Field>(BillingCustomer + index); }
    static int boxCount(Block block) { return block == Block::Job ? JobBoxCount : BillingBoxCount; }
    static Field blockField(Block block, int index)
    {
        return block == Block::Job ? jobField(index) : billingField(index);
    }

    // The column of the working database's JobInfo row that the field feeds.
    static QString jobInfoColumn(Field field);

    // Empties a block: the job block's ten boxes and the PO number, or the
    // billing block's nine boxes.
    void clearBlock(Block block);
    // Empties every field (a new project).
    void clearAll();

    // Copies a saved contact into a block by position: the job block takes
    // cells 0 to 9 and the PO number from cell 10; the billing block takes
    // cells 0 to 8 and leaves the rest of the project alone.
    void insertContact(Block block, const bvst::Contact &contact);

    // Every change, by the user or by code, marks the project as changed.
    void markChangesIn(ProjectState &state);

Q_SIGNALS:
    void fieldChanged(bvst::ProjectInformation::Field field, const QString &text);

private:
    Values values_{};
};

} // namespace bvst
