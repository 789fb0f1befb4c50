/*
 * Stacks three text views in one column and hands their text back as it is shown. The constructor
 * builds everything from its arguments and nothing here changes the texts afterwards; the getters
 * read from the views, so no second copy of the strings has to be kept in step.
 */
#include "StepHeader.h"

#include "Fonts.h"
#include "TextView.h"
#include "Theme.h"

#include <QVBoxLayout>

namespace {

constexpr int kHeaderSpacing = 10;
constexpr int kHeaderBelow = 28;
constexpr qreal kEyebrowSize = 11;
constexpr qreal kEyebrowTracking = 0.8;
constexpr qreal kTitleSize = 28;
constexpr qreal kTitleTracking = -0.5;
constexpr qreal kDetailSize = 14;
constexpr qreal kDetailLineSpacing = 2;

} // namespace

StepHeader::StepHeader(const QString &eyebrow, const QString &title, const QString &detail,
                       QWidget *parent)
    : QWidget(parent)
    , m_eyebrow(new TextView(
          eyebrow.toUpper(),
          TextStyle::block(Fonts::tracked(kEyebrowSize, kEyebrowTracking, Fonts::Weight::Semibold),
                           Theme::blue()),
          this))
    , m_title(new TextView(
          title,
          TextStyle::block(Fonts::tracked(kTitleSize, kTitleTracking, Fonts::Weight::Semibold),
                           Theme::text()),
          this))
    , m_detail(new TextView(detail,
                            {.font = Fonts::system(kDetailSize),
                             .color = Theme::text2(),
                             .lines = 0,
                             .lineSpacing = kDetailLineSpacing,
                             .alignment = Qt::AlignLeft | Qt::AlignTop},
                            this))
{
    m_eyebrow->setObjectName(QStringLiteral("header.eyebrow"));
    m_title->setObjectName(QStringLiteral("header.title"));
    m_detail->setObjectName(QStringLiteral("header.detail"));
    auto *column = new QVBoxLayout(this);
    // The gap to whatever follows is part of the header, as a bottom margin, so a page that places
    // it in a column without spacing still gets the distance.
    column->setContentsMargins(0, 0, 0, kHeaderBelow);
    column->setSpacing(kHeaderSpacing);
    column->addWidget(m_eyebrow);
    column->addWidget(m_title);
    column->addWidget(m_detail);
}

// The constructor put the eyebrow in capitals before storing it, so a header made with "Ready"
// gives "READY" here.
QString StepHeader::eyebrowText() const
{
    return m_eyebrow->text();
}

QString StepHeader::titleText() const
{
    return m_title->text();
}

QString StepHeader::detailText() const
{
    return m_detail->text();
}
