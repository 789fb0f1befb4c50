#include "PaneKit.h"

#include "Fonts.h"
#include "Paint.h"
#include "PlainLabel.h"
#include "SymbolView.h"
#include "Theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

QLabel *PaneKit::wrapped(const QString &text, const QFont &font, const QColor &color)
{
    QLabel *label = wrappingLabel(text, font, color);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QWidget *PaneKit::notice(const QString &symbol, const QString &text, const QColor &color,
                         qreal size)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The symbol stands centred on the first line, however many lines the text takes.
    const QFont font = Fonts::system(size);
    auto *mark = new SymbolView(symbol, size, color);
    mark->setFixedHeight(QFontMetrics(font).height());
    row->addWidget(mark, 0, Qt::AlignTop);
    QLabel *label = wrapped(text, font, color);
    label->setObjectName(QStringLiteral("notice.text"));
    row->addWidget(label, 1);
    return box;
}

void PaneKit::paintCard(QWidget *widget, qreal radius)
{
    QPainter painter(widget);
    const QRectF shape = widget->rect();
    Paint::fillRounded(painter, shape, radius, Theme::surface());
    Paint::innerBorder(painter, shape, radius, Theme::line());
}
