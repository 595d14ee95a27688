#include "model/ownership/DeletionOrder.h"

#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"

#include <algorithm>
#include <functional>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

QString deleteFirst(const QStringList &lines)
{
    QString text = u"Delete %1 first"_s.arg(lines.front());
    for (qsizetype i = 1; i < lines.size(); ++i)
        text += u", then "_s + lines.at(i);
    return text + u"."_s;
}

} // namespace

std::vector<int> DeletionOrder::waitsFor(int partId) const { return HangingRelation(project_).waitsFor(partId); }

std::vector<int> DeletionOrder::stepsTo(int partId, const std::set<int> &deleting) const
{
    // Depth first along what each line waits for, to a line that waits for
    // none; each line is tried once, on the rows as read once.
    const HangingRelation relation(project_);
    std::set<int> seen = deleting;
    std::vector<int> way;
    const std::function<bool(int)> reach = [&](int line) {
        if (!seen.insert(line).second)
            return false;
        way.push_back(line);
        const std::vector<int> waits = relation.waitsFor(line);
        if (waits.empty() || std::any_of(waits.begin(), waits.end(), reach))
            return true;
        way.pop_back();
        return false;
    };
    if (!reach(partId))
        return {};
    std::reverse(way.begin(), way.end());
    return way;
}

QString DeletionOrder::deleteFirstAdvice(int partId, const std::set<int> &deleting) const
{
    const Ownership ownership(project_);
    std::vector<int> steps = stepsTo(partId, deleting);
    if (steps.empty())
        steps = {partId};
    QStringList names;
    for (const int line : steps)
        names << ownership.lineName(line);
    return deleteFirst(names);
}

DeletionCutOff::DeletionCutOff(int partId, const QString &reason, const QString &line, std::set<int> deleting)
    : std::runtime_error(message(reason, deleteFirst({line})).toStdString()), partId_(partId), reason_(reason),
      deleting_(std::move(deleting))
{
}

QString DeletionCutOff::message(Project &project) const
{
    return message(reason_, DeletionOrder(project).deleteFirstAdvice(partId_, deleting_));
}

QString DeletionCutOff::message(const QString &reason, const QString &advice)
{
    return reason + u" "_s + advice + u" Nothing was deleted."_s;
}

} // namespace bvst
