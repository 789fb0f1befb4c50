/*
 * Feeds two limit bars from the store's status. The constructor stacks a heading, the bars and a
 * footnote, then runs refresh once and again at each statusChanged, so the bars take their numbers
 * from one place.
 */
#include "HomeLimits.h"

#include "Fonts.h"
#include "LimitBar.h"
#include "OrvaneStore.h"
#include "SectionHead.h"
#include "TextView.h"
#include "Theme.h"

#include <QVBoxLayout>

namespace {

constexpr qreal kFootnoteSize = 11.5;

} // namespace

HomeLimits::HomeLimits(OrvaneStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_invites(new LimitBar(QStringLiteral("Connection requests"), 0, 0, this))
    , m_messages(new LimitBar(QStringLiteral("Messages"), 0, 0, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SectionHead(QStringLiteral("Daily limits"),
                                      QStringLiteral("Resets at midnight"), this));
    m_invites->setObjectName(QStringLiteral("limits.invites"));
    column->addWidget(m_invites);
    m_messages->setObjectName(QStringLiteral("limits.messages"));
    column->addWidget(m_messages);
    column->addWidget(new TextView(
        QStringLiteral("Kept under what LinkedIn tolerates for an account like yours."),
        {Fonts::system(kFootnoteSize), Theme::text3()}, this));
    // Takes up spare height, so the bars stay together at the top.
    column->addStretch(1);

    connect(&m_store, &OrvaneStore::statusChanged, this, &HomeLimits::refresh);
    refresh();
}

void HomeLimits::refresh()
{
    const auto &status = m_store.status();
    // Without a status a value-initialised Today stands in, so the same four setters run either
    // way and numbers from an earlier status are replaced, not left standing.
    const LinkedinStatus::Today today = status ? status->today : LinkedinStatus::Today{};
    m_invites->setUsed(today.invites);
    m_invites->setCap(today.inviteCap);
    m_messages->setUsed(today.messages);
    m_messages->setCap(today.messageCap);
}
