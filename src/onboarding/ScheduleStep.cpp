/*
 * Lets the user choose sending days, hours and a daily pace, and saves them. The choice lives in
 * the page's fields, not in its controls: a control's handler writes its field and calls
 * refresh(), which writes the fields back to the controls. The constructor therefore prefills the
 * fields first, builds the controls next and refreshes last, since refresh() uses the controls
 * without null checks. Saving is a coroutine that waits for the source, hands the answer to the
 * store and then calls the page's callback; the page may be gone by either point.
 */
#include "ScheduleStep.h"

#include "BlueButton.h"
#include "Failure.h"
#include "FocusRing.h"
#include "Fonts.h"
#include "OrvaneStore.h"
#include "Paint.h"
#include "PlainLabel.h"
#include "StepHeader.h"
#include "Surfaces.h"
#include "TextView.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kCardPadding = 20;
constexpr qreal kCardRadius = 14;
constexpr int kGroupSpacing = 22;
constexpr qreal kLabelSize = 12.5;

constexpr int kDaysSpacing = 10;
constexpr int kDayButtonsSpacing = 8;
constexpr int kDaySide = 34;
constexpr qreal kDayLetterSize = 12.5;

constexpr int kHoursSpacing = 18;
constexpr int kHourColumnSpacing = 6;
constexpr int kPickerWidth = 110;
constexpr qreal kZoneSize = 13.5;
constexpr int kZoneHeight = 30;

constexpr int kPaceSpacing = 8;
constexpr qreal kPaceValueSize = 13.5;
constexpr qreal kCaptionSize = 12;
// The highest pace that still gets the steady caption.
constexpr int kKnownAccountAbove = 20;

constexpr int kErrorAbove = 12;
constexpr int kSaveAbove = 24;

const QString kNotSaved = QStringLiteral("The sending hours were not saved. Try again.");

// Sunday first, as the days are numbered.
constexpr const char *kDayLetters[] = {"S", "M", "T", "W", "T", "F", "S"};

QLabel *groupLabel(const QString &text, QWidget *parent)
{
    return plainLabel(text, Fonts::system(kLabelSize), Theme::text2(), parent);
}

// One day of the week: its letter on a circle, blue while chosen.
class DayButton : public QAbstractButton
{
public:
    // The button is checkable, so a click flips its own state before `clicked` is sent; refresh()
    // then sets the same state from the chosen days. Tab focus only means that a mouse click does
    // not move the focus here.
    DayButton(const QString &letter, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(letter);
        setCheckable(true);
        setFixedSize(kDaySide, kDaySide);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        // Half the side as radius makes the ring follow the circle rather than the square widget.
        FocusRing::attach(this, kDaySide / 2.0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = rect();
        const qreal radius = circle.width() / 2;
        const bool chosen = isChecked();
        Paint::fillRounded(painter, circle, radius, chosen ? Theme::blue() : Theme::surface());
        if (!chosen)
            Paint::innerBorder(painter, circle, radius, Theme::line());
        Paint::textLine(painter, circle, Fonts::system(kDayLetterSize, Fonts::Weight::Semibold),
                        chosen ? Qt::white : Theme::text3(), text(), Qt::AlignCenter);
    }
};

} // namespace

ScheduleStep::ScheduleStep(OrvaneStore &store, std::function<void()> done, QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
    , m_done(std::move(done))
{
    // Must come before the controls are built: buildPace() puts m_pace on the slider.
    prefill();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new StepHeader(
        QStringLiteral("Sending"), QStringLiteral("When should Velto send?"),
        QStringLiteral("Inside these days and hours, spread out with natural gaps. Replies reach "
                       "you any time."),
        this));

    auto *settings = new QWidget;
    auto *groups = new QVBoxLayout(settings);
    groups->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    groups->setSpacing(kGroupSpacing);
    groups->addWidget(buildDays());
    groups->addWidget(buildHours());
    groups->addWidget(buildPace());
    auto *card = veltoCard(settings, kCardRadius);
    card->setParent(this);
    column->addWidget(card);

    m_errorLine = new TextView(
        QString(), {.font = Fonts::system(kLabelSize), .color = Theme::orange(), .lines = 0}, this);
    m_errorLine->setObjectName(QStringLiteral("schedule.error"));
    m_errorLine->setContentsMargins(0, kErrorAbove, 0, 0);
    column->addWidget(m_errorLine);

    m_save = new BlueButton(QStringLiteral("Save and continue"), QStringLiteral("arrow.right"),
                            QString(), this);
    m_save->setObjectName(QStringLiteral("schedule.save"));
    column->addSpacing(kSaveAbove);
    column->addWidget(m_save, 0, Qt::AlignLeft);
    column->addStretch(1); // room to spare goes below the page
    // Dropping the returned task does not cancel the save: a QCoro task starts at once and runs on
    // without its handle.
    connect(m_save, &QAbstractButton::clicked, this, [this] { (void)save(); });

    // The first point at which every control exists, so the first at which refresh() may run.
    refresh();
}

QWidget *ScheduleStep::buildDays()
{
    auto *group = new QWidget;
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kDaysSpacing);
    column->addWidget(groupLabel(QStringLiteral("Days"), group));
    auto *row = new QHBoxLayout;
    row->setSpacing(kDayButtonsSpacing);
    for (int day = 0; day < 7; ++day) {
        auto *button = new DayButton(QString::fromLatin1(kDayLetters[day]), group);
        button->setObjectName(QStringLiteral("schedule.day%1").arg(day));
        // QLocale counts Monday as 1 to Sunday as 7, while the days here start with Sunday as 0.
        // Only day 0 needs mapping, to 7; 1 to 6 mean the same in both.
        button->setAccessibleName(QLocale().dayName(day == 0 ? 7 : day));
        connect(button, &QAbstractButton::clicked, this, [this, day] { toggleDay(day); });
        row->addWidget(button);
        // The position in this list is the day's number; refresh() and dayButton() rely on that.
        m_dayButtons.append(button);
    }
    row->addStretch(1);
    column->addLayout(row);
    return group;
}

// Fills `picker` with the whole hours from `first` to `last`, both included, and puts it under its
// label in a new group that becomes its parent.
QWidget *ScheduleStep::hourPicker(const QString &label, QComboBox *picker, int first, int last)
{
    auto *group = new QWidget;
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kHourColumnSpacing);
    column->addWidget(groupLabel(label, group));
    picker->setParent(group);
    picker->setAccessibleName(label);
    picker->setFixedWidth(kPickerWidth);
    // Each item shows a padded text, such as "05:00", and carries the hour as a qint64. The
    // handlers read that data, and refresh() finds the item by it, so the type should stay the
    // same in both places.
    for (int hour = first; hour <= last; ++hour)
        picker->addItem(QString::asprintf("%02d:00", hour), QVariant::fromValue<qint64>(hour));
    column->addWidget(picker);
    return group;
}

QWidget *ScheduleStep::buildHours()
{
    auto *group = new QWidget;
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kHoursSpacing);
    m_from = new QComboBox;
    m_from->setObjectName(QStringLiteral("schedule.from"));
    m_to = new QComboBox;
    m_to->setObjectName(QStringLiteral("schedule.to"));
    // The start hours end at 12 and the end hours begin at 13, so two hours picked here are in
    // order whatever the combination.
    row->addWidget(hourPicker(QStringLiteral("From"), m_from, firstStartHour, lastStartHour));
    row->addWidget(hourPicker(QStringLiteral("To"), m_to, firstEndHour, lastEndHour));
    // `activated` is sent only when the user picks an item, so setCurrentIndex() in refresh() does
    // not call back into setStart() or setEnd().
    connect(m_from, &QComboBox::activated, this,
            [this](int index) { setStart(m_from->itemData(index).toLongLong()); });
    connect(m_to, &QComboBox::activated, this,
            [this](int index) { setEnd(m_to->itemData(index).toLongLong()); });

    auto *zone = new QWidget(group);
    auto *zoneColumn = new QVBoxLayout(zone);
    zoneColumn->setContentsMargins(0, 0, 0, 0);
    zoneColumn->setSpacing(kHourColumnSpacing);
    zoneColumn->addWidget(groupLabel(QStringLiteral("Time zone"), zone));
    m_zone = new TextView(QString(), {Fonts::system(kZoneSize), Theme::text()}, zone);
    m_zone->setObjectName(QStringLiteral("schedule.zone"));
    // As tall as a picker, so that its text lines up with theirs.
    m_zone->setFixedHeight(qMax(kZoneHeight, m_from->sizeHint().height()));
    // Both pickers take the zone line's height, which is at least their own hint, so the three
    // columns stay level.
    m_from->setFixedHeight(m_zone->height());
    m_to->setFixedHeight(m_zone->height());
    zoneColumn->addWidget(m_zone);
    row->addWidget(zone, 1);
    return group;
}

QWidget *ScheduleStep::buildPace()
{
    auto *group = new QWidget;
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kPaceSpacing);
    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(groupLabel(QStringLiteral("Connection requests a day"), group));
    top->addStretch(1);
    m_paceValue = new TextView(
        QString(), {Fonts::system(kPaceValueSize, Fonts::Weight::Semibold), Theme::text()}, group);
    m_paceValue->setObjectName(QStringLiteral("schedule.paceValue"));
    m_paceValue->setTabular(true);
    m_paceValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(m_paceValue);
    column->addLayout(top);

    m_slider = new QSlider(Qt::Horizontal, group);
    m_slider->setObjectName(QStringLiteral("schedule.pace"));
    m_slider->setAccessibleName(QStringLiteral("Connection requests a day"));
    // The app's style marks no focus on a slider; the kit's ring does.
    FocusRing::attach(m_slider, 4);
    m_slider->setRange(minPace, maxPace);
    m_slider->setSingleStep(1);
    // Page Up and Page Down move by one request too; Qt's default of 10 would cross half of the 5
    // to 25 range.
    m_slider->setPageStep(1);
    QPalette tint = m_slider->palette();
    tint.setColor(QPalette::Highlight, Theme::blue());
    m_slider->setPalette(tint);
    // Set before valueChanged is connected. The signal would lead through setPace() to refresh(),
    // which needs the caption and the save button, and neither exists yet.
    m_slider->setValue(m_pace);
    column->addWidget(m_slider);
    connect(m_slider, &QSlider::valueChanged, this, &ScheduleStep::setPace);

    m_caption = new TextView(
        QString(), {.font = Fonts::system(kCaptionSize), .color = Theme::text3(), .lines = 0},
        group);
    m_caption->setObjectName(QStringLiteral("schedule.caption"));
    column->addWidget(m_caption);
    return group;
}

// Without a store or a status the fields keep their defaults: Monday to Friday, 9 to 17, 15
// requests a day.
void ScheduleStep::prefill()
{
    if (!m_store || !m_store->status())
        return;
    const LinkedinStatus &status = *m_store->status();
    // Taken as they are, even where the pickers cannot show them: a save sends them unchanged.
    m_days = QSet<qint64>(status.schedule.days.cbegin(), status.schedule.days.cend());
    m_start = status.schedule.startHour;
    m_end = status.schedule.endHour;
    if (const auto pace = prefilledPace(status.dailyInvites))
        m_pace = *pace;
}

// Below 1 counts as no value, so the caller keeps its pace. Other values are clamped: 3 gives 5,
// 12 stays 12 and 40 gives 25. The clamp runs on the 64-bit value, before the narrowing to int, so
// a huge number cannot wrap.
std::optional<int> ScheduleStep::prefilledPace(qint64 dailyInvites)
{
    if (dailyInvites < 1)
        return std::nullopt;
    return int(std::clamp<qint64>(dailyInvites, minPace, maxPace));
}

QString ScheduleStep::caption(int pace)
{
    // A pace of exactly 20 is still steady; 21 is the first to get the other caption.
    return pace > kKnownAccountAbove ? knownAccountCaption : steadyCaption;
}

QString ScheduleStep::timeZone()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

QString ScheduleStep::shownTimeZone(const QString &zone)
{
    // For display only: "America/New_York" is shown as "America/New York", while settings() sends
    // the unchanged id.
    return QString(zone).replace(QLatin1Char('_'), QLatin1Char(' '));
}

void ScheduleStep::toggleDay(qint64 day)
{
    // remove() returns false when the day was not in the set, and only then is it added, so each
    // call flips the day.
    if (!m_days.remove(day))
        m_days.insert(day);
    refresh();
}

void ScheduleStep::setStart(qint64 hour)
{
    m_start = hour;
    refresh();
}

void ScheduleStep::setEnd(qint64 hour)
{
    m_end = hour;
    refresh();
}

void ScheduleStep::setPace(int pace)
{
    // Callers other than the slider may pass any number, so the range is enforced here as well.
    m_pace = std::clamp(pace, minPace, maxPace);
    refresh();
}

bool ScheduleStep::canSave() const
{
    // At least one day, and a start strictly before the end: 9 to 9 is refused. Hours are not
    // checked against the pickers' ranges, so a prefilled 3 to 23 can be saved as it came.
    return !m_days.isEmpty() && m_start < m_end;
}

ScheduleSettings ScheduleStep::settings() const
{
    ScheduleSettings out;
    out.dailyInvites = m_pace;
    out.timezone = timeZone();
    out.days = QList<qint64>(m_days.cbegin(), m_days.cend());
    // A QSet has no fixed order; sorting makes the same choice give the same list each time.
    std::sort(out.days.begin(), out.days.end());
    out.startHour = m_start;
    out.endHour = m_end;
    return out;
}

// Does nothing while another save runs, when the choice cannot be saved or when the store is gone.
// Otherwise it ends in one of two ways: an error on the page, or the answer in the store followed
// by the callback.
QCoro::Task<> ScheduleStep::save()
{
    if (m_saving || !canSave() || !m_store)
        co_return;
    // The page and the store can both be deleted while the coroutine is suspended. These guarded
    // copies live in the coroutine itself, so they can still be tested after the wait, when
    // members no longer may be.
    QPointer<ScheduleStep> self(this);
    QPointer<OrvaneStore> store = m_store;
    setSaving(true);
    // Clears the message of an earlier attempt before the new one starts.
    setError(std::nullopt);
    // Copied before the wait, so changing a control meanwhile does not alter the request under
    // way.
    const ScheduleSettings chosen = settings();
    // The shared pointer keeps the source alive across the wait, even if the store goes.
    const std::shared_ptr<OrvaneSource> source = store->source();
    std::optional<LinkedinStatus> saved;
    QString failure;
    try {
        LinkedinStatus answer = co_await source->updateSchedule(chosen);
        saved = std::move(answer);
    } catch (...) {
        failure = Failure::text();
    }
    // The answer is the account's own: it goes to the store even when the page has gone.
    if (saved && store)
        store->setStatus(*saved);
    // From here on the code uses members, so it must stop if the page was deleted during the wait.
    if (!self)
        co_return;
    if (!saved) {
        // A failure without a text of its own falls back to the general message, so the error line
        // is not shown empty.
        setError(failure.isEmpty() ? kNotSaved : failure);
        setSaving(false);
        co_return;
    }
    const auto done = m_done; // the page may go once the step moves on
    if (done)
        done();
    // Saving ends only after the callback, so a save started from within it is refused. The page
    // is tested again because the callback may have deleted it.
    if (self)
        setSaving(false);
}

void ScheduleStep::setSaving(bool saving)
{
    m_saving = saving;
    refresh();
}

// No value hides the error line; a value shows it.
void ScheduleStep::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    refresh();
}

void ScheduleStep::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh(); // the time zone may have changed since
}

// Writes all fields to the controls and can be repeated freely. It must not set off the handlers
// that call it, or each would run it again.
void ScheduleStep::refresh()
{
    // setChecked() sends `toggled` but not `clicked`, so toggleDay() is not called from here.
    for (int day = 0; day < m_dayButtons.size(); ++day)
        static_cast<QAbstractButton *>(m_dayButtons[day])->setChecked(m_days.contains(day));
    // An hour the picker does not offer leaves it showing none.
    m_from->setCurrentIndex(m_from->findData(QVariant::fromValue(m_start)));
    m_to->setCurrentIndex(m_to->findData(QVariant::fromValue(m_end)));
    m_zone->setText(shownTimeZone(timeZone()));
    if (m_slider->value() != m_pace) {
        // Without the blocker, setValue() would send valueChanged and re-enter this method through
        // setPace(). When the user moves the slider the values already match and this step is
        // skipped.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(m_pace);
    }
    m_paceValue->setText(QString::number(m_pace));
    m_caption->setText(caption(m_pace));
    m_errorLine->setText(m_error.value_or(QString()));
    m_errorLine->setVisible(m_error.has_value());
    m_save->setBusy(m_saving);
    // canSave() judges the choice alone, not whether a save is running; save() checks that itself.
    m_save->setEnabled(canSave());
}
