#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class Animation;

// Shows its content only after a short delay, fading it in; until then the space stays empty
// but already taken, so the layout does not jump. The content is built once, when it is due.
class Deferred : public QWidget
{
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(QWidget *parent)>;

    Deferred(double delaySeconds, Builder content, QWidget *parent = nullptr);

    [[nodiscard]] bool isReady() const { return m_ready; }
    // The built content, or nullptr before it is due.
    [[nodiscard]] QWidget *content() const { return m_content; }
    [[nodiscard]] bool isFading() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void ready();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void becomeReady(bool fade);

    int m_delayMs;
    Builder m_builder;
    QWidget *m_content = nullptr;
    QPointer<Animation> m_fade;
    bool m_ready = false;
    bool m_started = false;
    int m_timer = 0;
};
