#pragma once

#include "ToggleSwitch.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The desktop's grouped form, as the Settings window shows it: titled sections, each a rounded
// box of rows with faint rules between them, every colour from the window's palette.
class GroupedSection : public QWidget
{
    Q_OBJECT
public:
    // An empty title makes an untitled section.
    explicit GroupedSection(const QString &title, QWidget *parent = nullptr);

    void addRow(QWidget *row);
    [[nodiscard]] QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QRect box() const;

    QString m_title;
    QLabel *m_heading = nullptr;
    QWidget *m_rows;
    QVBoxLayout *m_rowColumn;
};

// One row of a section: a label on the leading side and the row's control or value on the
// trailing side; either may be missing.
class GroupedRow : public QWidget
{
    Q_OBJECT
public:
    GroupedRow(const QString &label, QWidget *trailing, QWidget *parent = nullptr);
    // A row that is all content, such as a note across the box.
    explicit GroupedRow(QWidget *content, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *label() const { return m_label; }
    [[nodiscard]] QWidget *trailing() const { return m_trailing; }

private:
    QLabel *m_label = nullptr;
    QWidget *m_trailing;
};

// A plain label for a form: text as written, in the window's own font; secondary or callout
// when asked.
[[nodiscard]] QLabel *formText(const QString &text, QWidget *parent, bool secondary = false,
                               bool callout = false);
