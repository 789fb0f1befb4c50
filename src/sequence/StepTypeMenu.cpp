/*
 * Shows a narrow column of two-line rows, one for each step type, and emits picked() with the type
 * when an enabled row is clicked. The constructor builds the rows once and decides then whether
 * the invite row is disabled, so a change in the sequence needs a new menu. Titles and
 * descriptions come from static functions that work without a menu. A row wraps its description
 * the same way for its size hint and its painting, so the height it asks for fits the text it
 * draws.
 */
#include "StepTypeMenu.h"

#include "FocusRing.h"
#include "Fonts.h"
#include "Icons.h"
#include "KeyboardList.h"
#include "Paint.h"
#include "TextLayout.h"
#include "Theme.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr int kWidth = 280;
constexpr int kPadding = 6;
constexpr int kSpacing = 2;
constexpr qreal kRowPadding = 8;
constexpr qreal kRowSpacing = 10;
constexpr qreal kSymbolSize = 12;
constexpr qreal kSymbolFrame = 18;
constexpr qreal kLineGap = 1;
constexpr int kDescriptionLines = 3;
constexpr qreal kRingInset = 2; // the ring stays inside the row, clear of its neighbours
constexpr qreal kRingRadius = 6;

// Built at the first call, not at load time, because a QFont needs the application object to
// exist.
const QFont &titleFont()
{
    static const QFont font = Fonts::system(13, Fonts::Weight::Medium);
    return font;
}

const QFont &descriptionFont()
{
    static const QFont font = Fonts::system(11.5);
    return font;
}

// One kind: its symbol, its title over what it does. No hover look of its own.
class KindRow : public QAbstractButton
{
public:
    KindRow(StepType type, bool taken, QWidget *parent)
        : QAbstractButton(parent)
        , m_type(type)
        , m_description(taken ? QStringLiteral("Already in this campaign")
                              : StepTypeMenu::description(type))
    {
        setText(StepTypeMenu::title(type));
        // A disabled button emits no clicked(), so a taken kind cannot be picked and firstRow()
        // passes over it.
        setEnabled(!taken);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleDescription(m_description);
        FocusRing::attach(this, {kRingRadius, [](const QWidget *control) {
                                     return QRectF(control->rect())
                                         .adjusted(kRingInset, kRingInset, -kRingInset,
                                                   -kRingInset);
                                 }});
    }

    QSize sizeHint() const override
    {
        // Rounded up below, so that fractional line heights do not cut off the last line. The
        // width is the menu's less its margins, 280 - 12 = 268.
        const qreal h
            = Paint::lineHeight(titleFont()) + kLineGap + description().height() + 2 * kRowPadding;
        return {kWidth - 2 * kPadding, qCeil(h)};
    }

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool on = isEnabled();
        const QRectF inner
            = QRectF(rect()).adjusted(kRowPadding, kRowPadding, -kRowPadding, -kRowPadding);
        Icons::draw(painter, QRectF(inner.left(), inner.top(), kSymbolFrame, inner.height()),
                    Icons::forStep(m_type), kSymbolSize, on ? Theme::text2() : Theme::text4());
        const qreal x = inner.left() + kSymbolFrame + kRowSpacing;
        const qreal titleHeight = Paint::lineHeight(titleFont());
        const qreal textHeight = titleHeight + kLineGap + description().height();
        // Centred, since the row can be given more height than its hint.
        const qreal top = inner.top() + (inner.height() - textHeight) / 2;
        Paint::textLine(painter, QRectF(x, top, inner.right() - x, titleHeight), titleFont(),
                        on ? Theme::text() : Theme::text3(), text());
        description().draw(painter, QPointF(x, top + titleHeight + kLineGap));
    }

private:
    // What the kind does, wrapped to the room beside the symbol.
    const TextLayout &description() const
    {
        // 280 - 12 - 16 - 18 - 10 leaves 224 pixels. It comes from the constants, not from the
        // widget's present width, so sizeHint() is right before the row has been laid out.
        const qreal width = kWidth - 2 * kPadding - 2 * kRowPadding - kSymbolFrame - kRowSpacing;
        m_layout.layout(m_description,
                        TextStyle::block(descriptionFont(), Theme::text3(), kDescriptionLines),
                        width);
        return m_layout;
    }

    // Mutable because the const sizeHint() refills it through description().
    mutable TextLayout m_layout;
    StepType m_type;
    QString m_description;
};

} // namespace

StepTypeMenu::StepTypeMenu(bool hasInvite, QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);
    for (const StepType type : Wire::allCases<StepType>()) {
        auto *row = new KindRow(type, type == StepType::invite && hasInvite, this);
        connect(row, &QAbstractButton::clicked, this, [this, type] { Q_EMIT picked(type); });
        column->addWidget(row);
        m_rows.append(row);
    }
    KeyboardList::attach(m_rows);
}

QAbstractButton *StepTypeMenu::firstRow() const
{
    // Just the invite row can be disabled, so null comes back when there is no other kind.
    for (QAbstractButton *row : m_rows) {
        if (row->isEnabled())
            return row;
    }
    return nullptr;
}

QString StepTypeMenu::title(StepType type)
{
    // A kind's name on the canvas, but a message is not yet one of several.
    if (type == StepType::message)
        return QStringLiteral("Message");
    // A list holding this step alone, asked for index 0, gives the name of a kind that stands by
    // itself.
    return StepRules::name({CampaignStep{QString(), type, 0, {}, {}, {}}}, 0);
}

QString StepTypeMenu::description(StepType type)
{
    // There is no default, so the compiler can warn about a new kind without a case. The message
    // case breaks out to the last return, which also catches a value outside the enum.
    switch (type) {
    case StepType::visit:
        return QStringLiteral("They see you looked at their profile.");
    case StepType::like:
        return QStringLiteral("Likes their newest post from the last 30 days.");
    case StepType::invite:
        return QStringLiteral("With or without a note. One per campaign.");
    case StepType::message:
        break;
    }
    return QStringLiteral("Sent in your conversation with them.");
}

QAbstractButton *StepTypeMenu::row(StepType type) const
{
    // The enum value is the index, so the enum must count from 0 in the order in which the
    // constructor adds the rows. A value past the end gives null.
    return m_rows.value(qsizetype(type));
}
