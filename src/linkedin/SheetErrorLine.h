#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class Animation;
class QGraphicsOpacityEffect;
class QLabel;

// The red line under the LinkedIn sheet's inputs: a symbol and the failure's text as it came,
// fading in.
class SheetErrorLine : public QWidget
{
public:
    explicit SheetErrorLine(QWidget *parent);

    void setText(const std::optional<QString> &text);

private:
    QLabel *m_text;
    QGraphicsOpacityEffect *m_fade;
    Animation *m_appear;
};
