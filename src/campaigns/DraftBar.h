#pragma once

#include <QWidget>

class BlueButton;
class GhostButton;

// The band under the campaign screen's tabs while a running campaign has unpublished changes:
// it says so and offers Discard and Publish.
class DraftBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int barHeight = 44;

    explicit DraftBar(QWidget *parent = nullptr);

    [[nodiscard]] GhostButton *discardButton() const { return m_discard; }
    [[nodiscard]] BlueButton *publishButton() const { return m_publish; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GhostButton *m_discard;
    BlueButton *m_publish;
};
