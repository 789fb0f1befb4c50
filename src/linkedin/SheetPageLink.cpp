/*
 * Shows a page address in a read-only line with a Copy link beside it, for opening by hand. It
 * starts hidden, and setPage() fills and shows it or clears and hides it.
 */
#include "SheetPageLink.h"

#include "AccentLink.h"
#include "Fonts.h"
#include "TextView.h"
#include "Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr qreal kSmallSize = 12;
constexpr int kFieldSpacing = 6;
constexpr int kFooterSpacing = 10;

const QString kPageHint = QStringLiteral("Open this address in your browser to finish signing in:");

} // namespace

SheetPageLink::SheetPageLink(QWidget *parent)
    : QWidget(parent)
    , m_address(new QLineEdit(this))
{
    setObjectName(QStringLiteral("pageLink"));
    m_address->setObjectName(QStringLiteral("pageAddress"));
    m_address->setReadOnly(true);
    m_address->setFont(Fonts::system(kSmallSize));
    auto *copy = new AccentLink(QStringLiteral("Copy"), kSmallSize, this);
    copy->setObjectName(QStringLiteral("copyPage"));
    // Copy takes the text from the line itself, so the clipboard gets exactly what is displayed.
    connect(copy, &QAbstractButton::clicked, this,
            [this] { QApplication::clipboard()->setText(m_address->text()); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kFieldSpacing);
    column->addWidget(new TextView(
        kPageHint, {.font = Fonts::system(kSmallSize), .color = Theme::text2(), .lines = 0}, this));
    auto *row = new QHBoxLayout;
    row->setSpacing(kFooterSpacing);
    row->addWidget(m_address, 1);
    row->addWidget(copy);
    column->addLayout(row);
    hide();
}

void SheetPageLink::setPage(const std::optional<QUrl> &page)
{
    m_address->setText(page ? page->toString() : QString());
    // setText() leaves the cursor at the end, which would scroll a long address to its tail;
    // moving it to 0 shows the beginning with the host.
    m_address->setCursorPosition(0);
    setVisible(page.has_value());
}
