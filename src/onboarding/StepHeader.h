#pragma once

#include <QWidget>

class Paragraph;
class QLabel;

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

    [[nodiscard]] QLabel *eyebrowLabel() const { return m_eyebrow; }
    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    [[nodiscard]] Paragraph *detail() const { return m_detail; }

private:
    QLabel *m_eyebrow;
    QLabel *m_title;
    Paragraph *m_detail;
};
