#pragma once

#include "ChoiceRow.h"

// A row of underlined text tabs at the leading edge, each optionally with a count. It draws no
// rule of its own.
class TabStrip : public ChoiceRow
{
    Q_OBJECT
public:
    explicit TabStrip(QWidget *parent = nullptr);
    TabStrip(const QList<Option> &options, const QVariant &selection, bool compact,
             QWidget *parent = nullptr);

    void setCompact(bool compact);
    [[nodiscard]] bool compact() const { return m_compact; }

    [[nodiscard]] QRectF optionRect(int index) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    [[nodiscard]] QRectF focusRect(int index) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QFont tabFont() const;
    [[nodiscard]] qreal tabWidth(const Option &option) const;

    bool m_compact = false;
};
