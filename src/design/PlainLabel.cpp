/*
 * Both overloads get their label from one helper, which sets the plain format before the text, and
 * differ only in how they colour it.
 */
#include "PlainLabel.h"

#include <QLabel>

namespace {

QLabel *label(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    return label;
}

} // namespace

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    QLabel *made = label(text, font, parent);
    QPalette palette = made->palette();
    palette.setColor(QPalette::WindowText, color);
    made->setPalette(palette);
    return made;
}

QLabel *plainLabel(const QString &text, const QFont &font, QPalette::ColorRole role,
                   QWidget *parent)
{
    QLabel *made = label(text, font, parent);
    // Names a role rather than a colour, so the label follows later palette changes.
    made->setForegroundRole(role);
    return made;
}
