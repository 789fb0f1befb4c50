#pragma once

// A store over the sample account (or a scripted source) on a fake clock, loaded the way the
// app loads it, for the tests of the Home page.

#include "DemoSource.h"
#include "FakeDesktop.h"
#include "OrvaneStore.h"
#include "Outcome.h"
#include "ScriptedSource.h"
#include "Theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QWidget>

#include <chrono>
#include <memory>

namespace Home {

using namespace std::chrono_literals;

inline void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Moves the fake clock on in small steps until `done` holds (the sample account's delays are
// a few hundred milliseconds, one after the other).
template <typename Predicate> bool runUntil(FakeClock &clock, Predicate done, int steps = 100)
{
    for (int i = 0; i < steps && !bool(done()); ++i) {
        clock.advance(20ms);
        settle();
    }
    return bool(done());
}

// Runs one store call to its end on the fake clock.
template <typename T> void finish(FakeClock &clock, QCoro::Task<T> task)
{
    const auto out = launch(std::move(task));
    runUntil(clock, [&] { return out->done; });
}

struct Account
{
    explicit Account(std::shared_ptr<OrvaneSource> source, bool isDemo = false)
        : store(std::make_unique<OrvaneStore>(std::move(source), isDemo))
    { }
    // The sample account with these launch flags ("-notConnected", …).
    static std::unique_ptr<Account> sample(const QStringList &flags = {})
    {
        return std::make_unique<Account>(std::make_shared<DemoSource>(flags), true);
    }

    void load(FakeClock &clock) { finish(clock, store->refresh(false)); }

    std::unique_ptr<OrvaneStore> store;
};

// The page on the window ground, as the shell shows it.
class Host : public QWidget
{
public:
    explicit Host(QWidget *page, QSize size = {1400, 880})
    {
        setPalette(Theme::palette());
        page->setParent(this);
        resize(size);
        page->setGeometry(rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::bg());
    }
    void resizeEvent(QResizeEvent *) override
    {
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
    }
};

// Saves a picture when VELTO_SCREENSHOTS names a folder, for a person to look at.
inline void keep(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELTO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// A part of a page at twice its size, for a closer look.
inline QImage closeUp(QWidget *widget)
{
    QImage image(widget->size() * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Theme::bg());
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace Home
