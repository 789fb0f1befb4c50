#pragma once

#include "Text.h"
#include "Wire.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

// The kind of a step, in listing order.
enum class StepType { visit, like, invite, message };
VELTO_ENUM(StepType, (visit, "visit"), (like, "like"), (invite, "invite"), (message, "message"))

// One step of a campaign's sequence.
struct CampaignStep
{
    QString id;
    StepType type = StepType::visit;
    qint64 waitDays = 0;
    std::optional<QString> note;
    std::optional<QString> body;
    // The not-accepted branch of an invite step; absent and empty are different values.
    std::optional<QList<CampaignStep>> unaccepted;

    // A copy under fresh ids, branches included at every depth.
    [[nodiscard]] CampaignStep reissued() const;

    // Written out, not defaulted: a defaulted one would ask whether lists of steps compare
    // while the step is still incomplete, and the answer "no" would stick for the whole
    // translation unit, deleting equality for steps and every record that holds them.
    friend bool operator==(const CampaignStep &a, const CampaignStep &b);
};
VELTO_RECORD(CampaignStep, (id, "id"), (type, "type"), (waitDays, "wait_days"), (note, "note"),
             (body, "body"), (unaccepted, "unaccepted"))
size_t qHash(const CampaignStep &step, size_t seed = 0);

// One finding about a sequence.
struct StepProblem
{
    std::optional<QString> stepID;
    QString message;
    bool blocking = false;

    // stepID (or "all") immediately followed by the message.
    [[nodiscard]] QString id() const;

    friend bool operator==(const StepProblem &, const StepProblem &) = default;
};
VELTO_RECORD(StepProblem, (stepID, "step_i_d"), (message, "message"), (blocking, "blocking"))
size_t qHash(const StepProblem &problem, size_t seed = 0);

// The one judge of a step sequence.
namespace StepRules {

inline constexpr int maxSteps = 10;
inline constexpr int maxNoteLength = 300;
inline constexpr int maxBranchDays = 21;

struct Variable
{
    const char *key;
    const char *label;
};
inline constexpr std::array<Variable, 4> variables{{
    {"first_name", "first name"},
    {"last_name", "last name"},
    {"company", "company"},
    {"title", "job title"},
}};

[[nodiscard]] QList<StepProblem> problems(const QList<CampaignStep> &steps);
[[nodiscard]] QString name(const QList<CampaignStep> &steps, qsizetype index);
[[nodiscard]] QStringList unknownVariables(const QString &text);
void clampBranch(QList<CampaignStep> &steps);

// Notes are measured in characters as a reader counts them.
using Text::characterCount;

} // namespace StepRules

// 12 lower-case hexadecimal characters from a fresh random UUID.
[[nodiscard]] QString freshStepID();
