#pragma once

#include "../add/AddPartFixture.h"

#include "add/SupplyTemplate.h"
#include "edit/EditButton.h"
#include "edit/EditLoad.h"
#include "edit/EditState.h"

namespace bvst::test::edit {

// A new project of the shipped panel RN4460SS with the shipped catalogue,
// filled through the add itself, and the snapshot of a line as the grid's
// Edit cell takes it.
class EditTest : public addpart::AddPartTest {
public:
    // Adds and gives the PartID of the (first) line written or raised.
    qint32 added(const AddRequest &request)
    {
        const AddOutcome outcome = add(request);
        EXPECT_TRUE(outcome.added()) << outcome.message.toStdString();
        return outcome.partIds.isEmpty() ? 0 : outcome.partIds.front();
    }
    qint32 addStrobes(qint32 quantity, const QString &circuit, const QString &caption, const QString &key,
                      const QStringList &options = {})
    {
        return added(withCandela(request(QStringLiteral("VN-ST-W"), quantity, circuit, options), caption, key));
    }
    // A voice system with one 60 W speaker circuit ("Speaker 1").
    void addVoiceSystem()
    {
        interactions.askVoiceSystem = [](const QString &part) {
            return SupplyTemplate::load(SupplyTemplate::voicePath(part))->select({0, 1, std::nullopt});
        };
        added(request(QStringLiteral("QVE-260"), 1, QStringLiteral("Panel Modules")));
    }
    qint32 addSpeakers(qint32 quantity, const QString &tapCaption,
                       const QString &speakerCircuit = QStringLiteral("Speaker 1"))
    {
        return added(withSpeaker(request(QStringLiteral("VN-SP-W"), quantity, QString()), speakerCircuit, tapCaption));
    }
    // Speaker-strobes: gives the PartIDs of the strobe line and of the speaker line.
    std::pair<qint32, qint32> addSpeakerStrobes(qint32 quantity, const QString &nac, const QString &caption,
                                                const QString &key, const QString &speakerCircuit,
                                                const QString &tapCaption, const QStringList &options = {})
    {
        const AddOutcome outcome =
            add(withSpeaker(withCandela(request(QStringLiteral("VN-SPS-W"), quantity, nac, options), caption, key),
                            speakerCircuit, tapCaption));
        EXPECT_TRUE(outcome.added()) << outcome.message.toStdString();
        std::pair<qint32, qint32> ids{0, 0};
        project.requery();
        for (const qint32 id : outcome.partIds) {
            const PartLine *line = project.tree().findPart(id);
            if (!line)
                continue;
            const CircuitNode *circuit = project.tree().findCircuit(line->circuitId);
            (circuit->name.startsWith(QLatin1String("NAC")) ? ids.first : ids.second) = id;
        }
        return ids;
    }

    PartRowSnapshot row(qint32 partId)
    {
        project.requery();
        PartRowSnapshot snapshot;
        const PartLine *line = project.tree().findPart(partId);
        EXPECT_TRUE(line) << partId;
        if (!line)
            return snapshot;
        snapshot.line = *line;
        snapshot.circuit = *project.tree().findCircuit(line->circuitId);
        snapshot.circuit.parts.clear();
        return snapshot;
    }
    // The Edit cell's click up to the dialog: the snapshot the dialog opens on.
    EditSnapshot editSnapshot(qint32 partId, const QString &chosen = QString())
    {
        const EditButton button(project);
        EditStart start = button.start(row(partId));
        if (start.kind == EditStart::Kind::ChooseCircuit)
            start = button.choose(start, chosen);
        EXPECT_EQ(start.kind, EditStart::Kind::Open) << start.message.toStdString();
        return start.snapshot;
    }
    EditState loaded(qint32 partId, const QString &chosen = QString())
    {
        return EditLoad(context).load(editSnapshot(partId, chosen));
    }
};

inline qint32 quantityOf(const std::vector<RatingRow> &rows, const QString &label)
{
    for (const RatingRow &row : rows)
        if (row.label == label)
            return row.quantity;
    ADD_FAILURE() << "no row " << label.toStdString();
    return -1;
}

} // namespace bvst::test::edit
