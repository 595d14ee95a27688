#pragma once

#include <QString>

#include <set>
#include <stdexcept>
#include <vector>

namespace bvst {

class Project;

// Where every way to delete `partId` leads round to where it started (each
// line waiting, as HangingRelation answers, for the next), the lines that
// stand in each other's way with it (HangingRelation's ring), `partId` among
// them, in line order: they can only go together. Empty where a way leads
// out, or where a line of the ring has several units and one of them can go
// first (which may open it).
std::vector<int> deadEndOf(Project &project, int partId);

// A deletion that would leave a line that stays without what it stands on.
// The advice of the message reads the configuration as it was before the
// deletion, so it is phrased once the deletion's writes are rolled back
// (runProjectDeletion); what() gives the message with the advice to delete
// that line first.
class DeletionCutOff : public std::runtime_error {
public:
    // `reason`: what the deletion would take from the line, a sentence;
    // `line`: how the line is named.
    DeletionCutOff(int partId, const QString &reason, const QString &line, std::set<int> deleting);
    // The message, with the lines to delete first as `project` reads now.
    QString message(Project &project) const;

private:
    int partId_;
    QString reason_;
    std::set<int> deleting_;
};

} // namespace bvst
