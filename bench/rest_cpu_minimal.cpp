// The yardstick of the CPU-at-rest tool: the least a Qt Widgets program does to keep a window of
// the main window's size moving at 15 frames a second. Each tick moves one rectangle across a
// plain ground and repaints the window, as a program written without care for its cost would.
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace {

constexpr int framesPerSecond = 15;
constexpr int side = 120;

class Window : public QWidget
{
public:
    Window()
    {
        m_clock.start();
        m_ticks.setTimerType(Qt::PreciseTimer);
        m_ticks.setInterval(1000 / framesPerSecond);
        connect(&m_ticks, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        m_ticks.start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(17, 18, 20));
        const double t = double(m_clock.elapsed()) / 1000;
        const double x = (width() - side) * (0.5 + 0.5 * std::sin(t));
        const double y = (height() - side) * (0.5 + 0.5 * std::cos(0.8 * t));
        painter.fillRect(QRectF(x, y, side, side), QColor(91, 140, 255));
    }

private:
    QElapsedTimer m_clock;
    QTimer m_ticks;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Window window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.resize(1400, 880);
    window.show();
    return QApplication::exec();
}
