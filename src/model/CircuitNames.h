#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace bvst {

class ConfigurationTree;

// Circuit id to circuit name, one entry per circuit in power-source, then
// circuit-id order. Dialogs fill their circuit lists from it and turn a
// chosen name back into an id. Rebuilt as a whole after circuits change.
class CircuitNames {
public:
    using Entry = std::pair<int, QString>;

    void rebuild(const ConfigurationTree &tree);
    void clear()
    {
        entries_.clear();
        loaded_ = false;
    }
    // False until the first rebuild of a project (and again after a reset).
    bool loaded() const { return loaded_; }

    const std::vector<Entry> &entries() const { return entries_; }
    // The name of an id; empty when the id has no entry.
    QString name(int circuitId) const;
    // The id of the first entry whose name equals the name exactly; -1 when none.
    int key(const QString &name) const;
    int size() const { return static_cast<int>(entries_.size()); }

    bool operator==(const CircuitNames &) const = default;

private:
    std::vector<Entry> entries_;
    bool loaded_ = false;
};

} // namespace bvst
