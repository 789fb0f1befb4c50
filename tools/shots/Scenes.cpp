#include "Scenes.h"

#include "AddPeopleSheet.h"
#include "AppState.h"
#include "BlueButton.h"
#include "BranchColumn.h"
#include "CampaignDetailView.h"
#include "CampaignsView.h"
#include "Commands.h"
#include "ConfirmDialog.h"
#include "ConnectCard.h"
#include "ConversationPane.h"
#include "Edge.h"
#include "Harness.h"
#include "InboxView.h"
#include "Inspector.h"
#include "MainShell.h"
#include "MoreMenu.h"
#include "NewCampaignSheet.h"
#include "Onboarding.h"
#include "OrvaneStore.h"
#include "PeoplePicker.h"
#include "Preferences.h"
#include "ReplyField.h"
#include "Screens.h"
#include "SequenceCanvas.h"
#include "Sidebar.h"
#include "StartPage.h"
#include "StepBuilder.h"
#include "StepNode.h"
#include "SystemLook.h"
#include "TemplatePicker.h"
#include "VeltoApp.h"
#include "WelcomeTour.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

using Source = PeoplePicker::Source;

const QString sampleAccount = QStringLiteral("sample");

// --- what the sessions store before the app starts ---

// The sample account as a returning user sees it: no intro, the welcome tour already seen.
void returning()
{
    Preferences::shared().setIntroStyle(QStringLiteral("off"));
    Preferences::shared().setFlag(Onboarding::flagKey(Onboarding::welcomeTourFlag, sampleAccount),
                                  true);
}

// A first launch of the sample account without the intro: the welcome tour is still to come.
void firstLaunch()
{
    Preferences::shared().setIntroStyle(QStringLiteral("off"));
}

// The full intro plays at launch.
void fullIntro()
{
    returning();
    Preferences::shared().setIntroStyle(QStringLiteral("full"));
}

// The short intro: "auto" shortly after a full one.
void shortIntro()
{
    returning();
    Preferences::shared().setIntroStyle(QStringLiteral("auto"));
    Preferences::shared().setLastFullIntro(double(Clock::shared().now().toMSecsSinceEpoch())
                                           / 1000);
}

// The sample account opening on the inbox.
void startInInbox()
{
    returning();
    Preferences::shared().setValue(Preferences::startSectionKey, QStringLiteral("inbox"));
}

// Someone who has signed in on this computer before: the sign-in screen opens on signing in.
void signedInBefore()
{
    Preferences::shared().setSignedInOnce(true);
}

// --- helpers over the shell ---

CampaignsView *campaignsView(Harness &h)
{
    auto *view = qobject_cast<CampaignsView *>(h.shell().currentScreen());
    Harness::require(view != nullptr, QStringLiteral("the campaigns screen"));
    return view;
}

CampaignDetailView *openCampaign(Harness &h, int row)
{
    const QList<SidebarRow *> rows = h.shell().sidebar()->campaignRows();
    Harness::require(rows.size() > row,
                     QStringLiteral("a campaign row %1 in the sidebar").arg(row));
    h.click(rows.at(row));
    h.settle();
    CampaignDetailView *detail = campaignsView(h)->detail();
    Harness::require(detail && detail->tabView(), QStringLiteral("the campaign screen's tab"));
    return detail;
}

StepBuilder *editor(CampaignDetailView *detail)
{
    auto *builder = qobject_cast<StepBuilder *>(detail->tabView());
    Harness::require(builder != nullptr, QStringLiteral("the sequence editor"));
    return builder;
}

const CampaignStep *firstOfType(const QList<CampaignStep> &steps, StepType type)
{
    for (const CampaignStep &step : steps) {
        if (step.type == type)
            return &step;
    }
    Harness::fail(QStringLiteral("no step of the kind %1").arg(int(type)));
}

// Closes a popup menu or popover without choosing anything.
void dismiss(Harness &h, QWidget *popup)
{
    popup->close();
    h.settle(100ms);
}

// A file of people as a user would choose one, and one the reader refuses.
struct PeopleFiles
{
    PeopleFiles()
    {
        write(QStringLiteral("people.csv"),
              "Name,Company,Title,LinkedIn\n"
              "Ada Quinn,Brightline,Founder,https://www.linkedin.com/in/ada-quinn\n"
              "Kai Moreno Lund,Copperfield Labs,VP of Sales,linkedin.com/in/kai-lund\n"
              "Noor Haddad,Tallyforge,Head of Growth,https://www.linkedin.com/in/noor-haddad/\n"
              "Sam Okoro,Lumenfield,,\n");
        // A profile link where the column names should be.
        write(QStringLiteral("no-header.csv"),
              "  https://www.linkedin.com/in/robin-ashby  ,Robin\n"
              "linkedin.com/in/kemal-ortega,Kemal\n");
    }
    void write(const QString &name, const char *text)
    {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0)
            Harness::fail(QStringLiteral("cannot write %1").arg(file.fileName()));
    }
    [[nodiscard]] QString path(const QString &name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

// The file is read on a worker thread, in real time; the app's clock waits for it.
void readFile(Harness &h, PeoplePicker *picker, const QString &path)
{
    const quint64 before = picker->fileGeneration();
    (void)picker->read(path);
    h.waitUntil([&] { return picker->fileGeneration() > before; }, QStringLiteral("the file read"));
    h.settle();
}

// Each pane of the people picker, saved as `prefix`<pane>.png.
void pickerPanes(Harness &h, PeoplePicker *picker, const QString &prefix)
{
    const auto shot = [&](const char *pane) { h.shoot(prefix + QString::fromLatin1(pane)); };

    picker->setSource(Source::leads);
    h.settle();
    const QList<Lead> leads = picker->eligible();
    Harness::require(leads.size() >= 3, QStringLiteral("three leads"));
    for (int i = 0; i < 3; ++i)
        picker->toggleLead(leads.at(i).id);
    h.settle();
    shot("leads");

    PeopleFiles files;
    picker->setSource(Source::csv);
    h.settle();
    shot("file");
    readFile(h, picker, files.path(QStringLiteral("people.csv")));
    shot("file-loaded");
    readFile(h, picker, files.path(QStringLiteral("no-header.csv")));
    shot("file-error");

    picker->setSource(Source::paste);
    picker->setPasted(QStringLiteral("https://www.linkedin.com/in/robin-ashby\n"
                                     "linkedin.com/in/kemal-ortega/\n"
                                     "linkedin.com/in/robin-ashby?trk=x\n"
                                     "not a link"));
    h.settle();
    shot("paste");

    // A post's pane given a profile's address.
    picker->setSource(Source::post);
    picker->setUrl(QStringLiteral("https://www.linkedin.com/in/robin-ashby"));
    h.settle();
    shot("post-wrong-address");

    const struct
    {
        Source source;
        const char *name;
        const char *url;
    } linkedin[] = {
        {Source::search, "search",
         "https://www.linkedin.com/search/results/people/?keywords=head%20of%20growth"},
        {Source::salesNavigator, "salesnav",
         "https://www.linkedin.com/sales/search/people?query=(keywords%3Arevops)"},
        {Source::post, "post", "https://www.linkedin.com/posts/maya_pricing-activity-7123"},
        {Source::connections, "connections", nullptr},
    };
    for (const auto &pane : linkedin) {
        picker->setSource(pane.source);
        h.settle();
        if (pane.url)
            picker->setUrl(QString::fromLatin1(pane.url));
        (void)picker->runPreview();
        h.settle(1500ms);
        Harness::require(picker->preview().has_value(),
                         QStringLiteral("the %1 preview").arg(QString::fromLatin1(pane.name)));
        shot(pane.name);
    }
}

// --- the sessions' scenes ---

// The sample account: every main screen, the campaign screen with its tabs, menus and sheets,
// the support panel, Settings and the tray panel.
void sample(Harness &h)
{
    h.open();
    Commands &commands = *h.app().commands();
    Sidebar *sidebar = h.shell().sidebar();
    h.shoot(QStringLiteral("home"));

    h.hover(sidebar->inboxRow());
    h.shoot(QStringLiteral("sidebar-hover"));
    h.unhover();

    h.click(sidebar->accountButton());
    h.settle(100ms);
    h.shoot(QStringLiteral("account-menu"));
    dismiss(h, h.openWindow("QMenu"));

    // The Go menu of the menu bar, open with Inbox under the pointer.
    QMenuBar *bar = h.window()->menuBar();
    QMenu *go = nullptr;
    for (QAction *action : bar->actions()) {
        if (action->text() == u"&Go")
            go = action->menu();
    }
    Harness::require(go != nullptr, QStringLiteral("the Go menu"));
    bar->setActiveAction(go->menuAction());
    h.settle(100ms);
    go->setActiveAction(commands.inbox);
    h.shoot(QStringLiteral("menu-go"));
    go->close();
    bar->setActiveAction(nullptr);
    h.settle(100ms);

    // The inbox, then the first conversation open, then a reply being written.
    commands.inbox->trigger();
    h.settle();
    h.shoot(QStringLiteral("inbox"));
    h.store().open(h.store().inbox().constFirst().id);
    h.settle(1s);
    h.shoot(QStringLiteral("inbox-open"));
    auto *inbox = qobject_cast<InboxView *>(h.shell().currentScreen());
    Harness::require(inbox && inbox->pane(), QStringLiteral("the open conversation"));
    inbox->pane()->setDraft(QStringLiteral("Thursday works. Shall I send an invite?"));
    inbox->pane()->replyField()->setFocus();
    h.settle(100ms);
    h.shoot(QStringLiteral("inbox-draft"));

    // The support panel over the inbox: the welcome of an account that never wrote.
    commands.contactSupport->trigger();
    h.settle(1s);
    h.shoot(QStringLiteral("support-open"));
    commands.contactSupport->trigger();
    h.settle(1s);

    // The campaign list, and the campaign screen of "Competitor commenters".
    commands.campaigns->trigger();
    h.settle();
    h.shoot(QStringLiteral("campaigns"));

    CampaignDetailView *detail = openCampaign(h, 0);
    StepBuilder *builder = editor(detail);
    h.shoot(QStringLiteral("campaign-steps"));

    const QList<CampaignStep> steps = builder->steps();
    const CampaignStep *invite = firstOfType(steps, StepType::invite);
    builder->setSelection(StepSelection::step(invite->id));
    h.settle();
    h.shoot(QStringLiteral("campaign-steps-invite"));
    builder->setSelection(StepSelection::branch(invite->id, 0));
    h.settle();
    h.shoot(QStringLiteral("campaign-steps-branch"));
    BranchColumn *branch = builder->canvas()->branchColumn(invite->id);
    Harness::require(branch && branch->addButton(), QStringLiteral("the branch's add button"));
    h.click(branch->addButton());
    h.settle(100ms);
    h.shoot(QStringLiteral("campaign-steps-branch-add"));
    dismiss(h, branch->addMenu());

    const CampaignStep *message = firstOfType(steps, StepType::message);
    builder->setSelection(StepSelection::step(message->id));
    h.settle();
    StepNode *card = builder->canvas()->node(message->id);
    StepNode *first = builder->canvas()->node(steps.constFirst().id);
    Harness::require(card && first, QStringLiteral("the cards of the steps"));
    h.hover(first);
    h.shoot(QStringLiteral("campaign-steps-hover"));
    h.unhover();

    builder->inspector()->templatesMenu()->toggle();
    h.settle(100ms);
    h.shoot(QStringLiteral("campaign-steps-templates"));
    dismiss(h, h.openWindow("Popover"));

    Edge *last = builder->canvas()->lastEdge();
    Harness::require(last != nullptr, QStringLiteral("the last connector"));
    last->openMenu();
    h.settle(100ms);
    h.shoot(QStringLiteral("campaign-steps-add"));
    dismiss(h, h.openWindow("Popover"));

    builder->canvas()->stepMenu(message->id)->popup(card->mapToGlobal(card->rect().center()));
    h.settle(100ms);
    h.shoot(QStringLiteral("campaign-steps-menu"));
    dismiss(h, h.openWindow("QMenu"));

    detail->setTab(CampaignDetailView::Tab::people);
    h.settle(1s);
    h.shoot(QStringLiteral("campaign-people"));
    detail->setTab(CampaignDetailView::Tab::overview);
    h.settle(1s);
    h.shoot(QStringLiteral("campaign-overview"));
    detail->setTab(CampaignDetailView::Tab::steps);
    h.settle();

    detail->moreMenu()->openMenu();
    h.settle(100ms);
    h.shoot(QStringLiteral("campaign-menu"));
    dismiss(h, detail->moreMenu()->menu());

    detail->startRenaming();
    h.settle(100ms);
    h.shoot(QStringLiteral("campaign-rename"));
    detail->cancelRenaming();
    h.settle(100ms);

    detail->askToDelete();
    h.settle();
    h.shoot(QStringLiteral("confirm-delete"));
    detail->deleteConfirmation()->reject();
    h.settle();

    // Add people to the campaign, each source of the picker in turn.
    detail->addPeople();
    h.settle(1s);
    auto *addSheet = qobject_cast<AddPeopleSheet *>(h.openWindow("AddPeopleSheet"));
    pickerPanes(h, addSheet->picker(), QStringLiteral("addpeople-"));
    addSheet->reject();
    h.settle();

    // An edit of the running campaign's steps: saved as unpublished changes, with the band.
    QList<CampaignStep> edited = detail->steps();
    edited.removeLast();
    detail->setSteps(edited);
    h.settle(3s);
    h.shoot(QStringLiteral("campaign-unpublished"));

    // The paused campaign.
    openCampaign(h, 2);
    h.shoot(QStringLiteral("campaign-paused"));

    // The new-campaign sheet, page by page, as the menu command opens it.
    commands.newCampaign->trigger();
    h.settle(1s);
    auto *sheet = qobject_cast<NewCampaignSheet *>(campaignsView(h)->sheet());
    Harness::require(sheet && sheet->pageView(), QStringLiteral("the new-campaign sheet"));
    h.shoot(QStringLiteral("newcampaign-start"));
    sheet->start()->pickCard(QStringLiteral("pb-commenters"));
    h.settle();
    h.shoot(QStringLiteral("newcampaign-start-picked"));
    h.click(sheet->continueButton());
    h.settle();
    h.shoot(QStringLiteral("newcampaign-steps"));
    h.click(sheet->continueButton());
    h.settle(1s);
    const QList<Lead> leads = sheet->picker()->eligible();
    Harness::require(leads.size() >= 3, QStringLiteral("three leads"));
    for (int i = 0; i < 3; ++i)
        sheet->picker()->toggleLead(leads.at(i).id);
    h.settle();
    h.shoot(QStringLiteral("newcampaign-people"));
    h.click(sheet->continueButton());
    h.settle();
    h.shoot(QStringLiteral("newcampaign-launch"));
    h.click(sheet->backButton());
    h.settle();
    sheet->picker()->setSource(Source::later);
    h.settle();
    h.click(sheet->continueButton());
    h.settle();
    h.shoot(QStringLiteral("newcampaign-launch-later"));

    // A second connection request: the problem card over the flow, then on the review.
    h.click(sheet->backButton());
    h.click(sheet->backButton());
    h.settle();
    QList<CampaignStep> twice = sheet->steps();
    twice.append(StartPage::blankStep());
    sheet->setSteps(twice);
    h.settle();
    h.shoot(QStringLiteral("newcampaign-steps-problems"));
    h.click(sheet->continueButton());
    h.click(sheet->continueButton());
    h.settle();
    h.shoot(QStringLiteral("newcampaign-launch-problems"));
    sheet->reject();
    h.settle();

    // Settings and the tray panel, each a window of its own in the desktop's look.
    commands.settings->trigger();
    h.settle();
    h.shootWindow(QStringLiteral("settings"), h.app().settingsWindow());
    h.app().settingsWindow()->close();
    h.settle();

    QWidget *panel = Screens::standard().trayPanel(h.app().session(), h.app().appState(), nullptr);
    SystemLook::apply(panel);
    panel->show();
    h.settle();
    h.shootWindow(QStringLiteral("tray-panel"), panel);
    delete panel;
}

// The support chat with an answered conversation.
void supportThread(Harness &h)
{
    h.open();
    h.app().commands()->contactSupport->trigger();
    h.settle(1s);
    h.shoot(QStringLiteral("support-thread"));
    h.click(h.named(QStringLiteral("support.more")));
    h.settle(100ms);
    h.shoot(QStringLiteral("support-menu"));
}

// LinkedIn not connected: Home's card, the sign-in sheet through its checks, and the people
// picker's connect card.
void notConnected(Harness &h)
{
    h.open();
    // An account with campaigns still meets the connect step first; "Skip for now" leads Home.
    h.click(h.named(QStringLiteral("connect.skip")));
    h.settle();
    h.shoot(QStringLiteral("home-not-connected"));

    auto *card = h.shell().findChild<ConnectCard *>();
    Harness::require(card && card->isVisible(), QStringLiteral("Home's connect card"));
    h.click(card->findChild<BlueButton *>());
    h.settle();
    h.shoot(QStringLiteral("linkedin-sheet-form"));
    h.type(h.named<QLineEdit>(QStringLiteral("email")), QStringLiteral("ana@example.com"));
    h.type(h.named<QLineEdit>(QStringLiteral("password")), QStringLiteral("correct horse"));
    h.settle(100ms);
    h.shoot(QStringLiteral("linkedin-sheet-filled"));
    h.click(h.named(QStringLiteral("primary")));
    h.settle(100ms);
    h.shoot(QStringLiteral("linkedin-sheet-working"));
    h.settle(1s);
    h.shoot(QStringLiteral("linkedin-sheet-code"));
    h.click(h.named(QStringLiteral("other")));
    h.settle();
    h.type(h.named<QLineEdit>(QStringLiteral("code")), QStringLiteral("4821"));
    h.settle(100ms);
    h.shoot(QStringLiteral("linkedin-sheet-sms"));
    h.click(h.named(QStringLiteral("cancel")));
    h.settle();

    h.app().commands()->campaigns->trigger();
    h.settle();
    CampaignDetailView *detail = openCampaign(h, 0);
    detail->addPeople();
    h.settle(1s);
    h.shoot(QStringLiteral("addpeople-connect"));
}

// The sign-in sheet waiting for an approval in the LinkedIn app.
void approve(Harness &h)
{
    h.open();
    h.store().setLinkedinSignIn(true);
    h.settle();
    h.type(h.named<QLineEdit>(QStringLiteral("email")), QStringLiteral("ana@example.com"));
    h.type(h.named<QLineEdit>(QStringLiteral("password")), QStringLiteral("correct horse"));
    h.click(h.named(QStringLiteral("primary")));
    h.settle(1s);
    h.shoot(QStringLiteral("linkedin-sheet-approve"));
}

// A new account that has not connected LinkedIn: the first step.
void onboarding(Harness &h)
{
    h.open();
    h.shoot(QStringLiteral("onboarding-connect"));
}

// A new account with LinkedIn connected, through the onboarding's steps to the welcome tour.
void onboardingConnected(Harness &h)
{
    h.open();
    h.shoot(QStringLiteral("onboarding-schedule"));
    h.key(Qt::Key_Tab);
    h.settle(100ms);
    h.shoot(QStringLiteral("onboarding-schedule-keyboard"));
    h.click(h.named(QStringLiteral("schedule.save")));
    h.settle(1s);
    h.shoot(QStringLiteral("onboarding-first-campaign"));
    h.click(h.named(QStringLiteral("first.skip")));
    h.settle(1s);
    h.shoot(QStringLiteral("onboarding-last"));
    h.click(h.named(QStringLiteral("tour.open")));
    h.settle(2s);

    auto *tour = h.shell().findChild<WelcomeTour *>();
    Harness::require(tour && tour->isShown(), QStringLiteral("the welcome tour"));
    for (int page = 1; page <= WelcomeTour::pages().size(); ++page) {
        h.shoot(QStringLiteral("tour-%1").arg(page));
        if (page < WelcomeTour::pages().size()) {
            h.click(tour->nextButton());
            h.settle(1s);
        }
    }
    h.click(tour->nextButton());
    h.settle(1s);
    h.shoot(QStringLiteral("home-no-campaigns"));
    h.app().commands()->campaigns->trigger();
    h.settle();
    h.shoot(QStringLiteral("campaigns-empty"));
}

// The intros under reduce motion show their finished picture for a moment: taken before the
// first refresh is in, so the headline is the one it has while it listens.
// The first moments, before the sample account has answered: each screen's loading look.
void loading(Harness &h)
{
    h.open(50ms);
    h.shoot(QStringLiteral("home-loading"));
}

void inboxLoading(Harness &h)
{
    h.open(50ms);
    h.shoot(QStringLiteral("inbox-loading"));
}

void introFull(Harness &h)
{
    h.open(100ms);
    h.shoot(QStringLiteral("intro-full"));
}

void introShort(Harness &h)
{
    h.open(100ms);
    h.shoot(QStringLiteral("intro-short"));
}

void signIn(Harness &h)
{
    h.open();
    h.shoot(QStringLiteral("signin"));
    // Too short a password for a new account, sent with Return: the form's own error line.
    h.type(h.named<QLineEdit>(QStringLiteral("name")), QStringLiteral("Grace"));
    h.type(h.named<QLineEdit>(QStringLiteral("email")), QStringLiteral("grace@example.com"));
    h.type(h.named<QLineEdit>(QStringLiteral("password")), QStringLiteral("short"));
    h.key(Qt::Key_Return);
    h.settle();
    h.shoot(QStringLiteral("signin-error"));
}

void signInReturning(Harness &h)
{
    h.open();
    h.shoot(QStringLiteral("signin-returning"));
}

const QStringList demo{QStringLiteral("-demo")};

} // namespace

const QList<Session> &sessions()
{
    static const QList<Session> all{
        {QStringLiteral("sample"), demo, returning, sample},
        {QStringLiteral("support-thread"), demo + QStringList{QStringLiteral("-supportThread")},
         returning, supportThread},
        {QStringLiteral("not-connected"), demo + QStringList{QStringLiteral("-notConnected")},
         returning, notConnected},
        {QStringLiteral("linkedin-approve"),
         demo + QStringList{QStringLiteral("-notConnected"), QStringLiteral("-liApprove")},
         returning, approve},
        {QStringLiteral("onboarding"), demo + QStringList{QStringLiteral("-onboarding")},
         firstLaunch, onboarding},
        {QStringLiteral("onboarding-connected"),
         demo + QStringList{QStringLiteral("-onboarding"), QStringLiteral("-connected")},
         firstLaunch, onboardingConnected},
        {QStringLiteral("loading"), demo, returning, loading},
        {QStringLiteral("inbox-loading"), demo, startInInbox, inboxLoading},
        {QStringLiteral("intro-full"), demo, fullIntro, introFull},
        {QStringLiteral("intro-short"), demo, shortIntro, introShort},
        {QStringLiteral("signin"), {}, nullptr, signIn},
        {QStringLiteral("signin-returning"), {}, signedInBefore, signInReturning},
    };
    return all;
}
