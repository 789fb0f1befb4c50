#pragma once

#include <QWidget>

class TextView;

// The top of every onboarding page: a small blue eyebrow in capitals, a large title and a
// detail text, the last two wrapping onto as many lines as they need.
class StepHeader : public QWidget
{
    Q_OBJECT
public:
    StepHeader(const QString &eyebrow, const QString &title, const QString &detail,
               QWidget *parent = nullptr);

    // What is shown.
    [[nodiscard]] QString eyebrowText() const;
    [[nodiscard]] QString titleText() const;
    [[nodiscard]] QString detailText() const;

    [[nodiscard]] TextView *eyebrowLabel() const { return m_eyebrow; }
    [[nodiscard]] TextView *titleLabel() const { return m_title; }
    [[nodiscard]] TextView *detail() const { return m_detail; }

private:
    TextView *m_eyebrow;
    TextView *m_title;
    TextView *m_detail;
};
