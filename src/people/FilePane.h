#pragma once

#include "CSVImport.h"

#include <QPointer>
#include <QWidget>

class Animation;
class GhostButton;
class PeoplePicker;
class QComboBox;
class QVBoxLayout;
class Spinner;
class Tag;

// Where a people file is dropped or chosen: a dashed area that takes local files, the button
// that opens the file panel, and the last reading error.
class DropZone : public QWidget
{
    Q_OBJECT
public:
    explicit DropZone(PeoplePicker &picker, QWidget *parent = nullptr);

    [[nodiscard]] GhostButton *chooseButton() const { return m_choose; }
    // How far the symbol's bounce has come (0 at rest).
    [[nodiscard]] qreal bounce() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    PeoplePicker &m_picker;
    GhostButton *m_choose;
    Spinner *m_spinner;
    Animation *m_bounce;
    QRectF m_symbolBox;
};

// What a good people file looks like: the example's rows as a small table, its links shown
// without the scheme and host.
class ExampleTable : public QWidget
{
    Q_OBJECT
public:
    explicit ExampleTable(QWidget *parent = nullptr);

    [[nodiscard]] const QList<QStringList> &rows() const { return m_rows; }
    // A cell as shown: links read as the domain, "/in/" and the id.
    [[nodiscard]] static QString shown(const QString &cell);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QStringList> m_rows;
};

// The "CSV file" pane: the drop zone and the example until a file is read, then the file's
// counts, a column picker per field, the warning when no column holds the links, and the
// first people.
class FilePane : public QWidget
{
    Q_OBJECT
public:
    explicit FilePane(PeoplePicker &picker, QWidget *parent = nullptr);

    [[nodiscard]] DropZone *dropZone() const { return m_dropZone; }
    [[nodiscard]] QComboBox *columnPicker(CSVImport::Field field) const;
    [[nodiscard]] Tag *peopleTag() const { return m_peopleTag; }
    [[nodiscard]] Tag *skippedTag() const { return m_skippedTag; }
    [[nodiscard]] bool warningShown() const;

    [[nodiscard]] static QString fieldLabel(CSVImport::Field field);
    // A column picker's entry: 0 is "Not in the file", n the header's cell n - 1, or "Column n"
    // when that cell is empty.
    [[nodiscard]] static QString columnTitle(const QStringList &header, int entry);

private:
    void refresh();
    void buildEmpty();
    void buildLoaded();
    void refreshLoaded();

    PeoplePicker &m_picker;
    QVBoxLayout *m_content;
    QWidget *m_body = nullptr;
    quint64 m_shownGeneration = 0;
    bool m_shownLoaded = false;
    QPointer<DropZone> m_dropZone;
    QList<QComboBox *> m_columns;
    Tag *m_peopleTag = nullptr;
    Tag *m_skippedTag = nullptr;
    QWidget *m_warning = nullptr;
    QVBoxLayout *m_previewBox = nullptr;
    GhostButton *m_another = nullptr;
    Spinner *m_anotherSpinner = nullptr;
    QWidget *m_sampleError = nullptr;
    QVBoxLayout *m_sampleBox = nullptr;
};
