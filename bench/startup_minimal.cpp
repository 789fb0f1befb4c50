// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show a
// window of the main window's size, reporting its first painted frame as velto does.
#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

long long residentKB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

class Window : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(17, 18, 20));
        if (m_painted)
            return;
        m_painted = true;
        QMetaObject::invokeMethod(
            this,
            [] {
                std::printf("first-frame rss-kb=%lld\n", residentKB());
                std::fflush(stdout);
                QApplication::exit(0);
            },
            Qt::QueuedConnection);
    }

private:
    bool m_painted = false;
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
