/*
 * Builds the surroundings a people picker needs in a test and wires them together in PickerBench.
 * The constructor scripts the answer for the leads, makes an account over that source, optionally
 * sets its LinkedIn status, then puts a picker in a host widget and starts recording choices. A
 * test usually calls show, then loaded to run the fake clock, acts on the picker and reads last or
 * written.
 */
#pragma once

// A people picker over a scripted source on a fake clock, shown in a plain host window, with
// the choices it writes recorded; fakes for the file panels and the file manager.

#include "FileRevealer.h"
#include "HomeFixture.h"
#include "PeopleFiles.h"
#include "PeoplePicker.h"
#include "Samples.h"

#include <QVBoxLayout>

namespace People {

using namespace Home;

// The defaults for status and link describe an eligible lead, so a test passes only what should
// differ. An omitted title, company or target is absent, not an empty string.
inline Lead lead(const QString &id, std::optional<QString> name, std::optional<QString> title = {},
                 std::optional<QString> company = {}, std::optional<QString> target = {},
                 QString status = QStringLiteral("new"),
                 std::optional<QString> url = QStringLiteral("https://www.linkedin.com/in/x"))
{
    Lead value;
    value.id = id;
    value.personName = std::move(name);
    value.personTitle = std::move(title);
    value.companyName = std::move(company);
    value.targetLabel = std::move(target);
    value.status = std::move(status);
    value.linkedinUrl = std::move(url);
    return value;
}

// Three eligible leads and four that are never listed.
inline QList<Lead> sampleLeads()
{
    // l3 has no name and is still eligible. l4 and l5 are ruled out by status, l6 by an absent
    // link and l7 by a link that is present but empty, since QString() fills the optional.
    return {
        lead(u"l1"_qs, u"Maya Lindqvist"_qs, u"Head of Growth"_qs, u"Brightlane"_qs,
             u"Post: pricing teardown"_qs),
        lead(u"l2"_qs, u"Jonas Okafor"_qs, u"VP of Sales"_qs, u"Tallyforge"_qs),
        lead(u"l3"_qs, std::nullopt, u"Founder"_qs),
        lead(u"l4"_qs, u"Dismissed Person"_qs, {}, {}, {}, u"dismissed"_qs),
        lead(u"l5"_qs, u"Filtered Person"_qs, {}, {}, {}, u"filtered"_qs),
        lead(u"l6"_qs, u"No Link"_qs, {}, {}, {}, u"new"_qs, std::nullopt),
        lead(u"l7"_qs, u"Empty Link"_qs, {}, {}, {}, u"new"_qs, QString()),
    };
}

class FakePeopleFiles : public PeopleFiles
{
public:
    // The destructor sets the shared instance to null instead of restoring an earlier one, so keep
    // a single fake alive at a time.
    FakePeopleFiles() { PeopleFiles::setShared(this); }
    ~FakePeopleFiles() override { PeopleFiles::setShared(nullptr); }

    std::optional<QString> chooseFile(QWidget *) override
    {
        ++opened;
        return openAnswer;
    }
    std::optional<QString> chooseSaveTarget(QWidget *, const QString &suggested) override
    {
        suggestedNames.append(suggested);
        return saveAnswer;
    }

    // Both answers start absent, so a test that sets neither gets no path back.
    std::optional<QString> openAnswer;
    std::optional<QString> saveAnswer;
    int opened = 0;
    QStringList suggestedNames;
};

class FakeRevealer : public FileRevealer
{
public:
    FakeRevealer() { FileRevealer::setShared(this); }
    ~FakeRevealer() override { FileRevealer::setShared(nullptr); }
    void reveal(const QString &path) override { revealed.append(path); }
    QStringList revealed;
};

struct PickerBench
{
    explicit PickerBench(bool allowLater,
                         std::optional<LinkedinStatus> status = Samples::linkedin(),
                         QList<Lead> leads = sampleLeads())
        : source(std::make_shared<ScriptedSource>())
    {
        // Scripted before the account exists, so a load finds its answer however early it starts.
        source->answer(u"leads"_qs, leads);
        account = std::make_unique<Account>(source);
        if (status)
            account->store->setStatus(*status);
        host = std::make_unique<QWidget>();
        host->setPalette(Theme::palette());
        host->resize(860, 640);
        auto *column = new QVBoxLayout(host.get());
        // The layout gives the picker to the host as a child, and the host deletes it.
        picker = new PeoplePicker(*account->store, allowLater);
        column->addWidget(picker);
        QObject::connect(picker, &PeoplePicker::choiceChanged,
                         [this](const PeopleChoice &choice) { written.append(choice); });
    }

    void show()
    {
        host->show();
        settle();
    }
    // Runs the fake clock until the leads have loaded.
    bool loaded()
    {
        return runUntil(desktop.clock, [this] { return !picker->loadingLeads(); });
    }
    [[nodiscard]] PeopleChoice last() const
    {
        // The placeholder id belongs to no sample lead, so a comparison fails readably when no
        // choice was written.
        return written.isEmpty() ? PeopleChoice::leads({u"(nothing written)"_qs}) : written.last();
    }

    // Members are destroyed in reverse order: the host and its picker go before the account whose
    // store the picker was given.
    FakeDesktop desktop;
    FakePeopleFiles files;
    FakeRevealer revealer;
    std::shared_ptr<ScriptedSource> source;
    std::unique_ptr<Account> account;
    std::unique_ptr<QWidget> host;
    PeoplePicker *picker = nullptr;
    QList<PeopleChoice> written;
};

inline QString fixture(const QString &name)
{
    return QDir(QStringLiteral(VELTO_FIXTURES)).filePath(name);
}

} // namespace People
