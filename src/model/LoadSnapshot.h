#pragma once

#include <QString>

#include <map>
#include <optional>

namespace bvst {

class Project;

// The loads of every circuit and power source at one moment, to judge a
// change as a whole once it has released and booked everything: a row that
// ends above its maximum refuses the change only when the change raised it,
// so an edit that takes load off is never refused, even where a limit is
// already exceeded.
class LoadSnapshot {
public:
    static LoadSnapshot read(Project &project);

    struct Raised {
        bool circuit = false; // a circuit, else a power source
        int id = 0;
        QString name; // the circuit's name
    };
    // The first row the change raised above its maximum, circuits before
    // power sources, `first` (the circuit the line goes to) before the others.
    std::optional<Raised> firstOverloaded(const LoadSnapshot &before, int first) const;

private:
    struct Load {
        double max = 0.0;
        double used = 0.0;
        QString name;
    };
    static bool raisedAboveMax(const Load &after, const Load *before);
    std::map<int, Load> circuits_;
    std::map<int, Load> powerSources_;
};

} // namespace bvst
