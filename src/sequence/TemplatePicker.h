#pragma once

#include "TemplateLibrary.h"

#include <QPointer>
#include <QWidget>

class DarkField;
class Popover;
class QAbstractButton;
class QAbstractScrollArea;

// The written templates of one kind of text, searchable and grouped in sections: request
// notes for a note, first messages then follow-ups for a message. A click hands the template's
// text back unchanged, its variables included.
class TemplatePicker : public QWidget
{
    Q_OBJECT
public:
    struct Section
    {
        QString title;
        QList<TemplateLibrary::Message> rows;
        friend bool operator==(const Section &, const Section &) = default;
    };

    explicit TemplatePicker(const QString &kind, QWidget *parent = nullptr);

    // The sections for `kind` and a search text: every template of the section's kind in
    // library order, or those whose name, else whose text, holds the query, regardless of
    // case. The query is used as typed, spaces included.
    [[nodiscard]] static QList<Section> sections(const TemplateLibrary &library,
                                                 const QString &kind, const QString &query);

    // For tests and for a library other than the shared one.
    void setLibrary(const TemplateLibrary *library);
    [[nodiscard]] DarkField *searchField() const { return m_search; }
    [[nodiscard]] const QList<Section> &shown() const;
    // Where the row of a template is drawn, in the picker's coordinates.
    [[nodiscard]] QRect rowRect(const QString &id) const;
    // The list of rows, which the arrows walk, and the row they are on (-1 for none).
    [[nodiscard]] QAbstractScrollArea *list() const;
    [[nodiscard]] int currentRow() const;

    class List;

Q_SIGNALS:
    void picked(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    QString m_kind;
    const TemplateLibrary *m_library;
    DarkField *m_search;
    List *m_list;
};

// The secondary "Templates" button of the inspector; it opens the picker below itself and
// closes it once a template is picked.
class TemplatesMenu : public QWidget
{
    Q_OBJECT
public:
    explicit TemplatesMenu(const QString &kind, QWidget *parent = nullptr);

    void setKind(const QString &kind);
    [[nodiscard]] QString kind() const { return m_kind; }
    [[nodiscard]] QAbstractButton *button() const { return m_button; }
    // The open picker, while there is one.
    [[nodiscard]] TemplatePicker *picker() const;

    void toggle();

Q_SIGNALS:
    void picked(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_kind;
    QAbstractButton *m_button;
    QPointer<Popover> m_popover;
};
