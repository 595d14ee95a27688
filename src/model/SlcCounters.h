#pragma once

#include <QObject>
#include <QString>

#include <array>

namespace bvst {

// The running address counters of the SLC loops "SLC 1" to "SLC 4" and the
// panel's SLC limits. The part list shows them; adds, edits, deletes,
// renumbering, saving and loading change them through the operations here.
class SlcCounters : public QObject {
    Q_OBJECT
public:
    static constexpr int LoopCount = 4;
    // A circuit whose addressable lines are counted: a loop ("SLC ...").
    static bool countsAddresses(const QString &circuitName) { return circuitName.startsWith(QLatin1String("SLC")); }

    struct Loop {
        qint32 devices = 0;
        qint32 modules = 0;
        bool operator==(const Loop &) const = default;
    };

    struct Limits {
        qint32 slcMax = 0; // device plus module addresses of the whole panel
        qint32 devMax = 0; // devices per loop (on "...H" panels also devices plus modules)
        qint32 modMax = 0; // modules per loop
        QString caption;   // the panel template's SLCText
        bool operator==(const Limits &) const = default;
    };

    using Snapshot = std::array<Loop, LoopCount>;

    explicit SlcCounters(QObject *parent = nullptr) : QObject(parent) { }

    // 1 to 4 for exactly "SLC 1" to "SLC 4" (letter case counts), else 0.
    static int loopNumber(const QString &loopName);

    Loop loop(int number) const;          // a number outside 1..4 reads as 0 and 0
    void setLoop(int number, Loop value); // a number outside 1..4 changes nothing
    void add(const QString &loopName, qint32 devices, qint32 modules);
    // Each counter stops at 0: a file written elsewhere may count fewer
    // addresses on a loop than its lines hold, and a loop never has fewer
    // than none left.
    void subtract(const QString &loopName, qint32 devices, qint32 modules);
    void move(int sourceLoop, int targetLoop); // copies; the source keeps its values
    void resetLoops();                         // every counter to 0

    Limits limits() const { return limits_; }
    // The panel template's limits and caption (an empty caption stays empty).
    void setLimits(const Limits &limits);
    // True once a configuration gave its limits; until then the SLC frame
    // shows its design caption.
    bool hasLimits() const { return hasLimits_; }
    // Back to no limits, as before any configuration was built.
    void forgetLimits();

    // For units of work: take before changing, give back on rollback.
    Snapshot snapshot() const { return loops_; }
    void restore(const Snapshot &snapshot);

Q_SIGNALS:
    void changed();

private:
    Snapshot loops_{};
    Limits limits_;
    bool hasLimits_ = false;
};

} // namespace bvst
