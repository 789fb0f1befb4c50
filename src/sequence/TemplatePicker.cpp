/*
 * Lets the user search a library of message templates and pick one, in a popover opened by a
 * button. Text typed in the search goes through refresh() to sections(), which filters the library
 * by kind and query, and on to the list, which lays out and paints the result itself. A click, a
 * key or an accessibility press emits picked() on the picker with the template's text; the
 * button's widget passes it on and closes the popover. The list's rows point into the sections it
 * holds, so new sections must bring new rows.
 */
#include "TemplatePicker.h"

#include "Accessibility.h"
#include "DarkField.h"
#include "FocusRing.h"
#include "Fonts.h"
#include "KeyboardFocus.h"
#include "KeyboardList.h"
#include "Paint.h"
#include "Popover.h"
#include "PrecisionButtonStyle.h"
#include "TextLayout.h"
#include "Theme.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtMath>

#include <vector>

namespace {

constexpr int kWidth = 380;
constexpr int kHeight = 420;
constexpr int kPadding = 12;
constexpr int kSpacing = 10;
constexpr int kListSpacing = 4;
constexpr int kHeaderPaddingY = 4;
constexpr int kRowPadding = 8;
constexpr int kRowLineGap = 3;
constexpr int kRowLines = 2;
constexpr qreal kRowRadius = 6;
constexpr int kLabelGap = 8; // the least room between a name and its situation

const QFont &headerFont()
{
    static const QFont font = Fonts::system(10.5, Fonts::Weight::Semibold);
    return font;
}
const QFont &nameFont()
{
    static const QFont font = Fonts::system(12.5, Fonts::Weight::Semibold);
    return font;
}
const QFont &situationFont()
{
    static const QFont font = Fonts::system(10.5);
    return font;
}
const QFont &bodyFont()
{
    static const QFont font = Fonts::system(11.5);
    return font;
}

// Layout, painting, hit testing and scrolling share this height, so the strip that rowAt() refuses
// and setCurrent() keeps clear is the one the pinned header covers. Rounded up because positions
// in the content are whole pixels.
int headerHeight()
{
    return qCeil(Paint::lineHeight(headerFont())) + 2 * kHeaderPaddingY;
}

} // namespace

// The list: every section's header and rows drawn in one pass, the header of the section in
// view pinned to the top. Only what is in view is drawn.
class TemplatePicker::List : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit List(QWidget *parent)
        : QAbstractScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        viewport()->setAutoFillBackground(false);
        // Without tracking, moves arrive only while a button is held, and the cursor would not
        // change on hover.
        viewport()->setMouseTracking(true);
        verticalScrollBar()->setSingleStep(20);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(QStringLiteral("Templates"));
        // The templates it shows, each named with its situation and described by its text.
        Accessibility::describe(this,
                                {.role = QAccessible::List,
                                 .parts =
                                     [this] {
                                         QList<Accessibility::Part> parts;
                                         const int rows = count();
                                         for (int i = 0; i < rows; ++i) {
                                             const TemplateLibrary::Message *m = message(i);
                                             Accessibility::Part part;
                                             part.role = QAccessible::ListItem;
                                             part.name = m ? m->name : QString();
                                             part.description = m ? m->text : QString();
                                             // Adding the viewport's position turns the box into
                                             // the list widget's own coordinates.
                                             part.rect = rowBox(i).translated(viewport()->pos());
                                             part.selected = i == m_current;
                                             part.current = i == m_current;
                                             parts.append(part);
                                         }
                                         return parts;
                                     },
                                 .pressPart =
                                     [this](int index) {
                                         // pickCurrent() goes by m_current, so the pressed row has
                                         // to become current first.
                                         setCurrent(index);
                                         pickCurrent();
                                     }});
    }

    void setSections(const QList<Section> &sections, const TemplateLibrary *library)
    {
        m_sections = sections;
        m_library = library;
        // No viewport is -1 wide, so relayout() cannot return early. The old rows point into the
        // sections just replaced and must go even when the width is the same.
        m_width = -1;
        // An index into the old rows means nothing in the new ones.
        m_current = -1;
        verticalScrollBar()->setValue(0);
        relayout();
        viewport()->update();
    }
    [[nodiscard]] const QList<Section> &sections() const { return m_sections; }

    // The row the keys are on, -1 for none.
    [[nodiscard]] int current() const { return m_current; }
    [[nodiscard]] int count()
    {
        relayout();
        return int(m_rows.size());
    }
    // Null for an index out of range, which is how an empty list ends up picking nothing. The
    // pointer holds until the next setSections().
    [[nodiscard]] const TemplateLibrary::Message *message(int index)
    {
        relayout();
        return index >= 0 && index < int(m_rows.size()) ? m_rows[size_t(index)].message : nullptr;
    }
    // In viewport coordinates at the current scroll position.
    [[nodiscard]] QRect rowBox(int index)
    {
        relayout();
        if (index < 0 || index >= int(m_rows.size()))
            return {};
        return m_rows[size_t(index)].box.translated(0, -verticalScrollBar()->value());
    }

    void setCurrent(int index)
    {
        relayout();
        // Clamping lets move() pass any index: Up on row 0 asks for -1 and stays on 0. An empty
        // list gives -1.
        index = m_rows.empty() ? -1 : std::clamp(index, 0, int(m_rows.size()) - 1);
        // A key pressed at either end stops here, so the same row is not announced again.
        if (index == m_current)
            return;
        m_current = index;
        if (index >= 0) {
            // In view below the pinned header.
            const QRect box = m_rows[size_t(index)].box;
            const int top = verticalScrollBar()->value();
            // With a header 20 high, a row at 300 scrolls to 280 and sits just under it.
            // QRect::bottom() is the last pixel inside the row, hence the + 1 below: a bottom of
            // 499 in a viewport 300 high gives 200, which puts that pixel at 299, the last one
            // visible.
            if (box.top() - headerHeight() < top)
                verticalScrollBar()->setValue(box.top() - headerHeight());
            else if (box.bottom() > top + viewport()->height())
                verticalScrollBar()->setValue(box.bottom() - viewport()->height() + 1);
        }
        viewport()->update();
        if (index >= 0)
            Accessibility::notify(this, QAccessible::Focus, index);
    }

    // Up, Down, Home, End, Page Up and Page Down move the current row; true when taken.
    bool move(int key)
    {
        const int rows = count();
        // False leaves the key to the caller, which hands it to the scroll area.
        if (rows == 0)
            return false;
        // Rows differ in height, so a page is a rough count of 60 pixels a row: 300 pixels move by
        // 5 rows. It is at least 1, so that the keys still move in a very low viewport.
        const int page = qMax(1, viewport()->height() / 60);
        switch (key) {
        case Qt::Key_Up:
            // With no current row, Up starts at the end. Down needs no such case, as -1 + 1 is
            // already the first row.
            setCurrent(m_current < 0 ? rows - 1 : m_current - 1);
            return true;
        case Qt::Key_Down:
            setCurrent(m_current + 1);
            return true;
        case Qt::Key_Home:
            setCurrent(0);
            return true;
        case Qt::Key_End:
            setCurrent(rows - 1);
            return true;
        case Qt::Key_PageUp:
            setCurrent(m_current - page);
            return true;
        case Qt::Key_PageDown:
            setCurrent(m_current + page);
            return true;
        default:
            return false;
        }
    }

    void pickCurrent()
    {
        // With no current row the first one counts, so Return straight after typing picks the top
        // match. The cast below holds because TemplatePicker creates the list as its own child.
        if (const TemplateLibrary::Message *chosen = message(m_current < 0 ? 0 : m_current))
            Q_EMIT static_cast<TemplatePicker *>(parentWidget())->picked(chosen->text);
    }

    // In viewport coordinates at the current scroll position.
    [[nodiscard]] QRect rowRect(const QString &id)
    {
        relayout();
        for (const Row &row : m_rows) {
            if (row.message->id == id)
                return row.box.translated(0, -verticalScrollBar()->value());
        }
        return {};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        relayout();
    }

    void paintEvent(QPaintEvent *) override
    {
        relayout();
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const int top = verticalScrollBar()->value();
        const int w = viewport()->width();
        const int h = viewport()->height();
        for (const Row &row : m_rows) {
            const QRect box = row.box.translated(0, -top);
            if (box.bottom() < 0 || box.top() > h)
                continue;
            Paint::fillRounded(painter, box, kRowRadius, Theme::card());
            const QRect inner = box.adjusted(kRowPadding, kRowPadding, -kRowPadding, -kRowPadding);
            const qreal nameHeight = Paint::lineHeight(nameFont());
            // The situation is measured first and stands at the right edge; the name gets what is
            // left. In 340 pixels with a situation 80 wide that is 340 - 80 - 8 = 252. The qMax
            // below keeps a very long situation from making the width negative.
            const QString situation = m_library->situationLabel(row.message->situation);
            const qreal situationWidth = Paint::textWidth(situationFont(), situation);
            Paint::textLine(painter,
                            QRectF(inner.left() + inner.width() - situationWidth, inner.top(),
                                   situationWidth + 1, nameHeight),
                            situationFont(), Theme::text3(), situation);
            Paint::textLine(painter,
                            QRectF(inner.left(), inner.top(),
                                   qMax<qreal>(0, inner.width() - situationWidth - kLabelGap),
                                   nameHeight),
                            nameFont(), Theme::text(), row.message->name);
            row.body->draw(painter, QPointF(inner.left(), inner.top() + nameHeight + kRowLineGap));
            // The rows lie in one block of memory, so the pointer difference is the row's index.
            if (&row - m_rows.data() == m_current && KeyboardFocus::shared().shows(this))
                Paint::focusRingInside(painter, box, kRowRadius);
        }
        // Headers last, over the rows that scroll under them.
        for (qsizetype s = 0; s < m_headers.size(); ++s) {
            // Pinned while its section is in view, pushed up by the next section's header.
            int y = qMax(m_headers[s] - top, 0);
            // Say headers are 20 high and start at 0 and 500. At scroll position 490 the second
            // stands at 10, so the first moves to 10 - 20 = -10 and the two touch. At 520 the
            // first is at -40, out of view, and the second is held at 0.
            if (s + 1 < m_headers.size())
                y = qMin(y, m_headers[s + 1] - top - headerHeight());
            const QRect header(0, y, w, headerHeight());
            if (header.bottom() < 0 || header.top() > h)
                continue;
            painter.fillRect(header, Theme::bg());
            Paint::textLine(painter, header, headerFont(), Theme::text3(), m_sections[s].title);
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        viewport()->setCursor(rowAt(event->position().toPoint()) ? Qt::PointingHandCursor
                                                                 : Qt::ArrowCursor);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // The keypad's Enter carries KeypadModifier, and on macOS so do the arrow keys, so it
        // counts as no modifier here.
        const bool plain
            = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
        // move() also takes a key that leaves the row where it is; otherwise the base class would
        // scroll the list with it.
        if (plain && move(event->key()))
            return;
        if (plain
            && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                || event->key() == Qt::Key_Space)) {
            pickCurrent();
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QAbstractScrollArea::focusInEvent(event);
        // This is how Down in the search field reaches a row: it just moves the focus here. A row
        // that is already current is kept.
        if (m_current < 0)
            setCurrent(0);
        // setCurrent() repaints when the row changes, but the ring also depends on the focus.
        viewport()->update();
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QAbstractScrollArea::focusOutEvent(event);
        viewport()->update();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        if (const Row *row = rowAt(event->position().toPoint()))
            static_cast<TemplatePicker *>(parentWidget())->picked(row->message->text);
    }

private:
    struct Row
    {
        // Points into the list's m_sections, so it is valid until that is replaced.
        const TemplateLibrary::Message *message;
        QRect box; // in content coordinates
        // Held by unique_ptr, so a Row can be moved but not copied, which std::vector accepts.
        std::unique_ptr<TextLayout> body;
    };

    [[nodiscard]] const Row *rowAt(QPoint point) const
    {
        const int top = verticalScrollBar()->value();
        // A pinned header covers the rows under it.
        if (point.y() < headerHeight() && !m_headers.isEmpty())
            return nullptr;
        // A point in the gap between two rows matches none and gives null.
        for (const Row &row : m_rows) {
            if (row.box.translated(0, -top).contains(point))
                return &row;
        }
        return nullptr;
    }

    // Stacks headers and rows from the top down, once per viewport width. paintEvent() and the
    // accessors for rows call it first, so they do not work on a stale layout. It compares the
    // width alone, which suits a picker of fixed size.
    void relayout()
    {
        const int w = viewport()->width();
        if (w == m_width)
            return;
        // Stored before the scroll bar is touched, so that a nested call at the same width returns
        // at once.
        m_width = w;
        m_rows.clear();
        m_headers.clear();
        int y = 0;
        bool first = true;
        // Without a scroll bar the viewport is 380 - 24 = 356 wide, which leaves 340 for the text.
        // At least 1, since the viewport can be tiny before the first real layout.
        const qreal textWidth = qMax(1, w - 2 * kRowPadding);
        for (const Section &section : std::as_const(m_sections)) {
            if (!first)
                y += kListSpacing;
            first = false;
            m_headers.append(y);
            y += headerHeight();
            for (const TemplateLibrary::Message &message : section.rows) {
                // With headers 20 high and rows 60 high, the first header is at 0, its two rows at
                // 24 and 88, and the next header at 152.
                y += kListSpacing;
                auto body = std::make_unique<TextLayout>();
                body->layout(message.text, TextStyle::block(bodyFont(), Theme::text2(), kRowLines),
                             textWidth);
                const int h = qCeil(2 * kRowPadding + Paint::lineHeight(nameFont()) + kRowLineGap
                                    + body->height());
                m_rows.push_back({&message, QRect(0, y, w, h), std::move(body)});
                y += h;
            }
        }
        // Comes after the loop for a reason: a new range can show or hide the scroll bar, which
        // resizes the viewport and can call relayout() again through resizeEvent(). That call
        // clears and refills m_rows, which would break a loop still adding to them.
        verticalScrollBar()->setRange(0, qMax(0, y - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
    }

    QList<Section> m_sections;
    // Not owned. paintEvent() asks it for the situation labels, so it must live as long as its
    // templates are shown.
    const TemplateLibrary *m_library = nullptr;
    int m_width = -1;
    int m_current = -1;
    std::vector<Row> m_rows;
    QList<int> m_headers; // where each section's header sits in the content
};

TemplatePicker::TemplatePicker(const QString &kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_library(&TemplateLibrary::shared())
    , m_search(new DarkField(QStringLiteral("Search templates"), QStringLiteral("magnifyingglass"),
                             this))
    , m_list(new List(this))
{
    setFixedSize(kWidth, kHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);
    column->addWidget(m_search);
    column->addWidget(m_list, 1);
    connect(m_search, &DarkField::textChanged, this, &TemplatePicker::refresh);
    // Typing stays in the search while the arrows walk the list and Return picks.
    m_search->lineEdit()->installEventFilter(this);
    // The search is still empty and so matches everything: the picker starts with all the
    // templates of its kind.
    refresh();
}

bool TemplatePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search->lineEdit() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain
            = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
        if (plain && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            // Taking the focus makes the first row current unless there already is one. For Up,
            // Key_End then goes on to the last row.
            m_list->setFocus(Qt::OtherFocusReason);
            if (key->key() == Qt::Key_Up)
                m_list->move(Qt::Key_End);
            return true;
        }
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // The key is consumed even when no row is left to pick, so the search field does not
            // see it.
            m_list->pickCurrent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QAbstractScrollArea *TemplatePicker::list() const
{
    return m_list;
}

int TemplatePicker::currentRow() const
{
    return m_list->current();
}

QList<TemplatePicker::Section> TemplatePicker::sections(const TemplateLibrary &library,
                                                        const QString &kind, const QString &query)
{
    struct Kind
    {
        const char *kind;
        const char *title;
    };
    static constexpr Kind noteSections[] = {{"note", "Request notes"}};
    static constexpr Kind messageSections[]
        = {{"first", "First messages"}, {"followup", "Follow-ups"}};
    // A template stays when its name or its text contains the query, whatever the case; its
    // situation is not searched. The query is not trimmed, so a space in it has to match too.
    const QString needle = query.toLower();
    QList<Section> out;
    const auto add = [&](const Kind &k) {
        Section section{QString::fromLatin1(k.title), {}};
        // append() copies each message that stays, so the rows shown do not point into the
        // library.
        for (const TemplateLibrary::Message &m : library.messages(QString::fromLatin1(k.kind))) {
            if (needle.isEmpty() || m.name.toLower().contains(needle)
                || m.text.toLower().contains(needle))
                section.rows.append(m);
        }
        // Added even when nothing in it matches, so its header still shows during a search.
        out.append(section);
    };
    // Any kind other than "note" gets both message sections.
    if (kind == u"note") {
        for (const Kind &k : noteSections)
            add(k);
    } else {
        for (const Kind &k : messageSections)
            add(k);
    }
    return out;
}

void TemplatePicker::setLibrary(const TemplateLibrary *library)
{
    // Kept as a plain pointer, so the library must outlive the picker or be replaced here first.
    m_library = library;
    refresh();
}

const QList<TemplatePicker::Section> &TemplatePicker::shown() const
{
    return m_list->sections();
}

QRect TemplatePicker::rowRect(const QString &id) const
{
    const QRect box = m_list->rowRect(id);
    // A null box means that no row shown has this id, and it is returned without an offset.
    if (box.isNull())
        return box;
    return box.translated(m_list->viewport()->mapTo(this, QPoint(0, 0)));
}

void TemplatePicker::refresh()
{
    // Each change of the search replaces the whole list, which also scrolls it to the top and
    // clears the current row.
    m_list->setSections(sections(*m_library, m_kind, m_search->text()), m_library);
}

// TemplatesMenu

TemplatesMenu::TemplatesMenu(const QString &kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    auto *button = new PrecisionButton(PrecisionButtonStyle{}, QStringLiteral("Templates"), this);
    button->setSymbol(QStringLiteral("doc.text"));
    button->setSymbolColor(Theme::text2());
    button->setToolTip(Paint::plainToolTip(QStringLiteral("Start from a written template")));
    // The menu takes the focus for its button, which fills it: a ring round the button would
    // lie outside this widget and be cut off.
    button->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Templates"));
    setAccessibleDescription(QStringLiteral("Start from a written template"));
    FocusRing::attach(this, {PrecisionButtonStyle::cornerRadius, [](const QWidget *control) {
                                 return KeyboardList::fitRing(control, QRectF(control->rect()));
                             }});
    m_button = button;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(button);
    // Holds the widget at its button's size, so that a ring fitted to the widget fits the button
    // as well.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(button, &QAbstractButton::clicked, this, &TemplatesMenu::toggle);
}

void TemplatesMenu::keyPressEvent(QKeyEvent *event)
{
    const bool plain
        = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    const int key = event->key();
    // The button takes no focus and so gets no keys of its own; the ones that would press it are
    // handled here.
    if (plain && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        toggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TemplatesMenu::setKind(const QString &kind)
{
    // A picker that is already open keeps the kind it was built with; the new kind counts from the
    // next opening.
    m_kind = kind;
}

TemplatePicker *TemplatesMenu::picker() const
{
    // The cast holds because toggle() creates the popover with a TemplatePicker as its content.
    return m_popover ? static_cast<TemplatePicker *>(m_popover->content()) : nullptr;
}

void TemplatesMenu::toggle()
{
    // The popover deletes itself on closing, so m_popover has to become null with it: this test is
    // what tells open from closed.
    if (m_popover) {
        m_popover->close();
        return;
    }
    // Built anew each time, so every opening starts with an empty search.
    auto *picker = new TemplatePicker(m_kind);
    m_popover = new Popover(picker, this);
    m_popover->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &TemplatePicker::picked, this, [this](const QString &text) {
        // The text belongs to the picker's rows, so it is passed on before the popover closes. A
        // receiver may have closed the popover itself, hence the test that follows.
        Q_EMIT picked(text);
        if (m_popover)
            m_popover->close();
    });
    KeyboardList::returnFocus(m_popover, this);
    m_popover->open(m_button, Popover::Side::Below);
    // The search field gets the focus, not the list, so typing filters at once while eventFilter()
    // handles the arrows and Return.
    picker->searchField()->setFocus();
}

#include "TemplatePicker.moc"
