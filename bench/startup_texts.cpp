// Writes the text that Velto's first frame paints, as the start-up benchmark's text yardstick
// reads it (FirstFrameTexts.h): Velto is started as `velto -demo` starts it, and once its shell
// has painted its first frame the window is painted again onto a device that keeps only the
// runs of text, with their fonts, colours and places.
//
//   bench_startup_texts FILE -demo     (run by bench_startup in the launches' environment)
//
// Text that a widget paints into a picture of its own first (a cached pixmap) reaches the
// device as that picture and is not listed; the count of such pictures is printed.
#include "FirstFrameTexts.h"
#include "MainShell.h"
#include "RootView.h"
#include "VeltoApp.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QTextItem>
#include <QTimer>

#include <climits>
#include <cstdio>

namespace {

// A paint engine that draws nothing and notes every run of text it is asked to draw.
class TextRecorder : public QPaintEngine
{
public:
    TextRecorder()
        : QPaintEngine(QPaintEngine::AllFeatures)
    { }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
        if (state.state() & DirtyPen)
            m_color = state.pen().color();
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        if (!item.text().isEmpty())
            runs.append({m_transform.map(p), m_color, item.font(), item.text()});
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { ++pictures; }
    void drawImage(const QRectF &, const QImage &, const QRectF &,
                   Qt::ImageConversionFlags) override
    {
        ++pictures;
    }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override { ++pictures; }
    void drawPath(const QPainterPath &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override { }
    void drawLines(const QLineF *, int) override { }
    void drawRects(const QRectF *, int) override { }
    void drawEllipse(const QRectF &) override { }
    void drawPoints(const QPointF *, int) override { }
    Type type() const override { return User; }

    QList<FirstFrameTexts::Run> runs;
    int pictures = 0;

private:
    QTransform m_transform;
    QColor m_color;
};

// A device of the window's size and the screen's resolution, drawn on by the recorder.
class TextDevice : public QPaintDevice
{
public:
    explicit TextDevice(QSize size)
        : m_size(size)
    { }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    [[nodiscard]] TextRecorder &recorder() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / m_dpi);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / m_dpi);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    int m_dpi = QGuiApplication::primaryScreen()
        ? qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY())
        : 96;
    mutable TextRecorder m_engine;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench_startup_texts FILE -demo\n");
        return 2;
    }
    VeltoApp::configureApplication();
    VeltoApp app;
    int status = 1;
    QObject::connect(app.rootView(), &RootView::shellChanged, &app, [&](MainShell *shell) {
        if (!shell)
            return;
        QObject::connect(shell, &MainShell::firstPainted, &app, [&] {
            QWidget *window = app.mainWindow();
            TextDevice device(window->size());
            window->render(&device);
            QFile out(arguments.at(1));
            if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) {
                std::fprintf(stderr, "bench_startup_texts: cannot write %s\n",
                             qPrintable(out.fileName()));
                QApplication::exit(1);
                return;
            }
            QSet<QString> faces;
            for (const FirstFrameTexts::Run &run : device.recorder().runs) {
                out.write(FirstFrameTexts::line(run).toUtf8() + '\n');
                faces.insert(QStringLiteral("%1 %2 %3")
                                 .arg(run.font.family())
                                 .arg(QFontInfo(run.font).pixelSize())
                                 .arg(run.font.weight()));
            }
            std::printf("%lld runs of text in %lld faces (family, pixel size, weight); %d "
                        "pictures drawn whole\n",
                        static_cast<long long>(device.recorder().runs.size()),
                        static_cast<long long>(faces.size()), device.recorder().pictures);
            status = 0;
            QApplication::exit(0);
        });
    });
    QTimer::singleShot(30'000, &app, [] {
        std::fprintf(stderr, "bench_startup_texts: no first frame within 30 s\n");
        QApplication::exit(1);
    });
    app.start({});
    QApplication::exec();
    return status;
}
