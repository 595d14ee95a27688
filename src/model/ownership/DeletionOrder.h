#pragma once

#include <QString>

#include <set>
#include <stdexcept>
#include <vector>

namespace bvst {

class Project;

// What must go before a part line can go whole, as HangingRelation answers
// it (waitsFor), and from that the advice a refusal gives.
class DeletionOrder {
public:
    explicit DeletionOrder(Project &project) : project_(project) { }

    // The lines that must go before `partId` can go whole, in the order found.
    std::vector<int> waitsFor(int partId) const;
    // The lines to delete, in order, for `partId` to go: the first is one
    // that can go now, the last is `partId`, each the first line the next
    // waits for. Empty where `partId` can never go: some line it waits for,
    // through any chain, is one of `deleting` (the lines the user is
    // deleting, whose deletion is refused) or waits in turn for a line on
    // the chain that led to it. The way never starts at a line of
    // `deleting`; where `partId` is one, it is the last step, and there is
    // no way when it waits for none.
    std::vector<int> stepsTo(int partId, const std::set<int> &deleting) const;
    // "Delete the QV-CONTROL on SLC 1 first." or, where that line waits for
    // others, "Delete the QV-CONTROL on Resettable 1 first, then the
    // QV-CONTROL-6 on Resettable 1." Where no way is found, the line itself,
    // or none (empty) where the user is deleting that line.
    QString deleteFirstAdvice(int partId, const std::set<int> &deleting) const;
    // Where every way to delete `partId` leads round to where it started,
    // the lines that stand in each other's way with it (HangingRelation's
    // ring), `partId` among them, in line order: they can only go together.
    // Empty where a way leads out, or where a line of the ring has several
    // units and one of them can go first (which may open it).
    std::vector<int> deadEndOf(int partId) const;

private:
    Project &project_;
};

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
    // "<reason> <advice> Nothing was deleted."
    QString message(Project &project) const;
    static QString message(const QString &reason, const QString &advice);

    int partId() const { return partId_; }

private:
    int partId_;
    QString reason_;
    std::set<int> deleting_;
};

} // namespace bvst
