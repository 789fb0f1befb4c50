// Commands over the records and the step rules: decode TYPE, problems, clamp, name INDEX.
#include "Probe.h"

#include "Campaign.h"
#include "CampaignPerson.h"
#include "CampaignSteps.h"
#include "InboxItem.h"
#include "LinkedinStatus.h"
#include "PeopleChoice.h"
#include "SupportTicket.h"
#include "TemplateLibrary.h"

#include <QMap>

namespace {

// Reads the bytes as the type and writes them back in the wire form.
using Roundtrip = QByteArray (*)(QByteArrayView);

// Decoding throws DecodeError on bad input before anything is encoded, so the caller gets either
// the full wire text or an exception.
template <typename T> QByteArray roundtrip(QByteArrayView json)
{
    return Wire::encode(Wire::decode<T>(json));
}

// Maps a type's name to the function instantiated for it, which lets a name typed at run time pick
// a compile-time type. Each add makes two entries, the type and its list.
struct TypeTable
{
    QMap<QString, Roundtrip> entries;

    template <typename T> void add(const QString &name)
    {
        entries.insert(name, &roundtrip<T>);
        entries.insert(name + QStringLiteral("[]"), &roundtrip<QList<T>>);
    }

    // Records go by their own name, nested ones as "Campaign.Counts".
    template <typename T> void add()
    {
        // A nested record named "Campaign::Counts" is entered as "Campaign.Counts", and its list
        // as "Campaign.Counts[]".
        add<T>(QString::fromLatin1(Wire::Record<T>::name)
                   .replace(QStringLiteral("::"), QStringLiteral(".")));
    }
};

const TypeTable &types()
{
    // Filled once, on first use. A new record needs a line here before decode can find it.
    static const TypeTable table = [] {
        TypeTable t;
        t.add<CampaignStep>();
        // The name is given by hand because the form without one reads it from Wire::Record, which
        // is for records, and this is an enum.
        t.add<StepType>(QStringLiteral("StepType"));
        t.add<TemplateLibrary>();
        t.add<TemplateLibrary::Situation>();
        t.add<TemplateLibrary::Message>();
        t.add<TemplateLibrary::Playbook>();
        t.add<CampaignPerson>();
        t.add<PeoplePage>();
        t.add<Lead>();
        t.add<LeadsPage>();
        t.add<ImportPerson>();
        t.add<AddResult>();
        t.add<CampaignStats>();
        t.add<CampaignStats::StepCount>();
        t.add<CampaignStats::Totals>();
        t.add<Campaign>();
        t.add<Campaign::Counts>();
        t.add<Campaign::RecentReply>();
        t.add<CampaignsSummary>();
        t.add<CampaignsSummary::Totals>();
        t.add<CampaignDay>();
        t.add<InboxItem>();
        t.add<InboxPage>();
        t.add<ChatMessage>();
        t.add<LinkedinStatus>();
        t.add<LinkedinStatus::Schedule>();
        t.add<LinkedinStatus::Today>();
        t.add<ScheduleSettings>();
        t.add<LinkedinLoginStep>();
        t.add<SupportTicket>();
        t.add<SupportMessage>();
        t.add<SupportThread>();
        t.add<LinkedinImport>();
        // Also an enum, so the dotted name is written out in the form the records get.
        t.add<LinkedinImport::Kind>(QStringLiteral("LinkedinImport.Kind"));
        t.add<SourcePreview>();
        t.add<PreviewPerson>();
        return t;
    }();
    return table;
}

// Returns the exit code along with printing, so a command can return the call directly; readSteps
// drops the value and signals by an empty result.
int decodeError(const DecodeError &error)
{
    probeErr("decode error: " + error.describe().toUtf8());
    return 1;
}

// The step list on standard input, or a decode error.
std::optional<QList<CampaignStep>> readSteps(ProbeContext &context)
{
    try {
        // An empty result means that the error has already been printed, so callers just return 1.
        // An empty list is a valid result and is not the same thing.
        return Wire::decode<QList<CampaignStep>>(context.readInput());
    } catch (const DecodeError &error) {
        decodeError(error);
        return std::nullopt;
    }
}

const ProbeCommand decodeCommand(
    "decode",
    "decode TYPE   (TYPE is a record such as Campaign, Campaign.Counts, or TYPE[] for a list; "
    "`decode types` lists them)",
    [](ProbeContext &context) {
        if (context.args.size() != 1) {
            probeErr("decode: give one TYPE");
            return 2;
        }
        const QString name = context.args.first();
        if (name == u"types") {
            // The map is ordered by key, so the names come out sorted, each type with its list
            // form.
            for (auto it = types().entries.cbegin(); it != types().entries.cend(); ++it)
                probeOut(it.key().toUtf8());
            return 0;
        }
        // An unknown name gives a null function pointer, tested below before standard input is
        // read.
        const Roundtrip run = types().entries.value(name);
        if (!run) {
            probeErr("decode: unknown type \"" + name.toUtf8() + "\" (`decode types` lists them)");
            return 2;
        }
        try {
            // The round trip is finished before the print begins, so input that does not decode
            // leaves standard output empty.
            probeOut(run(context.readInput()));
        } catch (const DecodeError &error) {
            return decodeError(error);
        }
        return 0;
    });

const ProbeCommand problemsCommand(
    "problems",
    "problems      (steps on stdin; one line per finding: step id or -, blocking 1/0, message)",
    [](ProbeContext &context) {
        const auto steps = readSteps(context);
        if (!steps)
            return 1;
        // Findings do not change the exit code: even a blocking one ends with 0, and 1 is kept for
        // input that does not decode. A blocking finding on step "s1" prints as s1, 1 and the
        // message, split by tabs; one without a step starts with "-".
        for (const StepProblem &problem : StepRules::problems(*steps)) {
            probeOut(problem.stepID.value_or(QStringLiteral("-")).toUtf8() + '\t'
                     + (problem.blocking ? '1' : '0') + '\t' + problem.message.toUtf8());
        }
        return 0;
    });

const ProbeCommand clampCommand("clamp",
                                "clamp         (steps on stdin, written back after clampBranch)",
                                [](ProbeContext &context) {
                                    // Not const, because the clamp below changes the list in place
                                    // before it is written back.
                                    auto steps = readSteps(context);
                                    if (!steps)
                                        return 1;
                                    StepRules::clampBranch(*steps);
                                    probeOut(Wire::encode(*steps));
                                    return 0;
                                });

const ProbeCommand nameCommand(
    "name", "name INDEX    (steps on stdin; the display name of the step at INDEX, from 0)",
    [](ProbeContext &context) {
        if (context.args.size() != 1) {
            probeErr("name: give one INDEX");
            return 2;
        }
        // The flag is needed because text that is not a number converts to 0, which would
        // otherwise pass as the first step.
        bool ok = false;
        const qlonglong index = context.args.first().toLongLong(&ok);
        // The steps are read before the index is judged, since the message below gives the list's
        // size. Input that does not decode is therefore reported ahead of a bad index.
        const auto steps = readSteps(context);
        if (!steps)
            return 1;
        // For a list of three steps, 0 to 2 pass. An index outside the list exits with 1, while a
        // wrong number of arguments exits with 2.
        if (!ok || index < 0 || index >= steps->size()) {
            probeErr("name: no step at index \"" + context.args.first().toUtf8()
                     + "\" (the list holds " + QByteArray::number(steps->size()) + " steps)");
            return 1;
        }
        probeOut(StepRules::name(*steps, index).toUtf8());
        return 0;
    });

} // namespace
