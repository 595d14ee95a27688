#include "model/ownership/DeletionOrder.h"

#include "model/Project.h"
#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"

#include <algorithm>
#include <map>
#include <vector>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

// "<reason> Delete <first line> first, then <next line>. Nothing was
// deleted.", without the advice where no line is given.
QString cutOffMessage(const QString &reason, QStringList lines)
{
    QString advice;
    if (!lines.isEmpty()) {
        lines.front() = u"Delete %1 first"_s.arg(lines.front());
        advice = u" "_s + lines.join(u", then "_s) + u"."_s;
    }
    return reason + advice + u" Nothing was deleted."_s;
}

// The lines to delete, in order, for `partId` to go: the first is one that
// can go now, the last is `partId`, each the first line the next waits for.
// Empty where `partId` can never go: it waits, through any chain, for a line
// on the chain that led to it, or for one of `deleting` (the lines the user
// is deleting, whose deletion is refused). Each line is judged once, on the
// rows as read once. The way never starts at a line of `deleting`; where
// `partId` is one, it is the last step, and there is no way when it waits
// for none.
std::vector<int> stepsTo(const HangingRelation &relation, int partId, const std::set<int> &deleting)
{
    std::map<int, bool> goes;
    std::map<int, std::vector<int>> waits;
    for (const int line : deleting)
        if (line != partId)
            goes[line] = false;
    // A line can go once every line it waits for can, judged depth first in
    // the order each waits for them. The lines being judged are kept on a
    // stack of their own, not the call stack: a file's chain of thousands of
    // lines, each waiting for the next, takes memory in step with it. Until
    // judged, a line reached again on its own way cannot go; a line that
    // cannot go leaves every line on the way to it unable to go too.
    const auto canGo = [&](int line) {
        if (const auto judged = goes.find(line); judged != goes.end())
            return judged->second;
        struct Judging {
            int line = 0;
            size_t next = 0; // the place in its waits of the line judged next
        };
        std::vector<Judging> way;
        const auto judge = [&](int waiting) {
            goes[waiting] = false;
            waits[waiting] = relation.waitsFor(waiting);
            way.push_back({waiting, 0});
        };
        judge(line);
        while (!way.empty()) {
            Judging &top = way.back();
            const std::vector<int> &waited = waits[top.line];
            if (top.next == waited.size()) {
                goes[top.line] = true;
                way.pop_back();
                if (!way.empty())
                    ++way.back().next;
                continue;
            }
            const int next = waited[top.next];
            if (const auto judged = goes.find(next); judged == goes.end())
                judge(next);
            else if (judged->second)
                ++top.next;
            else
                return false;
        }
        return true;
    };
    if (!canGo(partId) || (deleting.count(partId) && waits[partId].empty()))
        return {};
    // The way: from the line along the first line each waits for, to one
    // that waits for none, taken in the order it can be deleted.
    std::vector<int> way{partId};
    while (!waits[way.back()].empty())
        way.push_back(waits[way.back()].front());
    std::reverse(way.begin(), way.end());
    return way;
}

} // namespace

std::vector<int> deadEndOf(Project &project, int partId)
{
    // A line waits only for what hangs from what it alone brought: most
    // lines are told apart at once.
    const PartLine *line = project.tree().findPart(partId);
    if (!line || line->quantity < 1 || !Ownership(project).bringsAnythingAlone(partId))
        return {};
    const HangingRelation relation(project);
    if (!stepsTo(relation, partId, {}).empty())
        return {};
    const std::set<int> ring = relation.ringOf(partId);
    // A line of several units may lose them one at a time, which can open
    // the ring: it holds only where no unit of such a line can go first.
    for (const int other : ring)
        if (const PartLine *part = project.tree().findPart(other);
            !part || (part->quantity != 1 && relation.someUnitMayGo(other)))
            return {};
    return {ring.begin(), ring.end()};
}

DeletionCutOff::DeletionCutOff(int partId, const QString &reason, const QString &line, std::set<int> deleting)
    : std::runtime_error(cutOffMessage(reason, {line}).toStdString()), partId_(partId), reason_(reason),
      deleting_(std::move(deleting))
{
}

// "Delete the QV-CONTROL on SLC 1 first." or, where that line waits for
// others, "Delete the QV-CONTROL on Resettable 1 first, then the
// QV-CONTROL-6 on Resettable 1." Where no way is found, the line itself, or
// no advice where the user is deleting that line.
QString DeletionCutOff::message(Project &project) const
{
    const Ownership ownership(project);
    std::vector<int> steps = stepsTo(HangingRelation(project), partId_, deleting_);
    if (steps.empty() && !deleting_.count(partId_))
        steps = {partId_};
    QStringList lines;
    for (const int line : steps)
        lines << ownership.lineName(line);
    return cutOffMessage(reason_, lines);
}

} // namespace bvst
