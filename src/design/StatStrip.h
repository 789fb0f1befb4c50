#pragma once

#include <QWidget>

class QHBoxLayout;
class StatCell;

// The ruled row of stat cells: the cells share the row's width, with a hairline over its top
// and bottom edges and no ground of its own.
class StatStrip : public QWidget
{
    Q_OBJECT
public:
    explicit StatStrip(QWidget *parent = nullptr);

    // Adds a cell at the end; the first cell added is marked first.
    void addCell(StatCell *cell);
    [[nodiscard]] QList<StatCell *> cells() const { return m_cells; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row;
    QList<StatCell *> m_cells;
};
