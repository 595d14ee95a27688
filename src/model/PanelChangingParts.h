#pragma once

#include <QString>

#include <optional>

namespace bvst {

class Project;

// The two parts that change the panel beyond their own rows, with all they
// change: the transformer "QV-TRX24" raises the panel's own supply (power
// source 1) to 6 A, and takes it back to 3 A when it goes, which it may only
// while the supply carries no more than that; the second-loop option "LXM-7"
// brings a loop of its own under the fixed circuit id 7, "SLC 2" after the
// panel's own loop (the loops expanders brought are numbered after it),
// which holds 0.4 A of the panel supply of its own. The loop is the option line's
// (Ownership): it goes when the line goes, with every line on it and what
// they brought, whatever number renumbering has given it.
class PanelChangingParts {
public:
    static constexpr int SecondLoopCircuitId = 7;
    static constexpr double SecondLoopDraw = 0.4;
    // The option's own draw on "Panel Modules" and the panel supply, as
    // taken off again when its add is undone.
    static constexpr double SecondLoopOptionDraw = 0.085;
    static constexpr double PanelCapacityWithTransformer = 6.0;
    static constexpr double PanelCapacityWithoutTransformer = 3.0;

    static bool isTransformer(const QString &partNumber);
    static bool isSecondLoopOption(const QString &partNumber);
    static QString secondLoopOption();

    struct Result {
        bool refused = false;
        QString message;        // the refusal's text
        bool loopAdded = false; // the second loop was created: the circuit names need a rebuild
    };

    // The add of `partNumber`, whose line is `partId`: runs inside the add's
    // unit of work; a refusal leaves the rows it read untouched and the
    // caller takes the whole add back.
    static Result apply(Project &project, const QString &partNumber, int partId);

    // Why the transformer may not go now; none when it may.
    static std::optional<QString> transformerRemovalRefusal(Project &project);
    // The panel supply back to its capacity without the transformer (inside a unit of work).
    static void removeTransformer(Project &project);

    // Whether a circuit is the second loop: an SLC loop under the fixed id
    // that no module brought.
    static bool isSecondLoop(int circuitId, const QString &name, const QString &broughtBy);
    // The loop the option's line brought; none when it brought none.
    static std::optional<int> secondLoopOf(Project &project, int partId);

    static QString noCapacityMessage();
    static QString loopTakenMessage();
    static QString transformerRefusal();
    // Asked before the option takes the lines on its loop along.
    static QString secondLoopQuestion(const QString &loopName);
};

} // namespace bvst
