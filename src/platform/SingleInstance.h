#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace bvst {

// Keeps a second copy of the program from running for the same user: the
// first holds a lock file in the per-user data folder for its whole run.
class SingleInstance {
public:
    explicit SingleInstance(const QString &lockPath);
    // True when this process holds the lock; false when another copy runs.
    bool acquired() const { return acquired_; }

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

} // namespace bvst
