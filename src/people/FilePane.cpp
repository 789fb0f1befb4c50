/*
 * Draws the pane for bringing people in from a CSV file: a drop zone with an example table while
 * no file is held, and a summary, column pickers and a preview once one is. The state lives in
 * PeoplePicker: drops, button clicks and column choices go to it, and its signals bring the pane
 * back to FilePane::refresh. There, a change of file builds a new body through buildEmpty or
 * buildLoaded, while other changes update the widgets in place. The pane keeps raw pointers into
 * the current body, so they must be reset whenever that body is replaced.
 */
#include "FilePane.h"

#include "Animation.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "Hairline.h"
#include "Icons.h"
#include "LinkedinAddress.h"
#include "Notice.h"
#include "Paint.h"
#include "PeoplePicker.h"
#include "PeoplePreviewList.h"
#include "RoundedBlock.h"
#include "Spinner.h"
#include "SymbolView.h"
#include "Tag.h"
#include "Text.h"
#include "TextView.h"
#include "Theme.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr int kPaneSpacing = 14;

constexpr int kDropMinimum = 170;
constexpr int kDropSpacing = 10;
constexpr qreal kDropRadius = 16;
constexpr qreal kDropSymbol = 28;
constexpr qreal kDropTitle = 14;
constexpr qreal kOrSize = 12.5;
constexpr int kOrSpacing = 6;
constexpr qreal kErrorSize = 12;
constexpr int kErrorWidth = 420;
constexpr qreal kDashWidth = 1.5;
// Dash and gap are lengths in pixels; the paint code divides them by the pen width, the unit in
// which QPen counts its pattern.
constexpr qreal kDash = 6;
constexpr qreal kGap = 5;
constexpr int kBounceMs = 360;
// A share of the symbol's own extent, not pixels.
constexpr qreal kBounceLift = 0.22;

constexpr int kCardPadding = 16;
constexpr int kCardSpacing = 10;
constexpr qreal kCardRadius = 14;
constexpr qreal kCardTitle = 13;
constexpr int kBulletSpacing = 6;
constexpr qreal kBulletSymbol = 9;
constexpr qreal kBulletText = 12;
constexpr int kBulletRowSpacing = 14;

constexpr qreal kTableRadius = 10;
constexpr qreal kTableText = 11;
constexpr qreal kFirstColumn = 210;
constexpr qreal kTablePadX = 12;
constexpr qreal kHeaderPadY = 8;
constexpr qreal kRowPadY = 7;

constexpr int kLoadedSpacing = 12;
constexpr int kSummarySpacing = 10;
constexpr qreal kFileNameSize = 13;
constexpr int kGridColumnSpacing = 14;
constexpr int kGridRowSpacing = 7;
constexpr qreal kFieldLabelSize = 12.5;
constexpr int kPickerWidth = 230;
constexpr int kPreviewCount = 5;

// The box is returned without a parent; the layout the caller adds it to gives it one, and with
// that an owner.
QWidget *bullet(const QString &text)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kBulletSpacing);
    row->addWidget(new SymbolView(QStringLiteral("checkmark"), kBulletSymbol, Theme::green()));
    row->addWidget(new TextView(text, {Fonts::system(kBulletText), Theme::text2()}));
    return box;
}

// The entries of the column pickers, shared by all six: "Not in the file", then one per header
// cell. Each title is made when a picker asks for it, so a header of tens of thousands of cells
// costs no more to show than a narrow one.
class ColumnEntries : public QAbstractListModel
{
public:
    // The parent owns the model. buildLoaded passes the pane's body, so the model goes when the
    // body does.
    ColumnEntries(QStringList header, QObject *parent)
        : QAbstractListModel(parent)
        , m_header(std::move(header))
    { }

    // A list model must report no children under a valid index, or views would take it for a tree.
    // The extra row is the "Not in the file" entry, so a header of 3 cells gives 4 rows.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_header.size()) + 1;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Other roles get an invalid QVariant, which leaves fonts, colours and alignment to the
        // view's defaults.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        // The row is passed on unshifted because columnTitle counts the same way: 0 is no column,
        // and n is header cell n - 1.
        return FilePane::columnTitle(m_header, index.row());
    }

private:
    QStringList m_header;
};

QFont tableFont(bool header)
{
    return Fonts::system(kTableText, header ? Fonts::Weight::Semibold : Fonts::Weight::Regular);
}

// Used by both the size hint and the painting of ExampleTable, so the height asked for and the
// height drawn stay equal.
qreal rowHeight(bool header)
{
    return Paint::lineHeight(tableFont(header)) + 2 * (header ? kHeaderPadY : kRowPadY);
}

} // namespace

// Drop zone

DropZone::DropZone(PeoplePicker &picker, QWidget *parent)
    : QWidget(parent)
    , m_picker(picker)
    , m_choose(new GhostButton(QStringLiteral("Choose a file…"), QStringLiteral("folder"),
                               Theme::text()))
    , m_spinner(new Spinner(Spinner::Size::Small))
    , m_bounce(new Animation(this))
{
    setObjectName(QStringLiteral("file.dropZone"));
    setAcceptDrops(true);
    setMinimumHeight(kDropMinimum);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(kDropSpacing);
    column->addStretch(1);
    // Room for the symbol, which paints itself so that it can bounce.
    column->addSpacing(int(std::ceil(Icons::extent(kDropSymbol))));
    auto *title = new TextView(QStringLiteral("Drop a CSV here"),
                               {Fonts::system(kDropTitle, Fonts::Weight::Semibold), Theme::text()});
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);

    auto *choose = new QHBoxLayout;
    choose->setSpacing(kOrSpacing);
    choose->addStretch(1);
    choose->addWidget(new TextView(QStringLiteral("or"), {Fonts::system(kOrSize), Theme::text2()}));
    m_choose->setObjectName(QStringLiteral("file.choose"));
    choose->addWidget(m_choose);
    choose->addWidget(m_spinner);
    choose->addStretch(1);
    column->addLayout(choose);

    // The error is read once, here. A zone that already exists doesn't pick up a later one; it
    // shows when FilePane builds a new zone.
    if (picker.csvError()) {
        auto *error = new Notice(*picker.csvError(),
                                 {.symbol = QStringLiteral("exclamationmark.circle.fill"),
                                  .tone = Theme::red(),
                                  .size = kErrorSize,
                                  .centred = true});
        error->setObjectName(QStringLiteral("file.error"));
        // As wide as the text on one line, up to the limit, then onto more lines.
        error->setMaximumWidth(std::min(kErrorWidth, error->sizeHint().width() + 2));
        // Centred by stretches, not by an alignment: an aligned item is given the height of its
        // lines at the zone's width, and at its own narrower width it needs more of them.
        auto *centred = new QHBoxLayout;
        centred->addStretch(1);
        // The stretch of 100 against 1 on either side gives the notice nearly all the width until
        // it reaches its maximum; the sides then share what is left.
        centred->addWidget(error, 100);
        centred->addStretch(1);
        column->addLayout(centred);
    }
    column->addStretch(1);

    // This is only the starting state. FilePane::refresh switches the same two widgets later, when
    // a read starts or ends without a rebuild.
    m_spinner->setVisible(picker.readingFile());
    m_choose->setEnabled(!picker.readingFile());
    m_bounce->setDuration(kBounceMs);
    connect(m_bounce, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_choose, &QAbstractButton::clicked, &picker, &PeoplePicker::openFile);
    // The animation runs from 0 to 1 both when a drag arrives and when it goes. The extra update()
    // repaints the tint and the dash colour, which depend on the dropping flag and not on the
    // animation.
    connect(&picker, &PeoplePicker::droppingChanged, this, [this] {
        m_bounce->start(0, 1);
        update();
    });
}

// Gives 0 at rest. The end value 1 puts the symbol in the same place, since the sine of half a
// turn is 0 too, so it doesn't jump when the animation stops.
qreal DropZone::bounce() const
{
    return m_bounce->isRunning() ? m_bounce->value() : 0;
}

void DropZone::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dropping = m_picker.dropping();
    const QRectF shape = rect();
    if (dropping)
        Paint::fillRounded(painter, shape, kDropRadius, Theme::withOpacity(Theme::blue(), 0.08));
    QPen dash(dropping ? Theme::blue() : Theme::lineStrong(), kDashWidth);
    // In units of the pen width: 6 / 1.5 = 4 for the dash and 5 / 1.5, about 3.33, for the gap.
    // Changing kDashWidth therefore keeps the lengths on screen.
    dash.setDashPattern({kDash / kDashWidth, kGap / kDashWidth});
    painter.setPen(dash);
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so half the stroke would fall outside the widget and be cut
    // off. Moving the path in by 0.75 keeps it whole, and the radius shrinks by the same amount to
    // stay concentric with the fill.
    const qreal inset = kDashWidth / 2;
    painter.drawRoundedRect(shape.adjusted(inset, inset, -inset, -inset), kDropRadius - inset,
                            kDropRadius - inset);

    // The symbol above the title: a short hop and back each time a drag comes or goes.
    const qreal extent = Icons::extent(kDropSymbol);
    // Finds the title because it is the first TextView added to the zone. One added directly to
    // the column before it would be found instead, and the symbol would follow that one.
    const QWidget *title = findChild<TextView *>();
    const qreal bottom = title ? title->geometry().top() - kDropSpacing : height() / 2.0;
    // Half a sine wave: up, then back down. Midway bounce() is 0.5 and the lift is 0.22, so the
    // symbol stands 22% of its extent higher and is drawn at 28 × 1.11, about 31.
    const qreal lift = std::sin(M_PI * bounce()) * kBounceLift;
    QRectF box((width() - extent) / 2, bottom - extent, extent, extent);
    box.translate(0, -lift * extent);
    Icons::draw(painter, box, QStringLiteral("square.and.arrow.down.on.square"),
                kDropSymbol * (1 + lift / 2), Theme::blue());
}

void DropZone::dragEnterEvent(QDragEnterEvent *event)
{
    // An enter event left unaccepted means Qt won't deliver the drop here, so a drag of plain text
    // neither highlights the zone nor reaches dropEvent.
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    m_picker.setDropping(true);
}

void DropZone::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    m_picker.setDropping(false);
}

void DropZone::dropEvent(QDropEvent *event)
{
    // A drop ends the drag without a leave event, so the highlight has to be cleared here as well,
    // and before the early return below.
    m_picker.setDropping(false);
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    event->acceptProposedAction();
    // Only the first item counts; an address that is no local file is let go without a word.
    if (urls.first().isLocalFile())
        m_picker.read(urls.first().toLocalFile());
}

// Example table

ExampleTable::ExampleTable(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("file.example"));
    // Rows are split at plain commas, not by CSVImport::parse, so the example text must not hold
    // quoted commas. Skipping empty parts keeps a final line break from adding a blank row.
    for (const QString &line : PeoplePicker::exampleText().split(u'\n', Qt::SkipEmptyParts))
        m_rows.append(line.split(u','));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Shortens a link for display by removing the start of site(), namely what remains after taking as
// many characters off its end as domain() has. The work is done on a copy, so m_rows keeps the
// full link.
QString ExampleTable::shown(const QString &cell)
{
    QString text = cell;
    return text.remove(LinkedinAddress::site().left(LinkedinAddress::site().size()
                                                    - LinkedinAddress::domain().size()));
}

QSize ExampleTable::sizeHint() const
{
    // The first row is the header and has its own height; the others share one. The sum must match
    // how far paintEvent moves down, because the vertical size policy is fixed.
    const qreal height = rowHeight(true) + (m_rows.size() - 1) * rowHeight(false);
    // Room for the link column and four more of 90 each: 210 + 360 + 24 = 594.
    return {int(kFirstColumn + 4 * 90 + 2 * kTablePadX), int(std::ceil(height))};
}

QSize ExampleTable::minimumSizeHint() const
{
    return {int(kFirstColumn + 2 * kTablePadX), sizeHint().height()};
}

void ExampleTable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = rect();
    QPainterPath clip;
    clip.addRoundedRect(shape, kTableRadius, kTableRadius);
    painter.setClipPath(clip);

    qreal y = 0;
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        const bool header = r == 0;
        const qreal height = rowHeight(header);
        const QRectF band(0, y, width(), height);
        if (header)
            painter.fillRect(band, Theme::surfaceRaised());
        else
            Hairline::paint(painter, QRectF(0, y, width(), 1));
        const QStringList &cells = m_rows[r];
        const qreal inner = width() - 2 * kTablePadX;
        // Columns after the first share what is left equally. At the hinted width of 594 the inner
        // width is 570, and five cells give (570 - 210) / 4 = 90. A row of one cell takes 0, which
        // avoids dividing by zero.
        const qreal rest = cells.size() > 1 ? (inner - kFirstColumn) / (cells.size() - 1) : 0;
        qreal x = kTablePadX;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const qreal cellWidth = c == 0 ? kFirstColumn : rest;
            const QColor color = header ? (c == 0 ? Theme::blue() : Theme::text2())
                                        : Theme::withOpacity(Theme::text(), 0.85);
            // Leaves 4 pixels between neighbouring cells. At the minimum width of 234 the later
            // columns have no width at all, so the limit of 0 keeps their rectangles from turning
            // negative.
            Paint::textLine(painter, QRectF(x, y, std::max<qreal>(0, cellWidth - 4), height),
                            tableFont(header), color,
                            c == 0 && !header ? shown(cells[c]) : cells[c]);
            x += cellWidth;
        }
        y += height;
    }
    // The border comes last, outside the clip, so that the header band and the row lines don't
    // paint over it.
    painter.setClipping(false);
    Paint::innerBorder(painter, shape, kTableRadius, Theme::line());
}

// The pane

FilePane::FilePane(PeoplePicker &picker, QWidget *parent)
    : QWidget(parent)
    , m_picker(picker)
    , m_content(new QVBoxLayout)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kPaneSpacing);
    column->addWidget(PeoplePicker::paneHeader(
        QStringLiteral("CSV file"),
        QStringLiteral("One person per row with their LinkedIn profile link. Exports from Sales "
                       "Navigator tools, Apollo, Clay or a CRM work: Velto finds the columns.")));
    m_content->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_content);
    column->addStretch(1);

    connect(&picker, &PeoplePicker::fileChanged, this, &FilePane::refresh);
    connect(&picker, &PeoplePicker::droppingChanged, this, [this] {
        if (m_dropZone)
            m_dropZone->update();
    });
    // Handles errors that come or go while the example card is up; m_sampleBox is null when a
    // loaded file is shown. An error that is already there when the card is made is added by
    // buildEmpty.
    connect(&picker, &PeoplePicker::sampleErrorChanged, this, [this] {
        if (!m_sampleBox)
            return;
        // Deleting a widget also takes it out of its layout, and deleting null does nothing, so
        // this serves both a first error and a replacement.
        delete m_sampleError;
        m_sampleError = nullptr;
        if (m_picker.sampleError()) {
            m_sampleError = new Notice(*m_picker.sampleError(),
                                       {.symbol = QStringLiteral("exclamationmark.circle.fill"),
                                        .tone = Theme::red(),
                                        .size = kErrorSize});
            m_sampleError->setObjectName(QStringLiteral("file.sampleError"));
            // Position 1 is between the heading row and the table, the same place buildEmpty gives
            // it.
            m_sampleBox->insertWidget(1, m_sampleError);
        }
    });
    // Nothing has been built yet, so this first call always creates a body.
    refresh();
}

QString FilePane::fieldLabel(CSVImport::Field field)
{
    switch (field) {
    case CSVImport::Field::linkedinURL:
        return QStringLiteral("LinkedIn profile URL");
    case CSVImport::Field::firstName:
        return QStringLiteral("First name");
    case CSVImport::Field::lastName:
        return QStringLiteral("Last name");
    case CSVImport::Field::fullName:
        return QStringLiteral("Full name");
    case CSVImport::Field::company:
        return QStringLiteral("Company");
    case CSVImport::Field::title:
        return QStringLiteral("Job title");
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new field lacks a label.
    return {};
}

// Entries count from 1, with 0 for no column. For a header of "Name" and an empty cell, entry 1
// gives "Name", entry 2 gives "Column 2", and 0 or 3 gives "Not in the file".
QString FilePane::columnTitle(const QStringList &header, int entry)
{
    if (entry <= 0 || entry > header.size())
        return QStringLiteral("Not in the file");
    const QString &cell = header[entry - 1];
    return cell.isEmpty() ? QStringLiteral("Column ") + QString::number(entry) : cell;
}

// The enum value serves as the index, which works because buildLoaded appends the pickers in the
// order of allFields, the same as the enum's. Gives null while no file is shown, as m_columns is
// then empty.
QComboBox *FilePane::columnPicker(CSVImport::Field field) const
{
    const qsizetype index = qsizetype(field);
    return index < m_columns.size() ? m_columns[index] : nullptr;
}

bool FilePane::warningShown() const
{
    // isHidden() tells whether the notice itself was hidden; isVisible() would also be false
    // whenever the pane or its window isn't on screen.
    return m_warning && !m_warning->isHidden();
}

void FilePane::refresh()
{
    const bool loaded = m_picker.csv().has_value();
    // A column change keeps the widgets (one of them may be the sender); a new file rebuilds.
    if (m_body && loaded == m_shownLoaded && m_shownGeneration == m_picker.fileGeneration()) {
        if (loaded)
            refreshLoaded();
        else if (m_dropZone) {
            m_dropZone->chooseButton()->setEnabled(!m_picker.readingFile());
            if (auto *spinner = m_dropZone->findChild<Spinner *>())
                spinner->setVisible(m_picker.readingFile());
        }
        return;
    }
    m_shownLoaded = loaded;
    m_shownGeneration = m_picker.fileGeneration();
    // The signal may have come from a button inside the old body, so deletion waits for the event
    // loop. Until then the body must be out of the layout and hidden, or it would stay on screen
    // beside the new one.
    if (m_body) {
        m_content->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    // These all point into the old body. The signal handlers, columnPicker and warningShown test
    // them for null or empty, so a new member that points into the body has to be reset here too.
    m_dropZone = nullptr;
    m_columns.clear();
    m_peopleTag = m_skippedTag = nullptr;
    m_warning = nullptr;
    m_previewBox = nullptr;
    m_another = nullptr;
    m_anotherSpinner = nullptr;
    m_sampleError = nullptr;
    m_sampleBox = nullptr;
    // Must be in place before the build functions run, since they install their layout on m_body.
    m_body = new QWidget;
    if (loaded)
        buildLoaded();
    else
        buildEmpty();
    m_content->addWidget(m_body);
}

void FilePane::buildEmpty()
{
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kPaneSpacing);
    m_dropZone = new DropZone(m_picker);
    column->addWidget(m_dropZone);

    auto *card = new RoundedBlock(kCardRadius, Theme::surface(), Theme::line());
    card->setObjectName(QStringLiteral("file.exampleCard"));
    m_sampleBox = new QVBoxLayout(card);
    m_sampleBox->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    m_sampleBox->setSpacing(kCardSpacing);
    auto *heading = new QHBoxLayout;
    heading->addWidget(
        new TextView(QStringLiteral("What the file looks like"),
                     {Fonts::system(kCardTitle, Fonts::Weight::Semibold), Theme::text()}));
    heading->addStretch(1);
    auto *download = new GhostButton(QStringLiteral("Download example CSV"),
                                     QStringLiteral("arrow.down.doc"), Theme::text());
    download->setObjectName(QStringLiteral("file.download"));
    heading->addWidget(download);
    m_sampleBox->addLayout(heading);
    // sampleErrorChanged reports only later changes, so an error that outlived the previous body
    // is shown again from here.
    if (m_picker.sampleError()) {
        m_sampleError = new Notice(*m_picker.sampleError(),
                                   {.symbol = QStringLiteral("exclamationmark.circle.fill"),
                                    .tone = Theme::red(),
                                    .size = kErrorSize});
        m_sampleError->setObjectName(QStringLiteral("file.sampleError"));
        m_sampleBox->addWidget(m_sampleError);
    }
    m_sampleBox->addWidget(new ExampleTable);
    auto *pair = new QHBoxLayout;
    pair->setSpacing(kBulletRowSpacing);
    pair->addWidget(bullet(QStringLiteral("linkedin_url is the only column you need")));
    pair->addWidget(bullet(QStringLiteral("Names, company and title fill the variables")));
    pair->addStretch(1);
    m_sampleBox->addLayout(pair);
    auto *last = new QHBoxLayout;
    last->addWidget(
        bullet(QStringLiteral("Comma, semicolon or tab separated · up to 5,000 people")));
    last->addStretch(1);
    m_sampleBox->addLayout(last);
    column->addWidget(card);

    connect(download, &QAbstractButton::clicked, &m_picker, &PeoplePicker::saveSample);
}

void FilePane::buildLoaded()
{
    // Needs a file to be present; refresh calls this only after checking that csv() has a value.
    const CSVImport &csv = *m_picker.csv();
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kLoadedSpacing);

    auto *summary = new QHBoxLayout;
    summary->setSpacing(kSummarySpacing);
    summary->addWidget(
        new SymbolView(QStringLiteral("doc.text.fill"), kFileNameSize, Theme::blue()));
    auto *name = new TextView(
        csv.fileName(), {Fonts::system(kFileNameSize, Fonts::Weight::Semibold), Theme::text()});
    name->setObjectName(QStringLiteral("file.name"));
    summary->addWidget(name);
    // Both tags start empty; refreshLoaded, called at the end, gives them their text.
    m_peopleTag = new Tag(QString(), Theme::green(), true);
    m_peopleTag->setObjectName(QStringLiteral("file.people"));
    summary->addWidget(m_peopleTag);
    m_skippedTag = new Tag(QString(), Theme::orange(), true);
    m_skippedTag->setObjectName(QStringLiteral("file.skipped"));
    summary->addWidget(m_skippedTag);
    summary->addStretch(1);
    m_anotherSpinner = new Spinner(Spinner::Size::Small);
    summary->addWidget(m_anotherSpinner);
    m_another = new GhostButton(QStringLiteral("Another file"),
                                QStringLiteral("arrow.triangle.2.circlepath"), Theme::text());
    m_another->setObjectName(QStringLiteral("file.another"));
    summary->addWidget(m_another);
    column->addLayout(summary);
    connect(m_another, &QAbstractButton::clicked, &m_picker, &PeoplePicker::openFile);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(kGridColumnSpacing);
    grid->setVerticalSpacing(kGridRowSpacing);
    // One model serves all the pickers. QComboBox doesn't take ownership of a model set on it,
    // hence the body as parent.
    auto *entries = new ColumnEntries(csv.header(), m_body);
    int row = 0;
    for (const CSVImport::Field field : CSVImport::allFields) {
        grid->addWidget(
            new TextView(fieldLabel(field), {Fonts::system(kFieldLabelSize), Theme::text2()}), row,
            0);
        auto *picker = new QComboBox;
        picker->setObjectName(QStringLiteral("file.column.") + CSVImport::fieldName(field));
        picker->setAccessibleName(fieldLabel(field));
        picker->setFixedWidth(kPickerWidth);
        // Sized by its fixed width, not by measuring every entry; the list lays out only the
        // entries in sight.
        picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        picker->setModel(entries);
        if (auto *list = qobject_cast<QListView *>(picker->view()))
            list->setUniformItemSizes(true);
        // Entry 0 is "Not in the file"; entry n is column n - 1.
        connect(picker, &QComboBox::activated, this,
                [this, field](int entry) { m_picker.setColumn(field, entry - 1); });
        grid->addWidget(picker, row, 1, Qt::AlignLeft);
        m_columns.append(picker);
        ++row;
    }
    // The third column holds nothing and takes the spare width, which keeps labels and pickers
    // together at the left.
    grid->setColumnStretch(2, 1);
    column->addLayout(grid);

    // refreshLoaded shows this when no link column is mapped, or when one is but the rows give no
    // people. A file with a header, a mapped link column and no rows gets no warning.
    m_warning = new Notice(QStringLiteral("Pick the column with LinkedIn profile links."),
                           {.symbol = QStringLiteral("exclamationmark.circle.fill"),
                            .tone = Theme::red(),
                            .size = kErrorSize});
    m_warning->setObjectName(QStringLiteral("file.warning"));
    column->addWidget(m_warning);

    m_previewBox = new QVBoxLayout;
    m_previewBox->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_previewBox);
    refreshLoaded();
}

// Brings the existing widgets in line with the picker's state, both after a build and after a
// change that keeps the body. Only the preview list is made anew each time.
void FilePane::refreshLoaded()
{
    const CSVImport &csv = *m_picker.csv();
    const QList<ImportPerson> &people = m_picker.csvPeople();
    // Rows that gave no person: 100 rows and 95 people show "5 rows skipped". Blank lines don't
    // count, because rows() leaves them out.
    const qsizetype skipped = csv.rows().size() - people.size();
    m_peopleTag->setText(QString::number(people.size()) + QStringLiteral(" people"));
    m_skippedTag->setText(QString::number(skipped) + QStringLiteral(" rows skipped"));
    m_skippedTag->setHidden(skipped <= 0);
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const int column = csv.column(CSVImport::allFields[size_t(i)]).value_or(-1);
        // The reverse of the shift in the pickers' handler: unmapped becomes -1 and so entry 0,
        // and column 2 becomes entry 3. Setting the index in code doesn't emit activated, so this
        // never writes back to the picker.
        m_columns[i]->setCurrentIndex(column + 1);
    }
    // Rows with no person in them point at the wrong column as surely as no column does.
    m_warning->setHidden(csv.column(CSVImport::Field::linkedinURL)
                         && (csv.rows().isEmpty() || !people.isEmpty()));
    m_another->setEnabled(!m_picker.readingFile());
    m_anotherSpinner->setVisible(m_picker.readingFile());

    // takeAt hands the item over, and deleting a layout item leaves its widget alive, so both are
    // deleted.
    while (QLayoutItem *item = m_previewBox->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QList<PreviewPerson> shown;
    for (qsizetype i = 0; i < std::min<qsizetype>(kPreviewCount, people.size()); ++i) {
        const ImportPerson &person = people[i];
        // Cells of the file, each set apart from the words the preview puts between them.
        QStringList names;
        if (person.firstName)
            names.append(Text::isolate(*person.firstName));
        if (person.lastName)
            names.append(Text::isolate(*person.lastName));
        QStringList role;
        if (person.title)
            role.append(Text::isolate(*person.title));
        if (person.company)
            role.append(Text::isolate(*person.company));
        // Without any name the link stands in for it. Title and company give "Engineer at Acme";
        // with just one of them that one stands alone without "at", and with neither the text is
        // empty.
        shown.append({names.isEmpty() ? person.linkedinUrl : names.join(u' '),
                      role.join(QStringLiteral(" at ")), person.linkedinUrl, std::nullopt});
    }
    // The second argument is the number of people not listed: 12 people give 5 in the list and 7
    // more, while 3 people give 0 instead of -2.
    auto *list
        = new PeoplePreviewList(shown, std::max<qsizetype>(0, people.size() - kPreviewCount));
    list->setObjectName(QStringLiteral("file.preview"));
    m_previewBox->addWidget(list);
}
