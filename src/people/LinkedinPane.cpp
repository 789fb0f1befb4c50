/*
 * Builds the pane for importing people from LinkedIn, with controls that depend on the import's
 * kind, and shows the preview's answer. The picker owns the import's spec: each control writes its
 * value there, and specChanged or previewChanged brings the result back through refreshControls
 * and refreshAnswer. The former writes the spec into the controls without echoing toggles or
 * slider moves to the picker; the latter shows an error, a preview, an address warning or nothing.
 * The kind is read once in the constructor, so another kind needs a new pane.
 */
#include "LinkedinPane.h"

#include "Brand.h"
#include "DarkField.h"
#include "FocusRing.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "LinkedinAddress.h"
#include "Notice.h"
#include "Paint.h"
#include "PaneKit.h"
#include "PeoplePicker.h"
#include "PeoplePreviewList.h"
#include "TextView.h"
#include "Theme.h"
#include "ToggleSwitch.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

constexpr int kPaneSpacing = 14;
constexpr int kToggleSpacing = 18;
constexpr qreal kSmallSize = 12.5;
constexpr int kSizeSpacing = 12;
constexpr int kSliderWidth = 220;
constexpr int kLimitWidth = 40;
constexpr qreal kLimitSize = 13;
// The slider counts in steps of this many people, and the picker's limit counts people. Both
// directions convert with this one constant.
constexpr int kStep = 25;
constexpr int kAnswerSpacing = 8;
constexpr qreal kFoundSize = 13;
constexpr qreal kShownSize = 11.5;

using Kind = LinkedinImport::Kind;

constexpr qreal kBoxRadius = 4;
constexpr qreal kTickWidth = 1.6;
// Paid for three times: the option's rectangle is shifted by it in box() and in paintEvent(), and
// the size hints grow by it. Change them together, or the ring leaves the box or the label loses
// room.
constexpr int kRingRoom = 3;

// A check box whose box shows on the dark ground: unchecked, it has the ground of the kit's
// switch when off; checked, the accent with a white tick.
class CheckBox : public QCheckBox
{
public:
    explicit CheckBox(const QString &text)
        : QCheckBox(text)
    {
        FocusRing::attach(this, {.radius = kBoxRadius, .area = [](const QWidget *control) {
                                     // The area is asked of the check box itself, so the ring
                                     // follows the drawn box and not the whole control with its
                                     // label.
                                     return static_cast<const CheckBox *>(control)->box();
                                 }});
    }

    // The box the mark is drawn in, after the room left for its focus ring.
    [[nodiscard]] QRectF box() const
    {
        // These steps must match those in paintEvent(), since this places the ring and that one
        // draws the box.
        QStyleOptionButton option;
        initStyleOption(&option);
        option.rect.adjust(kRingRoom, 0, 0, 0);
        return style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    }

    QSize sizeHint() const override { return QCheckBox::sizeHint() + QSize(kRingRoom, 0); }
    QSize minimumSizeHint() const override
    {
        return QCheckBox::minimumSizeHint() + QSize(kRingRoom, 0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // Room at the left for the focus ring around the box.
        option.rect.adjust(kRingRoom, 0, 0, 0);
        const QRectF box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
        // The box is taken before this line because the option's rectangle is replaced here by the
        // label's, from which the indicator could no longer be worked out.
        option.rect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
        painter.drawControl(QStyle::CE_CheckBoxLabel, option);

        painter.setRenderHint(QPainter::Antialiasing);
        // Set after the label is drawn, so it dims just the box and the tick; the label's disabled
        // look comes from the style.
        if (!isEnabled())
            painter.setOpacity(0.5);
        if (isChecked()) {
            Paint::fillRounded(painter, box, kBoxRadius, Brand::accent());
            QPen pen(Qt::white, kTickWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // Maps fractions of the box to pixels, so the tick scales with the style's indicator
            // size. In a box 16 wide and high the tick runs from (4.32, 8.32) down to (7.04,
            // 11.04) and up to (11.84, 5.28).
            const auto at = [&box](qreal x, qreal y) {
                return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
            };
            painter.drawPolyline(QList<QPointF>{at(0.27, 0.52), at(0.44, 0.69), at(0.74, 0.33)});
        } else {
            // The fill is derived from the text colour, so it follows the palette.
            const QColor text = palette().color(QPalette::WindowText);
            Paint::fillRounded(painter, box, kBoxRadius,
                               Theme::withOpacity(text, ToggleSwitch::offOpacity));
        }
    }
};

QCheckBox *toggle(const QString &text, bool on)
{
    auto *box = new CheckBox(text);
    // Reached with Tab but not focused by a click, so clicking does not move the focus here.
    box->setFocusPolicy(Qt::TabFocus);
    box->setFont(Fonts::system(kSmallSize));
    box->setChecked(on);
    return box;
}

} // namespace

LinkedinPane::Texts LinkedinPane::texts(Kind kind)
{
    const QString &site = LinkedinAddress::site();
    const QString &domain = LinkedinAddress::domain();
    // The strings are filled in by position: title, detail, placeholder, warning. Swapping two of
    // them still compiles.
    switch (kind) {
    case Kind::search:
        return {
            QStringLiteral("LinkedIn search"),
            QStringLiteral("Run a people search on LinkedIn with your filters, copy the address "
                           "from the browser, and paste it here."),
            site + QStringLiteral("/search/results/people/?keywords=head%20of%20revops…"),
            QStringLiteral("That is not a LinkedIn people search address. It starts with ") + domain
                + QStringLiteral("/search/results/people.")};
    case Kind::salesNavigator:
        return {QStringLiteral("Sales Navigator"),
                QStringLiteral("Paste a Sales Navigator lead search or a saved lead list. Needs "
                               "Sales Navigator on the connected LinkedIn account."),
                site + QStringLiteral("/sales/search/people?query=…"),
                QStringLiteral("That is not a Sales Navigator lead search or lead list address.")};
    case Kind::post:
        return {QStringLiteral("Post likers & commenters"),
                QStringLiteral("Paste a LinkedIn post: yours, a competitor's, an influencer's. "
                               "Everyone who reacted or commented goes in."),
                site + QStringLiteral("/posts/…  or  ") + site
                    + QStringLiteral("/feed/update/urn:li:activity:…"),
                QStringLiteral("That is not a LinkedIn post address.")};
    case Kind::connections:
        return {QStringLiteral("My connections"),
                QStringLiteral("Your first-degree connections on the connected LinkedIn account. "
                               "No request needed: campaigns go straight to messages."),
                QString(), QString()};
    }
    return {};
}

QString LinkedinPane::foundText(const SourcePreview &preview)
{
    // Without a total, the number of people in the preview serves as a lower bound: 10 people give
    // "10+ people found". A total of 1234 reads "About 1,234 people found" where the locale groups
    // digits with commas.
    if (!preview.total)
        return QString::number(preview.people.size()) + QStringLiteral("+ people found");
    return QStringLiteral("About ") + QLocale().toString(*preview.total)
        + QStringLiteral(" people found");
}

QString LinkedinPane::shownText(const SourcePreview &preview)
{
    return QStringLiteral("First ") + QString::number(preview.people.size())
        + QStringLiteral(" shown");
}

LinkedinPane::LinkedinPane(PeoplePicker &picker, QWidget *parent)
    : QWidget(parent)
    , m_picker(picker)
    , m_slider(new QSlider(Qt::Horizontal))
    , m_limit(new TextView(QString(),
                           {Fonts::system(kLimitSize, Fonts::Weight::Semibold), Theme::text()}))
    , m_preview(new GhostButton(QStringLiteral("Preview"), QStringLiteral("eye"), Theme::text()))
    , m_answerBox(new QVBoxLayout)
{
    const Kind kind = picker.spec().kind;
    const Texts words = texts(kind);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kPaneSpacing);
    column->addWidget(PeoplePicker::paneHeader(words.title, words.detail));

    // The address field and the two check boxes exist only for the kinds that use them, which is
    // why refreshControls tests each pointer first.
    if (kind != Kind::connections) {
        m_url = new DarkField(words.placeholder, QStringLiteral("link"));
        m_url->setObjectName(QStringLiteral("linkedin.url"));
        // Filled before the connection is made, so the stored address is not sent back as an edit.
        m_url->setText(picker.spec().url);
        column->addWidget(m_url);
        connect(m_url, &DarkField::textChanged, &picker, &PeoplePicker::setUrl);
    }
    if (kind == Kind::post) {
        auto *toggles = new QHBoxLayout;
        toggles->setSpacing(kToggleSpacing);
        m_reactions = toggle(QStringLiteral("People who reacted"), picker.spec().reactions);
        m_comments = toggle(QStringLiteral("People who commented"), picker.spec().comments);
        toggles->addWidget(m_reactions);
        toggles->addWidget(m_comments);
        toggles->addStretch(1);
        column->addLayout(toggles);
        connect(m_reactions, &QCheckBox::toggled, &picker, &PeoplePicker::setReactions);
        connect(m_comments, &QCheckBox::toggled, &picker, &PeoplePicker::setComments);
    }

    auto *size = new QHBoxLayout;
    size->setSpacing(kSizeSpacing);
    size->addWidget(
        new TextView(QStringLiteral("How many"), {Fonts::system(kSmallSize), Theme::text2()}));
    m_slider->setObjectName(QStringLiteral("linkedin.limit"));
    m_slider->setAccessibleName(QStringLiteral("How many"));
    // The stock slider marks no focus in the app's look; it wears the kit's ring.
    FocusRing::attach(m_slider, 4);
    // Steps 1 to 20, which stand for 25 to 500 people. A new slider is at 0, so this call moves it
    // to 1; it has to come before valueChanged is connected, or that move would set the picker's
    // limit to 25.
    m_slider->setRange(1, 500 / kStep);
    m_slider->setPageStep(1);
    m_slider->setFixedWidth(kSliderWidth);
    QPalette tint = m_slider->palette();
    tint.setColor(QPalette::Highlight, Theme::blue());
    m_slider->setPalette(tint);
    size->addWidget(m_slider);
    // Together with the fixed width, this keeps the row from shifting as the number changes during
    // a drag.
    m_limit->setTabular(true);
    m_limit->setFixedWidth(kLimitWidth);
    m_limit->setObjectName(QStringLiteral("linkedin.limitText"));
    size->addWidget(m_limit);
    size->addStretch(1);
    m_preview->setObjectName(QStringLiteral("linkedin.preview"));
    size->addWidget(m_preview);
    column->addLayout(size);
    // Step 4 becomes a limit of 100.
    connect(m_slider, &QSlider::valueChanged, &picker,
            [this](int steps) { m_picker.setLimit(qint64(steps) * kStep); });
    connect(m_preview, &QAbstractButton::clicked, &picker, [this] { m_picker.runPreview(); });

    m_answerBox->setContentsMargins(0, 0, 0, 0);
    // Stays empty until refreshAnswer fills it, and keeps the answer's place between the controls
    // and the footnote.
    column->addLayout(m_answerBox);
    column->addWidget(PeoplePicker::footnote(
        QStringLiteral("Fetched from your LinkedIn inside its daily limits, so a large list can "
                       "take a while to fill. People already reached keep their place.")));
    column->addStretch(1);

    // An edit alone rebuilds the answer only if it changes which kind of answer shows, so typing
    // does not recreate the same widgets.
    connect(&picker, &PeoplePicker::specChanged, this, [this] {
        refreshControls();
        refreshAnswer(false);
    });
    // A new preview or error can differ in content while the state keeps its name, so the rebuild
    // is forced.
    connect(&picker, &PeoplePicker::previewChanged, this, [this] {
        refreshControls();
        refreshAnswer(true);
    });
    refreshControls();
    // Forced as well, so an answer the picker already holds appears as soon as the pane is made.
    refreshAnswer(true);
}

void LinkedinPane::refreshControls()
{
    const LinkedinImport &spec = m_picker.spec();
    // Writing only a differing text leaves the field alone when the change came from typing in it.
    if (m_url && m_url->text() != spec.url)
        m_url->setText(spec.url);
    if (m_reactions) {
        // Without the blocker, setChecked would emit toggled and write to the picker in the middle
        // of a refresh.
        const QSignalBlocker quiet(m_reactions);
        m_reactions->setChecked(spec.reactions);
    }
    if (m_comments) {
        const QSignalBlocker quiet(m_comments);
        m_comments->setChecked(spec.comments);
    }
    {
        // The blocker also protects limits that are not a multiple of 25. A limit of 110 puts the
        // slider at 110 / 25 = 4; if that move were reported, the picker would be set to 100. As
        // it is, the text beside the slider still says 110.
        const QSignalBlocker quiet(m_slider);
        // Values outside 1 to 20 are held at the ends by the slider's range, so a limit under 25
        // shows as the first step.
        m_slider->setValue(int(spec.limit / kStep));
    }
    m_limit->setText(QString::number(spec.limit));
    m_preview->setTitle(m_picker.previewing() ? QStringLiteral("Looking…")
                                              : QStringLiteral("Preview"));
    m_preview->setEnabled(m_picker.canPreview());
}

// Rebuilt when the answer changes, or when a change of the fields changes what shows.
void LinkedinPane::refreshAnswer(bool answerChanged)
{
    const LinkedinImport spec = m_picker.effectiveSpec();
    QString state;
    // An error wins over a preview, and either hides the address warning. An empty address gives
    // no warning, so an untouched field raises no complaint.
    if (m_picker.previewError())
        state = QStringLiteral("error");
    else if (m_picker.preview())
        state = QStringLiteral("preview");
    else if (!spec.url.isEmpty() && !spec.urlValid())
        state = QStringLiteral("warning");

    // While an address stays invalid from one key press to the next, the state remains "warning"
    // and the notice on screen is kept.
    if (!answerChanged && state == m_answerState)
        return;
    // Whatever was shown is removed first, so the box holds one answer at most; with an empty
    // state it stays bare.
    while (QLayoutItem *item = m_answerBox->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_answerState = state;
    if (state == u"preview") {
        // A reference into the picker's own preview, used only while the widgets are being built.
        const SourcePreview &preview = *m_picker.preview();
        auto *answer = new QWidget;
        answer->setObjectName(QStringLiteral("linkedin.answer"));
        auto *stack = new QVBoxLayout(answer);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(kAnswerSpacing);
        auto *header = new QHBoxLayout;
        auto *found
            = new TextView(foundText(preview),
                           {Fonts::system(kFoundSize, Fonts::Weight::Semibold), Theme::text()});
        found->setObjectName(QStringLiteral("linkedin.found"));
        header->addWidget(found);
        // Pushes the count of shown people to the right edge, across from the total.
        header->addStretch(1);
        auto *shown = new TextView(shownText(preview), {Fonts::system(kShownSize), Theme::text3()});
        shown->setObjectName(QStringLiteral("linkedin.shown"));
        header->addWidget(shown);
        stack->addLayout(header);
        stack->addWidget(new PeoplePreviewList(preview.people, 0));
        m_answerBox->addWidget(answer);
    } else if (state == u"error") {
        QWidget *line = new Notice(*m_picker.previewError(),
                                   {.symbol = QStringLiteral("exclamationmark.circle.fill"),
                                    .tone = Theme::red(),
                                    .size = kSmallSize});
        line->setObjectName(QStringLiteral("linkedin.error"));
        m_answerBox->addWidget(line);
    } else if (state == u"warning") {
        // The wording depends on the kind, so it comes from the same table as the pane's title and
        // placeholder.
        QWidget *line = new Notice(texts(spec.kind).warning,
                                   {.symbol = QStringLiteral("exclamationmark.circle.fill"),
                                    .tone = Theme::orange(),
                                    .size = kSmallSize});
        line->setObjectName(QStringLiteral("linkedin.warning"));
        m_answerBox->addWidget(line);
    }
}
