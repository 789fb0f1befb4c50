#pragma once

#include "PeoplePicker.h"

#include <QAbstractButton>
#include <QWidget>

class Animation;

// One source of the picker's list: its icon tile and title, filled when selected and, faintly,
// under the pointer.
class SourceRow : public QAbstractButton
{
    Q_OBJECT
public:
    SourceRow(PeoplePicker::Source source, QWidget *parent = nullptr);

    [[nodiscard]] PeoplePicker::Source source() const { return m_source; }
    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] bool isHovered() const { return m_hover; }
    // The ground under the row right now.
    [[nodiscard]] QColor fill() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setHovered(bool hover);

    PeoplePicker::Source m_source;
    bool m_selected = false;
    bool m_hover = false;
    Animation *m_hoverFade;
};

// The sources under their group titles ("From Velto", "From a list", …), 214 points wide.
class SourceList : public QWidget
{
    Q_OBJECT
public:
    SourceList(const QList<PeoplePicker::Source> &sources, QWidget *parent = nullptr);

    void setSelected(PeoplePicker::Source source);
    [[nodiscard]] QList<SourceRow *> rows() const { return m_rows; }
    [[nodiscard]] SourceRow *row(PeoplePicker::Source source) const;
    // The group titles as shown, upper-cased.
    [[nodiscard]] QStringList groupTitles() const;

    static constexpr int fixedWidth = 214;

Q_SIGNALS:
    void chosen(PeoplePicker::Source source);

private:
    QList<SourceRow *> m_rows;
    QStringList m_groups;
};
