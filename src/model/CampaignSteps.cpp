/*
 * Gives steps their ids, names them for display, checks a sequence and limits the waits in a
 * not-accepted branch. problems is the centre: it gathers findings about the whole sequence first,
 * then walks the steps and uses name and unknownVariables to word what it finds. It changes
 * nothing and leaves the decision to the caller through the blocking flag. clampBranch, by
 * contrast, edits the list it is given.
 */
#include "CampaignSteps.h"

#include "Text.h"

#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

QString freshStepID()
{
    // Id128 writes the UUID without braces or hyphens, so the first 12 characters are all
    // hexadecimal digits. They come before the version digit, so all 12 are random.
    return QUuid::createUuid().toString(QUuid::Id128).left(12).toLower();
}

CampaignStep CampaignStep::reissued() const
{
    CampaignStep copy = *this;
    copy.id = freshStepID();
    if (copy.unaccepted) {
        // Looping over the copy's own list detaches it from the shared data, so the branch of the
        // original step keeps its ids. Each call recurses into deeper branches.
        for (CampaignStep &step : *copy.unaccepted)
            step = step.reissued();
    }
    return copy;
}

// Ids count, so a reissued copy does not equal its source. The branch comparison comes back here
// for each nested step.
bool operator==(const CampaignStep &a, const CampaignStep &b)
{
    return a.id == b.id && a.type == b.type && a.waitDays == b.waitDays && a.note == b.note
        && a.body == b.body && a.unaccepted == b.unaccepted;
}

size_t qHash(const CampaignStep &step, size_t seed)
{
    return Wire::hashFields(step, seed);
}

QString StepProblem::id() const
{
    return stepID.value_or(QStringLiteral("all")) + message;
}

size_t qHash(const StepProblem &problem, size_t seed)
{
    return Wire::hashFields(problem, seed);
}

namespace StepRules {

namespace {

const QRegularExpression &variablePattern()
{
    static const QRegularExpression pattern = [] {
        // The name may hold no braces, so "{{title}}" matches only the inner "{title}". "{}"
        // matches with an empty name, which is then unknown, and a lone "{" is ignored.
        QRegularExpression p(QStringLiteral(R"(\{([^{}]*)\})"));
        if (!p.isValid())
            qFatal("CampaignSteps: the variable pattern does not compile");
        return p;
    }();
    return pattern;
}

// The match is exact: "Title" and " title " are both unknown.
bool isKnownVariable(QStringView name)
{
    for (const auto &v : variables) {
        if (name == QLatin1String(v.key))
            return true;
    }
    return false;
}

} // namespace

// Names come back in text order with repeats kept, so the first entry is the first one a reader
// meets.
QStringList unknownVariables(const QString &text)
{
    QStringList unknown;
    auto it = variablePattern().globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        if (match.capturedStart(1) < 0)
            continue;
        const QString name = match.captured(1);
        if (!isKnownVariable(name))
            unknown.append(name);
    }
    return unknown;
}

// The index must lie within the list. Messages are numbered among messages only, and only when
// there are two or more: in invite, message, message, index 2 gives "Message 2".
QString name(const QList<CampaignStep> &steps, qsizetype index)
{
    switch (steps.at(index).type) {
    case StepType::visit:
        return QStringLiteral("Visit profile");
    case StepType::like:
        return QStringLiteral("Like their latest post");
    case StepType::invite:
        return QStringLiteral("Connection request");
    case StepType::message:
        break;
    }
    const auto isMessage = [](const CampaignStep &s) { return s.type == StepType::message; };
    if (std::count_if(steps.cbegin(), steps.cend(), isMessage) < 2)
        return QStringLiteral("The message");
    const auto upTo = std::count_if(steps.cbegin(), steps.cbegin() + index + 1, isMessage);
    return QStringLiteral("Message %1").arg(upTo);
}

QList<StepProblem> problems(const QList<CampaignStep> &steps)
{
    QList<StepProblem> found;
    const auto countOf = [&](StepType type) {
        return std::count_if(steps.cbegin(), steps.cend(),
                             [type](const CampaignStep &s) { return s.type == type; });
    };
    const auto invites = countOf(StepType::invite);
    const auto messages = countOf(StepType::message);

    // An empty sequence gets this finding and no other, because the function returns before the
    // checks on single steps.
    if (invites == 0 && messages == 0)
        found.append(
            {std::nullopt, QStringLiteral("Add a connection request or a message."), true});
    if (invites >= 2)
        found.append({std::nullopt, QStringLiteral("One connection request per campaign."), true});
    if (steps.size() > maxSteps)
        found.append({std::nullopt, QStringLiteral("At most %1 steps.").arg(maxSteps), true});
    if (steps.isEmpty())
        return found;

    // Found before the main loop, because a message has to know about an invite that comes after
    // it.
    qsizetype firstInvite = -1;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (steps[i].type == StepType::invite) {
            firstInvite = i;
            break;
        }
    }

    bool seenMessage = false;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const CampaignStep &step = steps[i];
        const QString stepName = name(steps, i);
        const bool isMessage = step.type == StepType::message;
        // Messages are checked by their body and all other types by their note, so a note on a
        // visit or like is checked for variables too.
        const QString text = (isMessage ? step.body : step.note).value_or(QString());

        if (isMessage && Text::isBlank(text)) {
            found.append(
                {step.id,
                 stepName + QStringLiteral(" is empty. Write the message, or delete the step."),
                 true});
        }
        // Reports only the first unknown name, so a step with two of them shows the second once
        // the first is corrected.
        if (const QStringList unknown = unknownVariables(text); !unknown.isEmpty()) {
            found.append({step.id,
                          stepName + QStringLiteral(" uses {") + unknown.first()
                              + QStringLiteral("}, which Velto does not fill in."),
                          true});
        }
        // Exactly 300 characters pass. Variables count as written, so "{first_name}" takes 12.
        if (step.type == StepType::invite && step.note
            && characterCount(*step.note) > maxNoteLength) {
            found.append({step.id,
                          QStringLiteral("The note is over %1 characters.").arg(maxNoteLength),
                          true});
        }
        if (isMessage && firstInvite >= 0 && i < firstInvite) {
            found.append(
                {step.id,
                 QStringLiteral("Messages before a connection request only reach people you "
                                "are already connected to."),
                 false});
        }
        // Set after this test, seenMessage limits the advice to the first message. It does not
        // block, since such a campaign can still reach existing connections.
        if (isMessage && firstInvite < 0 && !seenMessage) {
            found.append({step.id,
                          QStringLiteral("With no connection request, only people you are already "
                                         "connected to get messages."),
                          false});
        }
        if (isMessage)
            seenMessage = true;
    }
    return found;
}

// Keeps the waits of a branch within 21 days in total by cutting later steps first. Waits of 0,
// 10, 15 and 3 become 1, 10, 10 and 0: the first is raised to 1, the third gets the 10 days left,
// and nothing remains for the fourth.
void clampBranch(QList<CampaignStep> &steps)
{
    for (CampaignStep &step : steps) {
        // The empty check must come before first(), which needs at least one element.
        if (step.type != StepType::invite || !step.unaccepted || step.unaccepted->isEmpty())
            continue;
        QList<CampaignStep> &branch = *step.unaccepted;
        // Done before the summing loop, so that the total counts the corrected first wait.
        branch.first().waitDays = std::clamp<qint64>(branch.first().waitDays, 1, maxBranchDays);
        // Wide enough that no run of 64-bit waits, negative ones included, can overflow.
        __int128 total = 0;
        for (CampaignStep &b : branch) {
            const __int128 left = maxBranchDays - total;
            if (b.waitDays > left) {
                b.waitDays = qint64(std::max<__int128>(left, 0));
                total = maxBranchDays;
            } else {
                total += b.waitDays;
            }
        }
    }
}

} // namespace StepRules
