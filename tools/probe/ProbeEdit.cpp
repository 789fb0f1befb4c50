// edit OP ARGS: one list edit of the sequence editor over the steps on standard input, with the
// same default waits, branch normalising and limits as the editor; the wait labels it shows.
#include "Probe.h"

#include "StepEdits.h"

#include <QRegularExpression>

#include <functional>
#include <map>

namespace {

// A bad argument or input: one line, and the command's exit.
struct Refusal
{
    QByteArray line;
};

// It leaves by throwing, so functions that return a value can end on a call to it; the command's
// outer handler prints the line and returns 2.
[[noreturn]] void refuse(const QString &line)
{
    throw Refusal{QByteArrayLiteral("edit: ") + line.toUtf8()};
}

qint64 number(const QString &text, const char *what)
{
    // Eighteen digits at most always fit in 64 bits, whose largest value has nineteen, so the
    // conversion cannot overflow. A leading plus is allowed, which lets "+1" through as an offset.
    static const QRegularExpression integer(QStringLiteral(R"(^[+-]?[0-9]{1,18}$)"));
    if (!integer.match(text).hasMatch())
        refuse(QStringLiteral("%1 \"%2\" is not a whole number").arg(QLatin1String(what), text));
    return text.toLongLong();
}

// Only the exact wire spelling of a step type passes; any other text is refused.
StepType kind(const QString &text)
{
    if (const auto type = Wire::fromRawValue<StepType>(text))
        return *type;
    refuse(QStringLiteral("unknown step kind \"%1\" (visit, like, invite or message)").arg(text));
}

// Besides finding the index, this serves as a plain existence check: move and delete call it and
// ignore the result, so that an unknown ID is refused before the edit runs.
qsizetype stepWithID(const QList<CampaignStep> &steps, const QString &id)
{
    const qsizetype i = StepEdits::indexOf(steps, id);
    if (i < 0)
        refuse(QStringLiteral("no step with id \"%1\"").arg(id));
    return i;
}

// The result is a copy for checks and labels; changes must go through StepEdits on the full list.
// A connection request with no branch gives an empty list, so a first branch step can still be
// added to it.
QList<CampaignStep> branchOf(const QList<CampaignStep> &steps, const QString &id)
{
    const qsizetype i = stepWithID(steps, id);
    if (steps[i].type != StepType::invite)
        refuse(QStringLiteral("step \"%1\" is not the connection request").arg(id));
    return steps[i].unaccepted.value_or(QList<CampaignStep>());
}

qsizetype branchIndex(const QList<CampaignStep> &branch, const QString &text)
{
    // K counts from 0. With a branch of two steps, 0 and 1 pass and 2 is refused; an empty branch
    // refuses every K.
    const qint64 k = number(text, "K");
    if (k < 0 || k >= branch.size())
        refuse(QStringLiteral("no branch step %1 (the branch holds %2)").arg(k).arg(branch.size()));
    return qsizetype(k);
}

struct Op
{
    // Counts the words after OP. The command compares it with what was given before calling run,
    // so the functions below index their arguments without checking the length.
    int arguments;
    // Changes the list, or returns a text to write in its place.
    std::function<std::optional<QString>(QList<CampaignStep> &, const QStringList &)> run;
};

const std::map<QString, Op> &ops()
{
    // Built on the first call and kept. Each function makes its checks before it edits, and a
    // refusal throws, so a refused edit prints no list.
    static const std::map<QString, Op> table{
        {QStringLiteral("insert"),
         {2,
          [](QList<CampaignStep> &steps, const QStringList &a) -> std::optional<QString> {
              const StepType type = kind(a[0]);
              const qint64 at = number(a[1], "INDEX");
              // INDEX is a place to insert at, so the size itself is valid: a list of three steps
              // takes 0 to 3.
              if (at < 0 || at > steps.size())
                  refuse(QStringLiteral("INDEX %1 is outside 0 to %2").arg(at).arg(steps.size()));
              // The limit is tested before the insert, so a list already at the maximum is refused
              // whatever the kind.
              if (steps.size() >= StepRules::maxSteps)
                  refuse(QStringLiteral("the list already holds %1 steps").arg(steps.size()));
              if (type == StepType::invite && StepEdits::hasInvite(steps))
                  refuse(QStringLiteral("the list already holds a connection request"));
              // The edit functions want a selection to work with. A single command has none to
              // keep, so an empty one is passed and dropped afterwards.
              OptionalSelection selection;
              StepEdits::insert(steps, selection, type, at);
              return std::nullopt;
          }}},
        {QStringLiteral("move"),
         {2,
          [](QList<CampaignStep> &steps, const QStringList &a) -> std::optional<QString> {
              stepWithID(steps, a[0]);
              const qint64 offset = number(a[1], "OFFSET");
              // A step moves by one place per call. Both "1" and "+1" parse to 1, and the message
              // quotes the text as it was typed.
              if (offset != -1 && offset != 1)
                  refuse(QStringLiteral("OFFSET is -1 or +1, not %1").arg(a[1]));
              StepEdits::move(steps, a[0], int(offset));
              return std::nullopt;
          }}},
        {QStringLiteral("delete"),
         {1,
          [](QList<CampaignStep> &steps, const QStringList &a) -> std::optional<QString> {
              stepWithID(steps, a[0]);
              OptionalSelection selection;
              StepEdits::remove(steps, selection, a[0]);
              return std::nullopt;
          }}},
        {QStringLiteral("branch-add"),
         {2,
          [](QList<CampaignStep> &steps, const QStringList &a) -> std::optional<QString> {
              // The copy is needed just for its size; the edit below works on the list itself and
              // finds the step by its ID.
              const QList<CampaignStep> branch = branchOf(steps, a[0]);
              const StepType type = kind(a[1]);
              if (type != StepType::visit && type != StepType::like)
                  refuse(QStringLiteral("the branch takes only visit and like"));
              // The kind has been checked by now, so a wrong kind is reported even when the branch
              // is full.
              if (branch.size() >= StepEdits::branchAddLimit)
                  refuse(QStringLiteral("the branch already holds %1 steps").arg(branch.size()));
              OptionalSelection selection;
              StepEdits::addBranch(steps, selection, a[0], type);
              return std::nullopt;
          }}},
        {QStringLiteral("branch-remove"),
         {2,
          [](QList<CampaignStep> &steps, const QStringList &a) -> std::optional<QString> {
              // This proves that the step exists, that it is a connection request and that K is in
              // range, so the second lookup below cannot refuse. Removal takes the step's index,
              // where adding takes its ID.
              const qsizetype k = branchIndex(branchOf(steps, a[0]), a[1]);
              OptionalSelection selection;
              StepEdits::removeBranch(steps, selection, stepWithID(steps, a[0]), k);
              return std::nullopt;
          }}},
        {QStringLiteral("label"),
         {1,
          [](QList<CampaignStep> &steps, const QStringList &a) -> std::optional<QString> {
              const qint64 i = number(a[0], "INDEX");
              // Here INDEX must name an existing step, unlike for insert: three steps allow 0 to
              // 2, and an empty list allows none.
              if (i < 0 || i >= steps.size())
                  refuse(QStringLiteral("no step at index %1 (the list holds %2 steps)")
                             .arg(i)
                             .arg(steps.size()));
              return StepEdits::waitLabel(steps, qsizetype(i));
          }}},
        {QStringLiteral("branch-label"),
         {2,
          [](QList<CampaignStep> &steps, const QStringList &a) -> std::optional<QString> {
              // One copy of the branch serves both the range check and the label, so K is checked
              // against the same list it then indexes.
              const QList<CampaignStep> branch = branchOf(steps, a[0]);
              return StepEdits::branchWaitLabel(branch, branchIndex(branch, a[1]));
          }}},
    };
    return table;
}

const ProbeCommand editCommand(
    "edit",
    "edit OP ARGS  (steps on stdin; OP is insert KIND INDEX, move ID OFFSET, delete ID, "
    "branch-add ID KIND, branch-remove ID K: the edited steps as wire JSON; label INDEX, "
    "branch-label ID K: the wait label as text)",
    [](ProbeContext &context) {
        // Refusals from the checks, the reading and the edit all end in the one handler below, as
        // a single line on standard error and exit 2.
        try {
            if (context.args.isEmpty())
                refuse(QStringLiteral("give an OP"));
            const QString name = context.args.first();
            const auto op = ops().find(name);
            if (op == ops().end())
                refuse(QStringLiteral("unknown OP \"%1\"").arg(name));
            const QStringList arguments = context.args.mid(1);
            // The count is checked before standard input is read, so a wrong call fails at once
            // and does not wait for steps.
            if (arguments.size() != op->second.arguments)
                refuse(QStringLiteral("%1 takes %2 arguments").arg(name).arg(op->second.arguments));
            QList<CampaignStep> steps;
            try {
                steps = Wire::decode<QList<CampaignStep>>(context.readInput());
            } catch (const DecodeError &error) {
                // This throws from within the handler, so the refusal goes on to the outer catch.
                // Unreadable steps therefore exit with 2 here.
                refuse(QStringLiteral("the steps do not read: ") + error.describe());
            }
            // A returned text is printed as it is, and the list is then not written; without one,
            // the whole edited list is.
            if (const auto text = op->second.run(steps, arguments))
                probeOut(text->toUtf8());
            else
                probeOut(Wire::encode(steps));
            return 0;
        } catch (const Refusal &refusal) {
            probeErr(refusal.line);
            return 2;
        }
    });

} // namespace
