// The decoder against arbitrary bytes. The first byte picks what the rest is read as ('a' is
// an inbox page, 'b' a campaign list, ...); every answer must either decode or fail with a
// DecodeError, and what decodes must write out and read back to the same value.
#include "Campaign.h"
#include "CampaignPerson.h"
#include "Dates.h"
#include "InboxItem.h"
#include "LinkedinStatus.h"
#include "PeopleChoice.h"
#include "SupportTicket.h"
#include "TemplateLibrary.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Ends the process so that the fuzzer keeps the input. It never returns, so in the round trip
// below the second value is always set once the code goes on.
[[noreturn]] void fault(const char *what, const QByteArray &detail = {})
{
    std::fprintf(stderr, "fuzz_decode: %s\n%s\n", what, detail.constData());
    std::abort();
}

// Decodes, writes, reads again: the second writing must give the same bytes, and where the
// record has equality the two values must be equal.
template <typename T> std::optional<T> check(QByteArrayView json)
{
    T value;
    try {
        value = Wire::decode<T>(json);
    } catch (const DecodeError &error) {
        if (error.message.isEmpty() || error.detail.isEmpty())
            fault("a decode error without text");
        // A proper refusal is not a fault. The empty result lets the caller skip the checks that
        // need a value.
        return std::nullopt;
    }
    // The first writing is the reference, not the input, because the same JSON value can be
    // spelled with other spacing or escapes.
    const QByteArray written = Wire::encode(value);
    T again;
    try {
        again = Wire::decode<T>(written);
    } catch (const DecodeError &error) {
        fault("what was written does not read back", written + '\n' + error.describe().toUtf8());
    }
    if (Wire::encode(again) != written)
        fault("writing is not stable", written);
    // Stable bytes alone would miss a field that the writer drops: both writings would lack it and
    // still match. Comparing the values shows such a loss, for the types that can be compared.
    if constexpr (std::equality_comparable<T>) {
        if (!(again == value))
            fault("the value read back differs", written);
    }
    return value;
}

// Takes its own copy of the list, because clamping changes the steps. The findings and names are
// asked for first, on the steps as they were decoded; the limits are checked only after the clamp.
void rules(QList<CampaignStep> steps)
{
    // Only the empty list has a fixed number of findings, exactly one. For other lists the call
    // just has to return.
    const auto problems = StepRules::problems(steps);
    if (steps.isEmpty() && problems.size() != 1)
        fault("an empty sequence has one finding");
    for (qsizetype i = 0; i < steps.size(); ++i)
        (void)StepRules::name(steps, i);
    StepRules::clampBranch(steps);
    for (const CampaignStep &step : steps) {
        if (step.type != StepType::invite || !step.unaccepted || step.unaccepted->isEmpty())
            continue;
        // The first wait has a lower bound of its own, while later waits count only through the
        // sum: 5, 10 and 6 make 21 and pass, 5, 10 and 7 make 22 and fail.
        const qint64 first = step.unaccepted->first().waitDays;
        if (first < 1 || first > 21)
            fault("the first branch wait is outside 1 to 21");
        // With no negative waits (which only a hand-made answer holds) the sum is bounded.
        __int128 total = 0;
        bool negative = false;
        for (const CampaignStep &b : *step.unaccepted) {
            // The sum is kept in 128 bits so that adding very large waits cannot overflow and wrap
            // round to a value that looks allowed.
            total += b.waitDays;
            negative = negative || b.waitDays < 0;
        }
        // A single negative wait lifts the upper bound for the whole branch, but not the check on
        // its first wait.
        if (!negative && total > 21)
            fault("the branch waits add up to more than 21 days");
    }
    // These are the steps after clamping. A copy must have an id of 12 characters and keep the
    // type and the wait; its branch is not compared.
    for (const CampaignStep &step : steps) {
        const CampaignStep copy = step.reissued();
        if (copy.id.size() != 12 || copy.type != step.type || copy.waitDays != step.waitDays)
            fault("reissued changed more than the ids");
    }
}

// The short and long forms take text of any kind, so they run even when it is not a date. The
// other forms need a parsed moment.
void dates(QByteArrayView bytes)
{
    const QString text = QString::fromUtf8(bytes);
    const auto moment = Dates::parse(text);
    (void)Dates::shortText(text);
    (void)Dates::longText(text);
    if (moment) {
        (void)Dates::ahead(*moment);
        (void)Dates::dayLabel(*moment);
        (void)Dates::dayStamp(*moment);
        // The moment must come back exactly, so a stamp has to carry all the precision that
        // parsing keeps.
        const QString stamp = Dates::stamp(*moment);
        const auto back = Dates::parse(stamp);
        if (!back || *back != *moment)
            fault("a stamp does not parse back", stamp.toUtf8());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Without a first byte there is nothing to choose by, and the size less one below would wrap
    // round to a huge length.
    if (size == 0)
        return 0;
    const QByteArrayView json(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    // The cast back to an unsigned byte keeps the remainder from being negative, so any first byte
    // lands on one of the cases. For example, 'p' is 15 after 'a' and wraps to 0, an inbox page,
    // and 'A' gives 224, whose remainder is 14, the dates.
    switch (std::uint8_t(data[0] - 'a') % 15) {
    case 0:
        check<InboxPage>(json);
        break;
    case 1:
        // The step rules run only on campaigns that decoded and survived the round trip.
        if (const auto list = check<QList<Campaign>>(json)) {
            for (const Campaign &c : *list)
                rules(c.currentSteps());
        }
        break;
    case 2:
        // Playbook steps go through the same rules as campaign steps, and each library text
        // through the search for unknown variables.
        if (const auto library = check<TemplateLibrary>(json)) {
            for (const auto &p : library->playbooks)
                rules(p.steps);
            for (const auto &m : library->library)
                (void)StepRules::unknownVariables(m.text);
        }
        break;
    case 3:
        check<LinkedinStatus>(json);
        break;
    case 4:
        check<SupportThread>(json);
        break;
    case 5:
        // A bare list of steps is the shortest way to the rules, with no campaign around it to get
        // right first.
        if (const auto steps = check<QList<CampaignStep>>(json))
            rules(*steps);
        break;
    case 6:
        // Labels and roles have no expected value here; they only have to cope with whatever field
        // values decoded.
        if (const auto page = check<PeoplePage>(json)) {
            for (const CampaignPerson &p : page->items) {
                (void)p.whereLabel({});
                (void)p.role();
            }
        }
        break;
    case 7:
        if (const auto page = check<LeadsPage>(json)) {
            for (const Lead &lead : page->engagements)
                (void)lead.eligible();
        }
        break;
    case 8:
        check<CampaignStats>(json);
        break;
    case 9:
        check<CampaignsSummary>(json);
        break;
    case 10:
        check<LinkedinLoginStep>(json);
        break;
    case 11:
        check<SourcePreview>(json);
        break;
    case 12:
        check<QList<SupportTicket>>(json);
        break;
    case 13:
        // The date of an item is handed on as the text that arrived, so the short form also meets
        // strings that are no dates.
        if (const auto items = check<QList<InboxItem>>(json)) {
            for (const InboxItem &item : *items) {
                (void)item.firstName();
                (void)item.stateLabel();
                (void)Dates::shortText(item.lastAt);
            }
        }
        break;
    case 14:
        // The one case that reads the rest as plain text instead of JSON.
        dates(json);
        break;
    }
    return 0;
}
