/*
 * Builds a small window-modal note with a title, a line of text and a Close button, shows it and
 * returns it while it is still open.
 */
#include "NewCampaign.h"

#include "Fonts.h"
#include "GhostButton.h"
#include "PlainLabel.h"
#include "TextLine.h"
#include "Theme.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace NewCampaign {

QDialog *open(OrvaneStore &, QWidget *parent, std::function<void(const Campaign &)>)
{
    auto *sheet = new QDialog(parent);
    sheet->setObjectName(QStringLiteral("campaigns.newCampaign"));
    // The note deletes itself when it closes, so a caller that keeps the returned pointer needs a
    // QPointer or must drop it by then.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowTitle(QStringLiteral("New campaign"));
    sheet->setPalette(Theme::palette());
    sheet->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    column->addWidget(new TextLine(QStringLiteral("New campaign"),
                                   Fonts::system(16, Fonts::Weight::Bold), Theme::text(), sheet));
    column->addWidget(plainLabel(QStringLiteral("This part of Velto is on its way."),
                                 Fonts::system(12), Theme::text(), sheet));
    auto *close = new GhostButton(QStringLiteral("Close"), QString(), Theme::text(), sheet);
    QObject::connect(close, &QAbstractButton::clicked, sheet, &QDialog::reject);
    column->addWidget(close, 0, Qt::AlignRight);
    sheet->setWindowModality(Qt::WindowModal);
    // Unlike exec(), open() returns at once and starts no event loop of its own, so the caller
    // goes on while the note is on screen.
    sheet->open();
    return sheet;
}

} // namespace NewCampaign
