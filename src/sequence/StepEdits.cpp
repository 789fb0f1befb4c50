/*
 * Changes a list of steps in place and keeps the editor's selection on a step that is there. Edits
 * that take the position of an existing step return without touching anything when that position
 * is out of range, while insert() clamps it. Changes of order or wait, and removals, end with
 * StepRules::clampBranch. Where a removal may have taken the selected step, repair() runs after
 * that, so it judges the list in its final state. The label functions only read and expect a valid
 * index.
 */
#include "StepEdits.h"

#include <algorithm>

size_t qHash(const StepSelection &selection, size_t seed)
{
    // Mixes in the three fields that operator== compares, so equal selections get equal hashes.
    return qHashMulti(seed, int(selection.kind), selection.id, selection.index);
}

namespace StepEdits {

namespace {

bool inRange(const QList<CampaignStep> &steps, qsizetype index)
{
    return index >= 0 && index < steps.size();
}

QString days(qint64 n)
{
    return n == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(n);
}

} // namespace

bool hasInvite(const QList<CampaignStep> &steps)
{
    return std::any_of(steps.cbegin(), steps.cend(),
                       [](const CampaignStep &s) { return s.type == StepType::invite; });
}

QStringList ids(const QList<CampaignStep> &steps)
{
    QStringList out;
    out.reserve(steps.size());
    for (const CampaignStep &s : steps)
        out.append(s.id);
    return out;
}

qsizetype indexOf(const QList<CampaignStep> &steps, const QString &id)
{
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (steps[i].id == id)
            return i;
    }
    return -1;
}

QString waitLabel(const QList<CampaignStep> &steps, qsizetype index)
{
    const qint64 w = steps.at(index).waitDays;
    // The first step is settled before the look at index - 1, which it does not have. A wait of 3
    // reads "3 days after they join" here, "Accepted · 3 days later" right after a request and "3
    // days later" elsewhere.
    if (index == 0)
        return w == 0 ? QStringLiteral("Right away") : days(w) + QStringLiteral(" after they join");
    if (steps.at(index - 1).type == StepType::invite) {
        return w == 0 ? QStringLiteral("Accepted · right away")
                      : QStringLiteral("Accepted · ") + days(w) + QStringLiteral(" later");
    }
    return w == 0 ? QStringLiteral("Same day") : days(w) + QStringLiteral(" later");
}

QString branchWaitLabel(const QList<CampaignStep> &branch, qsizetype index)
{
    // Always the plural: the branch counts in whole waiting periods, "1 days" included.
    const qint64 n = branch.at(index).waitDays;
    if (index == 0)
        return QStringLiteral("After %1 days").arg(n);
    return n == 0 ? QStringLiteral("Same day") : QStringLiteral("%1 days later").arg(n);
}

QString branchTitle(const CampaignStep &step)
{
    return step.type == StepType::visit ? QStringLiteral("Visit again")
                                        : QStringLiteral("Like a post");
}

OptionalSelection defaultSelection(const QList<CampaignStep> &steps)
{
    for (const CampaignStep &s : steps) {
        if (s.type == StepType::message)
            return StepSelection::step(s.id);
    }
    if (steps.isEmpty())
        return std::nullopt;
    return StepSelection::step(steps.first().id);
}

bool exists(const QList<CampaignStep> &steps, const StepSelection &selection)
{
    const qsizetype i = indexOf(steps, selection.id);
    if (!selection.isBranch())
        return i >= 0;
    // A branch selection needs its request, a branch on it and an index inside that branch. With
    // two follow-ups left, index 2 no longer exists.
    if (i < 0 || !steps[i].unaccepted)
        return false;
    return selection.index >= 0 && selection.index < steps[i].unaccepted->size();
}

void repair(const QList<CampaignStep> &steps, OptionalSelection &selection)
{
    if (selection && !exists(steps, *selection))
        selection = defaultSelection(steps);
}

CampaignStep newStep(const QList<CampaignStep> &steps, StepType type, qsizetype at)
{
    CampaignStep step;
    step.id = freshStepID();
    step.type = type;
    // `at` may be the end of the list or beyond, so the step before it is read only when there is
    // one. In the list request, visit, a message added at the end starts with 2 days; directly
    // after the request it starts with 1.
    const bool afterInvite
        = at >= 1 && at <= steps.size() && steps[at - 1].type == StepType::invite;
    if (at == 0)
        step.waitDays = 0;
    else if (type == StepType::message && !afterInvite)
        step.waitDays = 2;
    else
        step.waitDays = 1;
    // An empty note, not an absent one: a new request starts with its note switched on.
    if (type == StepType::invite)
        step.note = QString();
    if (type == StepType::message)
        step.body = QString();
    return step;
}

void insert(QList<CampaignStep> &steps, OptionalSelection &selection, StepType type, qsizetype at)
{
    // Clamped before newStep(), so the wait is worked out for the place the step really takes: in
    // a list of three, 9 becomes 3 and -1 becomes 0.
    at = std::clamp<qsizetype>(at, 0, steps.size());
    const CampaignStep step = newStep(steps, type, at);
    steps.insert(at, step);
    selection = StepSelection::step(step.id);
}

void move(QList<CampaignStep> &steps, const QString &id, int offset)
{
    const qsizetype i = indexOf(steps, id);
    if (i >= 0)
        moveAt(steps, i, offset);
}

void remove(QList<CampaignStep> &steps, OptionalSelection &selection, const QString &id)
{
    steps.removeIf([&](const CampaignStep &s) { return s.id == id; });
    StepRules::clampBranch(steps);
    repair(steps, selection);
}

CampaignStep stepFor(const QList<CampaignStep> &steps, const QString &id)
{
    const qsizetype i = indexOf(steps, id);
    if (i >= 0)
        return steps[i];
    return CampaignStep{freshStepID(), StepType::visit, 1, {}, {}, {}};
}

void replace(QList<CampaignStep> &steps, const QString &id, const CampaignStep &value)
{
    const qsizetype i = indexOf(steps, id);
    if (i < 0)
        return;
    // The whole step is overwritten, id included, so `value` has to carry the same id for
    // selections to keep finding the step.
    steps[i] = value;
    StepRules::clampBranch(steps);
}

void addBranch(QList<CampaignStep> &steps, OptionalSelection &selection, const QString &id,
               StepType type)
{
    CampaignStep request = stepFor(steps, id);
    QList<CampaignStep> branch = request.unaccepted.value_or(QList<CampaignStep>());
    // Read before the append, so n is both the count that picks the wait and the index of the new
    // step: an empty branch gives wait 7 and index 0, two follow-ups give wait 3 and index 2.
    const qsizetype n = branch.size();
    CampaignStep follow{
        freshStepID(), type, n == 0 ? firstBranchWait : laterBranchWait, {}, {}, {}};
    if (type == StepType::message)
        follow.body = QString();
    branch.append(follow);
    request.unaccepted = branch;
    replace(steps, id, request);
    selection = StepSelection::branch(id, n);
}

void moveAt(QList<CampaignStep> &steps, qsizetype index, int offset)
{
    const qsizetype j = index + offset;
    if (!inRange(steps, index) || !inRange(steps, j))
        return;
    // Swaps the two steps and leaves those between them in place: A, B, C with index 0 and offset
    // 2 becomes C, B, A.
    steps.swapItemsAt(index, j);
    StepRules::clampBranch(steps);
}

void removeAt(QList<CampaignStep> &steps, OptionalSelection &selection, qsizetype index)
{
    if (!inRange(steps, index))
        return;
    steps.removeAt(index);
    StepRules::clampBranch(steps);
    repair(steps, selection);
}

void removeBranch(QList<CampaignStep> &steps, OptionalSelection &selection, qsizetype row,
                  qsizetype k)
{
    if (!inRange(steps, row))
        return;
    CampaignStep &request = steps[row];
    if (request.unaccepted) {
        if (k >= 0 && k < request.unaccepted->size())
            request.unaccepted->removeAt(k);
        if (request.unaccepted->isEmpty())
            request.unaccepted.reset();
    }
    // Copied before clampBranch, because `request` is a reference into the list handed to it. A
    // `k` outside the branch removes nothing, yet the request is still selected.
    const QString id = request.id;
    StepRules::clampBranch(steps);
    selection = StepSelection::step(id);
}

void setWait(QList<CampaignStep> &steps, qsizetype index, qint64 days)
{
    if (!inRange(steps, index))
        return;
    steps[index].waitDays = days;
    StepRules::clampBranch(steps);
}

void setBranchWait(QList<CampaignStep> &steps, qsizetype row, qsizetype k, qint64 days)
{
    // The checks run left to right and guard one another: the row, then that it has a branch, then
    // `k` against the branch's size.
    if (!inRange(steps, row) || !steps[row].unaccepted || k < 0
        || k >= steps[row].unaccepted->size())
        return;
    (*steps[row].unaccepted)[k].waitDays = days;
    StepRules::clampBranch(steps);
}

void setNote(QList<CampaignStep> &steps, qsizetype index, std::optional<QString> note)
{
    // nullopt switches the note off; an empty string keeps it on without text.
    if (inRange(steps, index))
        steps[index].note = std::move(note);
}

void setBody(QList<CampaignStep> &steps, qsizetype index, const QString &body)
{
    if (inRange(steps, index))
        steps[index].body = body;
}

void useTemplate(QList<CampaignStep> &steps, qsizetype index, const QString &text)
{
    if (!inRange(steps, index))
        return;
    if (steps[index].type == StepType::invite)
        steps[index].note = text;
    else
        steps[index].body = text;
}

} // namespace StepEdits
