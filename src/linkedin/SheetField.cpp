/*
 * Puts a label above a frameless line edit that lies on a painted rounded block. The block
 * supplies the fill and border, the edit just the text, and owners reach the edit directly for its
 * signals, hints and enabled state.
 */
#include "SheetField.h"

#include "Fonts.h"
#include "PlainLabel.h"
#include "RoundedBlock.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kFieldSpacing = 6;
constexpr qreal kFieldLabelSize = 12;
constexpr qreal kInputSize = 14;
constexpr int kInputHeight = 36;
constexpr int kInputPadding = 12;
constexpr qreal kInputRadius = 9;
constexpr qreal kInputFill = 0.04;
constexpr qreal kInputBorder = 0.10;
constexpr qreal kInputBorderWidth = 0.5;

} // namespace

SheetField::SheetField(const QString &name, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_label(plainLabel(label, Fonts::system(kFieldLabelSize, Fonts::Weight::Semibold),
                         Theme::text2(), this))
    , m_ground(new RoundedBlock(kInputRadius, Theme::withOpacity(Theme::text(), kInputFill),
                                Theme::withOpacity(Theme::text(), kInputBorder), this,
                                kInputBorderWidth))
    , m_edit(new QLineEdit(m_ground))
{
    // The three object names come from one: "email" gives "emailField", "emailLabel" and, for the
    // input itself, "email".
    setObjectName(name + QStringLiteral("Field"));
    m_label->setObjectName(name + QStringLiteral("Label"));
    m_edit->setObjectName(name);
    m_edit->setFrame(false);
    m_edit->setFont(Fonts::system(kInputSize));
    QPalette palette = Theme::palette();
    // A transparent base lets the block show through the edit, in the disabled state too.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    m_ground->setFixedHeight(kInputHeight);
    auto *inside = new QHBoxLayout(m_ground);
    inside->setContentsMargins(kInputPadding, 0, kInputPadding, 0);
    inside->setSpacing(0);
    inside->addWidget(m_edit);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kFieldSpacing);
    column->addWidget(m_label);
    column->addWidget(m_ground);
    // Focus given to the whole field lands in the input.
    setFocusProxy(m_edit);
}

void SheetField::setLabel(const QString &label)
{
    m_label->setText(label);
}

QString SheetField::label() const
{
    return m_label->text();
}
