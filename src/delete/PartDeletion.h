#pragma once

#include "delete/OwnershipQuestions.h"
#include "model/ConfigurationTree.h"

#include <QString>

#include <functional>

namespace bvst {

class Project;

// Deleting one part line from the grid with everything that hangs on it:
// its loads (own circuit, second circuits, accessories'), its bill-of-
// materials shares, its accessory and setting rows, its SLC addresses, and
// what the panel options change on the panel itself. Each public operation
// is one unit of work: on any failure the database and the in-memory state
// are rolled back and one "Error" box is shown. The grid and the bill of
// materials are refreshed after the unit of work has ended, either way.
class PartDeletion {
public:
    // Freezes (true) and releases (false) the drawing of the grid while the
    // tables change; released on every way out.
    using RedrawHook = std::function<void(bool frozen)>;

    explicit PartDeletion(Project &project, RedrawHook redraw = {}) : project_(project), redraw_(std::move(redraw)) { }

    // The ordinary deletion of the clicked line (`row`, the values shown
    // when it was clicked), with what it brought. The transformer is refused
    // while the panel supply carries more than it can without it; the
    // second-loop option asks before it takes the devices on its loop along
    // (PanelChangingParts). Gives whether the line went.
    bool deletePart(const PartLine &row);

    // Asks which circuits a line that goes brought where other lines may
    // have brought them as well; without one such a deletion is refused.
    void setChooser(OwnershipQuestions::Chooser chooser) { chooser_ = std::move(chooser); }

    // The annunciator gateway: its line with the EIA-232 circuits it brought
    // and everything on them.
    bool deleteAnnunciatorGateway(const PartLine &row);

    // Where the line and others stand in each other's way, so that none of
    // them can ever be deleted on its own (a file whose rows make a ring of
    // what hangs from what), and deleting them together can go through,
    // asks whether to delete them together, naming them and every other
    // line that brought something of its own that goes with them, and on
    // Yes deletes them whole with everything that hangs from them, as one
    // unit of work; No changes nothing. Where deleting them together would
    // be refused, says so, with what to delete first, instead of asking.
    // Gives whether it asked or refused: the line's own way of deletion is
    // not taken then.
    bool offerToDeleteTogether(const PartLine &row);
    // "The QV-CONTROL on SLC 2, ... and the 4457 on NAC 11 stand in each
    // other's way: none can be deleted before the others. [Deleting them
    // together also deletes the 2871 on IDC 2 and 3 other lines on the
    // circuits that go.] Delete them together?"
    static QString togetherQuestion(const QStringList &lines, QStringList alongWith = {}, int othersAlong = 0);
    // "The QV-CONTROL on SLC 2 and the 4457 on NAC 11 stand in each other's
    // way: none can be deleted before the others."
    static QString inEachOthersWay(const QStringList &lines);

    // Where the line alone holds more circuits than its units bring (a file
    // whose rows give it more), so that no whole units of it can be picked,
    // asks whether to delete it whole, naming the circuits, and on Yes
    // deletes it with all of them; No changes nothing. Gives whether it
    // held more: its picker is not opened then.
    bool offerToDeleteWhole(const PartLine &row);
    // "The QV-MONITOR on SLC 1 holds IDC 1 and IDC 2, more circuits than its
    // units bring: none of its units can be deleted on its own. Delete it
    // whole, with all of them?"
    static QString wholeLineQuestion(const QString &line, const QStringList &circuits);

    // Where none of the circuits the line's units bring is left to pick (a
    // file dropped them), so that its picker could never delete it, asks
    // whether to delete it whole, and on Yes deletes it with everything
    // that hangs from it as one unit of work; No changes nothing.
    void offerToDeleteEmptied(const PartLine &row);
    // "The QV-MONITOR on SLC 1 holds none of the circuits its units bring:
    // no unit of it can be picked to go. Delete it whole?"
    static QString emptiedLineQuestion(const QString &line);

    // The 4-wire detectors on the panel's SBUS circuits, once the last zone
    // expander has gone.
    bool deleteSbusDetectors();

private:
    enum class Gate { Go, Stop };
    Gate panelOptionGate(const PartLine &row);
    bool run(const std::function<void()> &writes, const OwnershipQuestions &questions);
    PartLine freshLine(const PartLine &row);
    void removeLine(const PartLine &row, OwnershipQuestions &questions);
    // The lines whole, with everything hanging from them, as one unit of work.
    void deleteWhole(const std::vector<int> &lines);

    // The questions for the lines that go whole: the clicked one and those on its loop.
    bool askBroughtBy(const PartLine &row, OwnershipQuestions &questions);

    Project &project_;
    RedrawHook redraw_;
    OwnershipQuestions::Chooser chooser_;
};

} // namespace bvst
