#pragma once

#include "model/CircuitNames.h"
#include "model/ConfigurationTree.h"
#include "model/PairingCollection.h"
#include "model/ProjectState.h"
#include "model/SlcAddresses.h"
#include "model/SlcCounters.h"
#include "model/TreePatcher.h"
#include "model/ownership/OwnershipDerivation.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace bvst {

class CatalogueLookup;
class Database;
struct SharingMark;
struct HangingReading;

// The open project: its working database "temp.db" (a fresh copy of the
// template database "CircuitTree.db" in the per-user folder), the circuit
// tree read from it, the circuit-name dictionary, the speaker-strobe pairing
// records, the SLC counters and limits. Every form reads the configuration
// from here and every change goes through the operations built on it
// (Circuits, LoadBook, BomLines, SlcAddressCheck), inside a ProjectWork.
class Project : public QObject {
    Q_OBJECT
public:
    // Shows the SLC address dialog for a part whose addresses the user splits,
    // preset with a split (an edited line's stored one; nothing when adding);
    // gives the chosen devices and modules (which add up to the total needed).
    using AddressSplitAsker =
        std::function<SlcAddresses(const QString &partNumber, qint32 totalNeeded, SlcAddresses preset)>;

    explicit Project(const CatalogueLookup *catalogue = nullptr, QObject *parent = nullptr);
    // A project whose working database is the file at `workingPath` instead
    // of "temp.db": a file being opened is read into one beside the open
    // project, which it replaces only once it has been read whole.
    Project(const CatalogueLookup *catalogue, QString workingPath, QObject *parent = nullptr);
    ~Project() override;

    static QString templateDatabasePath();
    static QString workingDatabasePath();
    // The working database of a file being opened while a project is open.
    static QString openingDatabasePath();

    // Builds a new configuration for the panel: resets the open project, reads
    // the panel template, makes a fresh working database and writes the
    // panel's power source and circuits; sets the system voltage, the supply
    // type and the SLC limits; loads the tree and the circuit names. On
    // failure (no or broken template, file or database fault) no project is
    // open, nothing of the program-wide values has changed, and the reason is
    // given. Leaves ConfigurationChanged, CurrentSaveFile and the key counter alone.
    bool createNewConfig(const QString &panelPartNumber, QString *error = nullptr);

    // The project reset: closes and deletes the working database, empties the
    // circuit names and both pairing collections, zeroes the SLC counters.
    void reset();
    bool isOpen() const;

    // Makes the opened project (open, read whole, no work running) this one:
    // this project is reset, the opened one's working database becomes
    // "temp.db" and its tree (not read again), circuit names, pairing
    // collections, SLC counters and limits and project-wide values become
    // this one's; the opened project is left reset. Throws DatabaseError
    // when the file cannot be moved or opened again; neither project is
    // open then.
    void takeOver(Project &opened);

    // The working database; throws DatabaseError when no project is open.
    Database &database();
    // The project-wide values (panel, voltage, supply type, save file, changed flag, key counter).
    ProjectState &state() { return state_; }
    const ProjectState &state() const { return state_; }
    const CatalogueLookup *catalogue() const { return catalogue_; }
    void setCatalogue(const CatalogueLookup *catalogue) { catalogue_ = catalogue; }
    // What the circuits each part brings look like, as the program that
    // opened the project's file gave them (ConfigurationFile::Opening): what
    // the file left open of who brought what is shared out by them after
    // each deletion. None where no file was opened with them.
    const OwnershipDerivation::Looks &broughtCircuitLooks() const { return looks_; }
    void setBroughtCircuitLooks(OwnershipDerivation::Looks looks) { looks_ = std::move(looks); }
    // What the sharing-out of what several lines may have brought saw when
    // it last ran (RingFreeSharing), so that a deletion that changed none of
    // it does not read every owner record again.
    std::shared_ptr<SharingMark> &sharingMark() { return sharingMark_; }
    // What hangs from what as last read (HangingRelation::of), with what
    // tells that a row it read was written since.
    std::shared_ptr<HangingReading> &hangingReading() { return hangingReading_; }

    // The circuit tree as of the last requery. Inside a unit of work the tree
    // is brought up to date at once for the operation, while the views hear
    // of it only when the work has ended. A requery reads again only the rows
    // written since the last one (TreePatcher).
    const ConfigurationTree &tree() const { return *tree_; }
    // The same tree, shared: a view keeps showing it while the project has
    // moved on to the next requery, without a copy of its own.
    std::shared_ptr<const ConfigurationTree> sharedTree() const { return tree_; }
    void requery();
    // How many times the tree has been read: an action that hands over to
    // another one (a picker dialog) tells from it whether that one has
    // requeried already, so it does not read the tables a second time.
    quint64 requeryCount() const { return requeryCount_; }
    // The working tables were written behind the connection's back (a copy of
    // another database into it): the next requery reads them whole.
    void tablesReplaced() { treePatcher_.forget(); }

    const CircuitNames &circuitNames() const { return circuitNames_; }
    // Requeries the tree and rebuilds the dictionary from it.
    void loadCircuitNames();
    // Rebuilds the dictionary from the tree as it stands, without a requery.
    void rebuildCircuitNames() { circuitNames_.rebuild(*tree_); }
    void restoreCircuitNames(const CircuitNames &names) { circuitNames_ = names; }

    SlcCounters &slcCounters() { return slcCounters_; }
    const SlcCounters &slcCounters() const { return slcCounters_; }

    PairingCollection &speakerStrobeEntries() { return speakerStrobeEntries_; }
    PairingCollection &editSpeakerStrobeEntries() { return editSpeakerStrobeEntries_; }
    // Adds a record under the next key of the program-wide counter, which then advances.
    const SpeakerStrobeRecord &addSpeakerStrobeRecord(SpeakerStrobeRecord record);

    // The split chosen in the SLC address dialog, kept until collected.
    void setSlcAssignment(qint32 devices, qint32 modules) { slcAssignment_ = {devices, modules}; }
    SlcAddresses takeSlcAssignment();

    void setAddressSplitAsker(AddressSplitAsker asker) { addressSplitAsker_ = std::move(asker); }
    const AddressSplitAsker &addressSplitAsker() const { return addressSplitAsker_; }

    // Tells the bill-of-materials view to show the changed lines; inside a
    // unit of work, once it has ended (committed or rolled back).
    void notifyBomChanged();

Q_SIGNALS:
    void bomChanged();
    void treeRequeried();

private:
    void writeTemplateRows(const struct PanelTemplate &panel);
    // The working database's file: the one given, else temp.db in the per-user folder.
    QString workingFile() const;
    // Opens the working database at the path and follows its tables.
    void openWorkingDatabase();
    bool insideWork() const;
    void workEnded(bool committed);

    ProjectState state_;
    const CatalogueLookup *catalogue_ = nullptr;
    OwnershipDerivation::Looks looks_;
    std::shared_ptr<SharingMark> sharingMark_;
    std::shared_ptr<HangingReading> hangingReading_;
    QString workingPath_;
    std::unique_ptr<Database> db_;
    std::shared_ptr<const ConfigurationTree> tree_ = std::make_shared<const ConfigurationTree>();
    TreePatcher treePatcher_;
    CircuitNames circuitNames_;
    SlcCounters slcCounters_;
    PairingCollection speakerStrobeEntries_;
    PairingCollection editSpeakerStrobeEntries_;
    SlcAddresses slcAssignment_;
    AddressSplitAsker addressSplitAsker_;
    quint64 requeryCount_ = 0;
    bool treeChangePending_ = false;
    bool bomChangePending_ = false;
};

} // namespace bvst
