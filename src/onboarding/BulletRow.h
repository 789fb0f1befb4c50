#pragma once

#include <QWidget>

class TextView;

// One bullet of an onboarding page: a symbol on a small raised tile, then a title over a
// detail text that wraps.
class BulletRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int tileSide = 30;

    BulletRow(const QString &symbol, const QString &title, const QString &detail,
              QWidget *parent = nullptr);

    [[nodiscard]] QString symbol() const { return m_symbol; }
    [[nodiscard]] QString titleText() const;
    [[nodiscard]] QString detailText() const;

private:
    QString m_symbol;
    TextView *m_title;
    TextView *m_detail;
};
