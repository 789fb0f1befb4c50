/*
 * Builds a text field with an Edit and Preview switch, chips that insert variables, and a
 * character count. The rest works from m_text: typing reaches it through textChanged(), the owner
 * through setText(), and both refresh the counter. The preview takes its text when it is switched
 * on, or from setText() while it is on. configure() replaces the text view when the key changes,
 * so a pointer from textView() must not be kept across that call. The footer has no layout and
 * places the chips and the count itself.
 */
#include "StepTextEditor.h"

#include "CampaignSteps.h"
#include "FocusRing.h"
#include "Fonts.h"
#include "KeyboardList.h"
#include "Paint.h"
#include "PillPicker.h"
#include "SymbolView.h"
#include "TextMemory.h"
#include "TextView.h"
#include "Theme.h"
#include "VariableTextView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace {

constexpr int kSpacing = 8;
constexpr int kBoxPaddingX = 12;
constexpr int kBoxPaddingY = 10;
constexpr int kTextMinHeight = 150;
constexpr int kTextMaxHeight = 260;
constexpr qreal kBoxRadius = 6;
constexpr qreal kPreviewLeading = 3;
constexpr int kChipSpacing = 4;
constexpr int kCountGap = 8; // the least room between the chips and the count
constexpr int kWrappedSpacing = 6;
constexpr qreal kChipSize = 11;
constexpr qreal kChipPaddingX = 5;
constexpr qreal kChipPaddingY = 1;
constexpr qreal kChipRadius = 4;

const QFont &chipFont()
{
    static const QFont font = Fonts::system(kChipSize);
    return font;
}

// A variable and what the preview shows for it. previewText() reads both as Latin-1, so they have
// to stay within that range. sampleCaption() spells out the same values by hand and must change
// with them.
struct Sample
{
    const char *token;
    const char *value;
};
constexpr Sample sample[] = {
    {"{first_name}", "Iris"},
    {"{last_name}", "Calloway"},
    {"{company}", "Tidewell"},
    {"{title}", "Procurement Manager"},
};

// The writing box: the darkest ground with a solid border.
class EditBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Paint::fillRounded(painter, rect(), kBoxRadius, Theme::bg0());
        Paint::innerBorder(painter, rect(), kBoxRadius, Theme::lineStrong());
    }
};

// The preview: the page ground with a dashed border.
class PreviewBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Paint::fillRounded(painter, rect(), kBoxRadius, Theme::bg());
        QPen pen(Theme::lineStrong(), 1);
        // Dash lengths count in pen widths, here 1, so 4 of line and 3 of gap. The inset of half a
        // pen width below keeps the whole stroke inside the widget, and the radius shrinks by the
        // same amount.
        pen.setDashPattern({4, 3});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kBoxRadius - 0.5,
                                kBoxRadius - 0.5);
    }
};

// The chips with the count beside them, or under them when both do not fit.
class FooterRow : public QWidget
{
public:
    explicit FooterRow(QWidget *parent)
        : QWidget(parent)
    {
        // Not fixed: a fixed height would be the one-row height, and the second row lost.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Children of this row.
    void setParts(QWidget *symbol, const QList<VariableButton *> &chips, QWidget *count)
    {
        // The size methods need all the parts, so this has to run before the row joins a layout.
        // place() does nothing until the count is set.
        m_symbol = symbol;
        m_chips = chips;
        m_count = count;
        updateGeometry();
    }

    [[nodiscard]] bool wrapped(int width) const
    {
        // Wraps only when chips, gap and count together exceed the width: 200 + 8 + 50 still fits
        // in 258 and wraps at 257.
        return chipsWidth() + kCountGap + m_count->sizeHint().width() > width;
    }
    [[nodiscard]] bool isWrapped() const { return wrapped(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int line = rowHeight();
        return wrapped(width) ? line + kWrappedSpacing + m_count->sizeHint().height() : line;
    }
    QSize sizeHint() const override
    {
        return {chipsWidth() + kCountGap + m_count->sizeHint().width(), rowHeight()};
    }
    // Width 0 lets a layout make the row narrower than its one-line width, which is when the count
    // moves below.
    QSize minimumSizeHint() const override { return {0, rowHeight()}; }

protected:
    bool event(QEvent *event) override
    {
        // A chip or the count changed its size.
        if (event->type() == QEvent::LayoutRequest) {
            // Having no layout, the row gets a LayoutRequest when a child's size hint changes.
            // Placing the parts again is not enough, as the change can alter the wrapping and so
            // the height; updateGeometry() passes that on to the column.
            place();
            updateGeometry();
        }
        return QWidget::event(event);
    }

    void resizeEvent(QResizeEvent *) override { place(); }

private:
    void place()
    {
        if (!m_count)
            return;
        const int line = rowHeight();
        int x = 0;
        // Gives a part its own preferred size, centres it in the line and moves x past it. The
        // count is placed without x, from the right edge or on its own line.
        const auto put = [&](QWidget *w) {
            const QSize s = w->sizeHint();
            w->setGeometry(x, (line - s.height()) / 2, s.width(), s.height());
            x += s.width() + kChipSpacing;
        };
        put(m_symbol);
        for (VariableButton *chip : m_chips)
            put(chip);
        const QSize count = m_count->sizeHint();
        if (wrapped(width()))
            m_count->setGeometry(0, line + kWrappedSpacing, count.width(), count.height());
        else
            m_count->setGeometry(width() - count.width(), (line - count.height()) / 2,
                                 count.width(), count.height());
    }

    [[nodiscard]] int chipsWidth() const
    {
        int w = m_symbol->sizeHint().width();
        for (const VariableButton *chip : m_chips)
            w += kChipSpacing + chip->sizeHint().width();
        return w;
    }
    [[nodiscard]] int rowHeight() const
    {
        int h = m_symbol->sizeHint().height();
        for (const VariableButton *chip : m_chips)
            h = std::max(h, chip->sizeHint().height());
        return std::max(h, m_count->sizeHint().height());
    }

    QWidget *m_symbol = nullptr;
    QList<VariableButton *> m_chips;
    QWidget *m_count = nullptr;
};

} // namespace

// VariableButton

VariableButton::VariableButton(const QString &key, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(key);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The key comes without braces and they are added here: "title" reads "Insert {title} where
    // the cursor is".
    const QString help = QStringLiteral("Insert {") + key + QStringLiteral("} where the cursor is");
    setToolTip(Paint::plainToolTip(help));
    setAccessibleName(help);
    FocusRing::attach(this, {kChipRadius, [](const QWidget *control) {
                                 return KeyboardList::fitRing(control, QRectF(control->rect()));
                             }});
    KeyboardList::pressOnReturn(this);
}

QSize VariableButton::sizeHint() const
{
    return {qCeil(Paint::textWidth(chipFont(), text()) + 2 * kChipPaddingX),
            qCeil(Paint::lineHeight(chipFont()) + 2 * kChipPaddingY)};
}

void VariableButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const bool lit = m_hover && isEnabled();
    Paint::innerBorder(painter, rect(), kChipRadius, lit ? Theme::blueLine() : Theme::line());
    Paint::textLine(painter, rect(), chipFont(), lit ? Theme::blue() : Theme::text2(), text(),
                    Qt::AlignCenter);
}

void VariableButton::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void VariableButton::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

// StepTextEditor

StepTextEditor::StepTextEditor(QWidget *parent)
    : QWidget(parent)
    , m_label(
          new TextView(QString(), {Fonts::system(12, Fonts::Weight::Medium), Theme::text2()}, this))
    , m_mode(new PillPicker(QAccessible::PageTabList, QAccessible::PageTab, this))
    , m_editBox(new EditBox(this))
    , m_previewBox(new PreviewBox(this))
    , m_preview(new TextView(QString(),
                             {.font = Fonts::system(13),
                              .color = Theme::text(),
                              .lines = 0,
                              .lineSpacing = kPreviewLeading,
                              .alignment = Qt::AlignLeft | Qt::AlignTop},
                             m_previewBox))
    , m_inserter(new TextInserter(this))
    , m_footer(new FooterRow(this))
    , m_counter(new TextView(QString(), {Fonts::system(11.5), Theme::text3()}, m_footer))
    , m_caption(new TextView(sampleCaption(), TextStyle::block(Fonts::system(11.5), Theme::text3()),
                             this))
{
    // Edit and Preview are two views of the text, read as page tabs.
    m_mode->setOptions(
        {{false, QStringLiteral("Edit"), {}}, {true, QStringLiteral("Preview"), {}}});
    m_mode->setSelection(false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_label);
    header->addStretch(1);
    header->addWidget(m_mode);
    column->addLayout(header);

    auto *editLayout = new QVBoxLayout(m_editBox);
    editLayout->setContentsMargins(kBoxPaddingX, kBoxPaddingY, kBoxPaddingX, kBoxPaddingY);
    column->addWidget(m_editBox);

    m_preview->setSelectable(true);
    auto *previewLayout = new QVBoxLayout(m_previewBox);
    previewLayout->setContentsMargins(kBoxPaddingX, kBoxPaddingY, kBoxPaddingX, kBoxPaddingY);
    previewLayout->addWidget(m_preview, 0, Qt::AlignTop);
    // Matches the smallest height syncBox() gives the edit box, 150 + 20 = 170, so the preview of
    // a short text has at least the same room.
    m_previewBox->setMinimumHeight(kTextMinHeight + 2 * kBoxPaddingY);
    m_previewBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_previewBox->hide();
    column->addWidget(m_previewBox);

    auto *braces = new SymbolView(QStringLiteral("curlybraces"), 11, Theme::text3(), m_footer);
    for (const auto &variable : StepRules::variables) {
        auto *chip = new VariableButton(QString::fromLatin1(variable.key), m_footer);
        // The chip shows the bare key, while the text needs it in braces. The lambda takes the
        // token by value because the connection outlives this pass of the loop.
        const QString token = QStringLiteral("{") + chip->key() + QStringLiteral("}");
        connect(chip, &QAbstractButton::clicked, this,
                [this, token] { m_inserter->insert(token); });
        m_buttons.append(chip);
    }
    m_counter->setTabular(true);
    static_cast<FooterRow *>(m_footer)->setParts(braces, m_buttons, m_counter);
    column->addWidget(m_footer);

    m_caption->hide();
    column->addWidget(m_caption);

    connect(m_mode, &ChoiceRow::selectionChanged, this, [this](const QVariant &value) {
        // previewingChanged is emitted from here and not by setPreviewing() itself. A value that
        // matches the current state is dropped.
        const bool previewing = value.toBool();
        if (previewing == m_previewing)
            return;
        setPreviewing(previewing);
        Q_EMIT previewingChanged(previewing);
    });
    // Comes last because it needs the label, the inserter and the edit box's layout made above.
    makeTextView();
    syncCounter();
}

VariableTextView *StepTextEditor::textView() const
{
    return m_view;
}

QString StepTextEditor::label() const
{
    return m_label->text();
}

void StepTextEditor::configure(const QString &label, const QString &kind, int limit,
                               const QString &key)
{
    m_label->setText(label);
    if (m_view)
        m_view->setAccessibleName(label);
    const bool newKind = kind != m_kind;
    // Kind and limit are stored first because makeTextView() reads both. A new key replaces the
    // view, and the state the old one held goes with it; the new view starts with the current
    // m_text. With the same key, a new kind changes only the placeholder.
    m_kind = kind;
    m_limit = limit;
    if (key != m_key) {
        m_key = key;
        makeTextView();
    } else if (newKind && m_view) {
        m_view->setPlaceholderText(placeholder(kind));
    }
    syncCounter();
}

void StepTextEditor::makeTextView()
{
    // Deleting the old view also takes it out of the layout and ends its connections.
    delete m_view;
    m_view = new VariableTextView(m_inserter, m_editBox);
    TextMemory::keep(m_view, m_limit);
    m_view->setPlaceholderText(placeholder(m_kind));
    m_view->setAccessibleName(m_label->text());
    // Filled before the connections below are made, so nothing the view emits meanwhile reaches
    // textChanged() and goes out as an edit.
    m_view->setText(m_text);
    m_editBox->layout()->addWidget(m_view);
    // A child made after its parent was shown stays hidden until told.
    m_view->show();
    // A new text view takes its place after the switch, not at the end of the focus chain.
    QWidget::setTabOrder(m_mode, m_view);
    connect(m_view, &VariableTextView::textEdited, this, &StepTextEditor::textChanged);
    connect(m_view, &VariableTextView::contentHeightChanged, this, &StepTextEditor::syncBox);
    syncBox();
}

void StepTextEditor::textChanged(const QString &text)
{
    // The view already holds this text, so it is not written back. An owner that answers the
    // signal by calling setText() with the same text stops at the comparison there, and the view
    // is left alone.
    m_text = text;
    syncCounter();
    Q_EMIT textEdited(text);
}

void StepTextEditor::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (m_view)
        m_view->setText(text);
    syncCounter();
    if (m_previewing)
        syncPreview();
}

void StepTextEditor::setPreviewing(bool previewing)
{
    // Set before the early return, so the switch is brought in line even when the state is already
    // the one asked for.
    m_mode->setSelection(previewing);
    if (previewing == m_previewing)
        return;
    m_previewing = previewing;
    // Filled before its box is shown, from m_text as it stands; typing does not update the
    // preview.
    if (previewing)
        syncPreview();
    m_editBox->setVisible(!previewing);
    m_previewBox->setVisible(previewing);
    m_caption->setVisible(previewing);
    // The chips insert into the edit view, which is hidden during a preview, so they are off until
    // it ends.
    for (VariableButton *chip : std::as_const(m_buttons))
        chip->setEnabled(!previewing);
}

QString StepTextEditor::counterText() const
{
    return QStringLiteral("%1/%2").arg(StepRules::characterCount(m_text)).arg(m_limit);
}

QColor StepTextEditor::counterColor() const
{
    // A text exactly at the limit keeps the plain colour: with a limit of 300, red starts at 301.
    // syncCounter() applies the same rule to the label, and the two have to agree.
    return StepRules::characterCount(m_text) > m_limit ? Theme::red() : Theme::text3();
}

void StepTextEditor::syncCounter()
{
    const qsizetype count = StepRules::characterCount(m_text);
    m_counter->setText(QStringLiteral("%1/%2").arg(count).arg(m_limit));
    m_counter->setColor(count > m_limit ? Theme::red() : Theme::text3());
}

void StepTextEditor::syncBox()
{
    if (!m_view)
        return;
    // The box follows the text between two bounds, with the padding added: a content height of 90
    // gives 170, 200 gives 220 and 400 gives 280.
    const int text = std::clamp(m_view->contentHeight(), kTextMinHeight, kTextMaxHeight);
    m_editBox->setFixedHeight(text + 2 * kBoxPaddingY);
}

void StepTextEditor::syncPreview()
{
    m_preview->setText(previewText(m_text));
}

QString StepTextEditor::previewShown() const
{
    return m_preview->text();
}

bool StepTextEditor::counterWrapped() const
{
    return static_cast<const FooterRow *>(m_footer)->isWrapped();
}

QString StepTextEditor::placeholder(const QString &kind)
{
    // Every kind but exactly "note" gets the message wording, an empty kind included.
    if (kind == u"note")
        return QStringLiteral("Hi {first_name}, …");
    return QStringLiteral("Write the message. Use the variables below to make it personal.");
}

QString StepTextEditor::previewText(const QString &text)
{
    // Empty text becomes a single space, so the result is never empty. Tokens must match exactly:
    // "{title}" is replaced, while "{Title}" and unknown ones stay as typed. The sample values
    // hold no braces, so a later pass does not replace anything inside an inserted value.
    QString out = text.isEmpty() ? QStringLiteral(" ") : text;
    for (const Sample &s : sample)
        out.replace(QLatin1String(s.token), QLatin1String(s.value), Qt::CaseSensitive);
    return out;
}

QString StepTextEditor::sampleCaption()
{
    return QStringLiteral("Previewing as Iris Calloway, Procurement Manager at Tidewell");
}
