#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

// A labelled single-line input of the LinkedIn sheet: the label above, the input on its ground
// below. Only the input is disabled while the sheet works.
class SheetField : public QWidget
{
public:
    SheetField(const QString &name, const QString &label, QWidget *parent);

    [[nodiscard]] QLineEdit *edit() const { return m_edit; }
    void setLabel(const QString &label);
    [[nodiscard]] QString label() const;

private:
    QLabel *m_label;
    QWidget *m_ground;
    QLineEdit *m_edit;
};
