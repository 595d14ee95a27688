#pragma once

#include "delete/DeleteRules.h"
#include "delete/OwnershipQuestions.h"
#include "model/PartRowSnapshot.h"

#include <QString>

#include <optional>
#include <vector>

namespace bvst {

class RuleContext;

// What the "Delete Power Supply" picker works from, without its widgets:
// the power sources of the clicked supply (listed afresh when it opens), the
// refusal of a power source that other parts still draw on, and OK, which
// deletes the ticked power sources with everything on them and takes the
// units they stood for off the supply's lines, as one unit of work. The
// ticks are the caller's, never stored.
class PowerSupplyDeletion {
public:
    struct Source {
        int powerSourceId = 0;
        QString name;
        double max = 0.0;
        double used = 0.0;
        double progressBar = 0.0;
    };

    PowerSupplyDeletion(const RuleContext &context, PartRowSnapshot row, PowerSupplyPickerInput input);

    // Lists the power sources. Gives the message to show (and close on)
    // when there is none.
    std::optional<QString> load();

    const std::vector<Source> &sources() const { return sources_; }
    const PowerSupplyPickerInput &input() const { return input_; }
    // Most power sources that may be ticked: those listed.
    int maximum() const { return static_cast<int>(sources_.size()); }

    // The refusal for ticking the power source; empty when it may be ticked.
    QString tickRefusal(int powerSourceId) const;
    bool countValid(int ticked) const;
    bool ticksValid(const std::vector<int> &ticked) const { return countValid(static_cast<int>(ticked.size())); }

    // Asks, as OK's deletion reaches them, which circuits a line on a power
    // source that goes brought where other lines may have brought them as
    // well; without one such a deletion is refused.
    void setChooser(OwnershipQuestions::Chooser chooser) { chooser_ = std::move(chooser); }

    // OK: the ticks checked again against the configuration as it is now,
    // then one unit of work. Gives false with the refusal shown, after a
    // failure that was rolled back and shown, or when the user closed a
    // question (nothing deleted, nothing more said).
    bool commit(const std::vector<int> &ticked);

    static QString emptyListTitle();
    static QString emptyListMessage(const QString &partNumber);
    static QString chainRefusal(const QString &list);
    static QString linkedRefusal(const QString &list);
    static QString secondCircuitRefusal(const QString &list);
    static QString notListedMessage();
    static QString countMessage(int factor, int maximum);

private:
    const RuleContext &context_;
    PartRowSnapshot row_;
    PowerSupplyPickerInput input_;
    std::vector<Source> sources_;
    OwnershipQuestions::Chooser chooser_;
};

} // namespace bvst
