#pragma once

#include "CampaignSteps.h"
#include "StepSymbols.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// What the sequence editor's inspector edits: a main-line step by its id, or a step of the
// connection request's not-accepted branch by the request's id and the step's index there.
// Steps are named by id so a selection follows its step through moves.
struct StepSelection
{
    enum class Kind { step, branch };

    Kind kind = Kind::step;
    QString id;
    qsizetype index = 0; // in the branch; 0 for a main-line step

    [[nodiscard]] static StepSelection step(const QString &id) { return {Kind::step, id, 0}; }
    [[nodiscard]] static StepSelection branch(const QString &id, qsizetype index)
    {
        return {Kind::branch, id, index};
    }
    [[nodiscard]] bool isBranch() const { return kind == Kind::branch; }

    friend bool operator==(const StepSelection &, const StepSelection &) = default;
};
size_t qHash(const StepSelection &selection, size_t seed = 0);

using OptionalSelection = std::optional<StepSelection>;

// The sequence editor's edits of a step list, apart from any widget: the canvas, the branch
// column, the inspector and the command-line probe all go through these, so they agree on
// default waits, on which edits normalise the branch, and on where the selection goes.
//
// Functions that take a selection leave it where the editor leaves it after that edit.
namespace StepEdits {

inline constexpr int waitMax = 30; // main-line waits the wait field offers, from 0
inline constexpr int branchAddLimit = 3; // the branch column offers no add beyond this
inline constexpr int firstBranchWait = 7;
inline constexpr int laterBranchWait = 3;
inline constexpr int messageLimit = 8000; // only the counter turns red past it

[[nodiscard]] bool hasInvite(const QList<CampaignStep> &steps);
// The top-level ids in order: what the selection and the canvas's cards follow.
[[nodiscard]] QStringList ids(const QList<CampaignStep> &steps);
// The first step with the id, or -1.
[[nodiscard]] qsizetype indexOf(const QList<CampaignStep> &steps, const QString &id);

// The wait text on the connector above main-line step `index`.
[[nodiscard]] QString waitLabel(const QList<CampaignStep> &steps, qsizetype index);
// The wait text above step `index` of a not-accepted branch.
[[nodiscard]] QString branchWaitLabel(const QList<CampaignStep> &branch, qsizetype index);
// "Visit again" or "Like a post".
[[nodiscard]] QString branchTitle(const CampaignStep &step);

// The fallback selection: the first message, else the first step, else none.
[[nodiscard]] OptionalSelection defaultSelection(const QList<CampaignStep> &steps);
[[nodiscard]] bool exists(const QList<CampaignStep> &steps, const StepSelection &selection);
// A selection that points at nothing any more gives way to the default; an empty one stays.
void repair(const QList<CampaignStep> &steps, OptionalSelection &selection);

// A new step of `type` for position `at`, with the wait and empty texts it starts with.
[[nodiscard]] CampaignStep newStep(const QList<CampaignStep> &steps, StepType type, qsizetype at);

// The canvas's edits. Inserting leaves the branches as they are; moving and deleting
// normalise them.
void insert(QList<CampaignStep> &steps, OptionalSelection &selection, StepType type, qsizetype at);
void move(QList<CampaignStep> &steps, const QString &id, int offset);
// Removes every step with the id, with its branch.
void remove(QList<CampaignStep> &steps, OptionalSelection &selection, const QString &id);

// The branch column's view of a request: the first step with the id, or a stand-in visit.
[[nodiscard]] CampaignStep stepFor(const QList<CampaignStep> &steps, const QString &id);
// Its write: replaces the first step with the id and normalises; dropped when there is none.
void replace(QList<CampaignStep> &steps, const QString &id, const CampaignStep &value);
// Appends a follow-up to the request's branch and selects it.
void addBranch(QList<CampaignStep> &steps, OptionalSelection &selection, const QString &id,
               StepType type);

// The inspector's edits, on positions the selection was found at.
void moveAt(QList<CampaignStep> &steps, qsizetype index, int offset);
void removeAt(QList<CampaignStep> &steps, OptionalSelection &selection, qsizetype index);
// Removes branch step `k` of step `row`; an emptied branch becomes no branch. The request is
// selected afterwards.
void removeBranch(QList<CampaignStep> &steps, OptionalSelection &selection, qsizetype row,
                  qsizetype k);
void setWait(QList<CampaignStep> &steps, qsizetype index, qint64 days);
void setBranchWait(QList<CampaignStep> &steps, qsizetype row, qsizetype k, qint64 days);
// Text edits, the note switch and template picks write as given and normalise nothing.
void setNote(QList<CampaignStep> &steps, qsizetype index, std::optional<QString> note);
void setBody(QList<CampaignStep> &steps, qsizetype index, const QString &body);
// A template's text replaces the request's note or the message's body.
void useTemplate(QList<CampaignStep> &steps, qsizetype index, const QString &text);

// Runs `change` on copies of the list and the selection, and hands the copies to `done` when
// either changed: how the canvas and the inspector turn a user's action into one edit.
template <typename Change, typename Done>
void attempt(const QList<CampaignStep> &steps, const OptionalSelection &selection, Change &&change,
             Done &&done)
{
    QList<CampaignStep> newSteps = steps;
    OptionalSelection newSelection = selection;
    change(newSteps, newSelection);
    if (newSteps != steps || newSelection != selection)
        done(newSteps, newSelection);
}

} // namespace StepEdits
