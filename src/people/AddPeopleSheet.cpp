/*
 * Runs an add of chosen people to a campaign from a dialog that may be closed before the add ends.
 * The picker's choice is kept in m_choice, and add() hands it to the store. refreshFooter()
 * derives the footer from m_choice, m_working, m_error and m_result, so it has to follow a change
 * to them while the sheet stays open. A failure leaves the sheet open for another try, while a
 * success shows the counts briefly and closes it. After each wait add() checks that the sheet
 * still exists before touching its members.
 */
#include "AddPeopleSheet.h"

#include "BlueButton.h"
#include "Clock.h"
#include "Failure.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "Hairline.h"
#include "Notice.h"
#include "OrvaneStore.h"
#include "PeoplePicker.h"
#include "Spinner.h"
#include "SymbolView.h"
#include "Text.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr int kPadding = 22;
constexpr int kFooterPadY = 14;
constexpr int kTitleSpacing = 2;
constexpr qreal kTitleSize = 16;
constexpr qreal kSubtitleSize = 12;
constexpr qreal kErrorSize = 12;
constexpr qreal kResultSize = 12.5;
constexpr qreal kFetchingSize = 12;
constexpr int kFooterSpacing = 10;
constexpr auto kResultPause = 900ms;

} // namespace

AddPeopleSheet *AddPeopleSheet::open(OrvaneStore &store, Campaign campaign,
                                     std::function<void()> done, QWidget *window, Failed failed)
{
    auto *sheet = new AddPeopleSheet(store, std::move(campaign), std::move(done), window,
                                     std::move(failed));
    // The sheet is deleted after accept() as well as reject(), so the returned pointer is good
    // only until it closes.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->show();
    return sheet;
}

AddPeopleSheet::AddPeopleSheet(OrvaneStore &store, Campaign campaign, std::function<void()> done,
                               QWidget *parent, Failed failed)
    : QDialog(parent)
    , m_store(&store)
    , m_campaign(std::move(campaign))
    , m_done(std::move(done))
    , m_failed(std::move(failed))
    , m_picker(new PeoplePicker(store, false))
    , m_cancel(new GhostButton(QStringLiteral("Cancel"), QString(), Theme::text()))
    , m_errorLine(new Notice(QString(),
                             {.symbol = QStringLiteral("exclamationmark.circle"),
                              .tone = Theme::red(),
                              .size = kErrorSize}))
    , m_resultLine(new QWidget)
    , m_resultText(new TextView(
          QString(), {Fonts::system(kResultSize, Fonts::Weight::Medium), Theme::green()}))
    , m_spinner(new Spinner(Spinner::Size::Small))
    , m_fetching(new TextView(QStringLiteral("Fetching from LinkedIn…"),
                              {Fonts::system(kFetchingSize), Theme::text2()}))
    , m_add(new BlueButton)
{
    setWindowTitle(QStringLiteral("Add people"));
    setFixedSize(sheetSize);
    setAutoFillBackground(true);

    // The widgets above were made without a parent; the layouts they are added to hand them to the
    // sheet or to a widget inside it, which then owns them.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addLayout(buildHeader());
    column->addWidget(new Hairline);

    column->addWidget(buildScroll(), 1);
    column->addWidget(new Hairline);

    column->addLayout(buildFooter());

    // Seeded before the connection, so a signal given off by this call would not come back into
    // setChoice().
    m_picker->setChoice(m_choice);
    connect(m_picker, &PeoplePicker::choiceChanged, this, &AddPeopleSheet::setChoice);
    // Cancel stays usable during an add; it closes the sheet and leaves the add running.
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_add, &QAbstractButton::clicked, this, [this] { add(); });
    refreshFooter();
}

QLayout *AddPeopleSheet::buildHeader()
{
    auto *header = new QVBoxLayout;
    header->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    header->setSpacing(kTitleSpacing);
    auto *title = new TextView(QStringLiteral("Add people"),
                               {Fonts::system(kTitleSize, Fonts::Weight::Bold), Theme::text()});
    title->setObjectName(QStringLiteral("sheet.title"));
    header->addWidget(title);
    auto *subtitle = new TextView(QStringLiteral("To ") + Text::isolate(m_campaign.name),
                                  {Fonts::system(kSubtitleSize), Theme::text2()});
    subtitle->setObjectName(QStringLiteral("sheet.subtitle"));
    header->addWidget(subtitle);
    return header;
}

QWidget *AddPeopleSheet::buildScroll()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("sheet.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *padded = new QVBoxLayout(content);
    padded->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    padded->addWidget(m_picker);
    scroll->setWidget(content);
    return scroll;
}

QLayout *AddPeopleSheet::buildFooter()
{
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(kPadding, kFooterPadY, kPadding, kFooterPadY);
    footer->setSpacing(kFooterSpacing);
    m_cancel->setObjectName(QStringLiteral("sheet.cancel"));
    footer->addWidget(m_cancel);
    m_errorLine->setObjectName(QStringLiteral("sheet.error"));
    footer->addWidget(m_errorLine, 1);
    // The layout sits on m_resultLine, so hiding that one widget hides the check mark and the text
    // together.
    auto *resultRow = new QHBoxLayout(m_resultLine);
    resultRow->setContentsMargins(0, 0, 0, 0);
    resultRow->setSpacing(6);
    resultRow->addWidget(
        new SymbolView(QStringLiteral("checkmark.circle.fill"), kResultSize, Theme::green()));
    m_resultText->setObjectName(QStringLiteral("sheet.result"));
    resultRow->addWidget(m_resultText);
    footer->addWidget(m_resultLine);
    footer->addStretch(1);
    footer->addWidget(m_spinner);
    m_fetching->setObjectName(QStringLiteral("sheet.fetching"));
    footer->addWidget(m_fetching);
    m_add->setObjectName(QStringLiteral("sheet.add"));
    footer->addWidget(m_add);
    return footer;
}

AddPeopleSheet::~AddPeopleSheet() = default;

// The number is written in plain digits without group separators: 1200 gives "Add 1200 people".
QString AddPeopleSheet::addTitle(qint64 count)
{
    if (count < 1)
        return QStringLiteral("Add people");
    return QStringLiteral("Add ") + QString::number(count) + QStringLiteral(" people");
}

QString AddPeopleSheet::resultText(const AddResult &result)
{
    // The added count is shown even at zero: 0 added and 5 skipped gives "0 added, 5 skipped".
    QString text = QString::number(result.added) + QStringLiteral(" added");
    if (result.skipped >= 1)
        text += QStringLiteral(", ") + QString::number(result.skipped) + QStringLiteral(" skipped");
    return text;
}

void AddPeopleSheet::setChoice(const PeopleChoice &choice)
{
    // An earlier error stays on show when the choice changes; the next add() clears it.
    m_choice = choice;
    refreshFooter();
}

void AddPeopleSheet::refreshFooter()
{
    m_add->setTitle(addTitle(m_choice.count()));
    m_add->setEnabled(!m_working && m_choice.count() > 0);
    m_errorLine->setText(m_error.value_or(QString()));
    if (m_result)
        m_resultText->setText(resultText(*m_result));
    m_resultLine->setVisible(m_result.has_value());
    m_spinner->setVisible(m_working);
    m_fetching->setVisible(m_working
                           && std::holds_alternative<PeopleChoice::Linkedin>(m_choice.value));
}

QCoro::Task<> AddPeopleSheet::add()
{
    // The disabled button alone is not enough, since add() is public. m_store is a QPointer and
    // turns null once the store is destroyed.
    if (m_working || m_choice.count() < 1 || !m_store)
        co_return;
    m_working = true;
    m_error.reset();
    refreshFooter();

    // The add outlives the sheet if the user closes it: `done` is kept apart for that.
    QPointer<AddPeopleSheet> self(this);
    const std::function<void()> done = m_done;
    // Copied into the coroutine's frame as well, because reporting a failure after the close can
    // no longer read the members.
    const Failed failed = m_failed;
    const QPointer<OrvaneStore> store = m_store;
    std::optional<AddResult> result;
    bool succeeded = false;
    std::optional<QString> error;
    try {
        result = co_await m_store->add(m_choice, m_campaign.id);
        succeeded = true;
    } catch (...) {
        error = Failure::text();
    }
    // This stands outside the try block, so an exception from done() is not taken for a failed
    // add. It comes before the pause, so the host can reload while the counts are still shown.
    if (succeeded && done)
        done();
    if (!self) {
        // Closed meanwhile: the outcome is said where the campaign is shown.
        if (!succeeded && error && !(failed && failed(*error)) && store)
            store->reportCampaign(*error);
        co_return;
    }
    if (!succeeded) {
        m_error = error;
        m_working = false;
        refreshFooter();
        co_return;
    }
    // m_working stays true through the pause, which keeps the add button disabled and makes a
    // second add() return at once.
    m_result = result;
    refreshFooter();
    co_await Clock::shared().sleep(kResultPause);
    if (!self)
        co_return;
    m_working = false;
    accept();
}

void AddPeopleSheet::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, so that one is masked out; Ctrl+Enter still goes
    // to QDialog. A plain Enter is consumed even when the button is disabled, so QDialog cannot
    // press a default button with it.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (m_add->isEnabled())
            add();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
