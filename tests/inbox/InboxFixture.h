#pragma once

#include "DemoSource.h"
#include "FakeDesktop.h"
#include "Motion.h"
#include "OrvaneStore.h"
#include "Preferences.h"
#include "Samples.h"
#include "ScriptedSource.h"
#include "Theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

#include <chrono>
#include <memory>

// What the inbox tests share: a fake desktop and clock, still motion, clean settings, and a
// store over a scripted source or over the sample account.
namespace InboxFixture {

inline void initTestCase(const char *name)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Velto Tests"));
    QCoreApplication::setApplicationName(QString::fromLatin1(name));
    QApplication::setPalette(Theme::palette());
    Motion::shared().setOverride(true);
}

// Lets queued work run, widgets let go with deleteLater() included, as the event loop would.
inline void settle()
{
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Moves the fake clock one millisecond at a time, so chained waits add up as on a real one.
inline void advance(FakeClock &clock, std::chrono::milliseconds by)
{
    settle();
    for (qint64 i = 0; i < by.count(); ++i) {
        clock.advance(std::chrono::milliseconds(1));
        settle();
    }
}

// A store over a scripted source on a fake desktop; `load` answers the first refresh.
struct ScriptedStore
{
    ScriptedStore()
        : source(std::make_shared<ScriptedSource>())
        , store(std::make_unique<OrvaneStore>(source, false))
    {
        source->answer("status", Samples::linkedin());
    }

    void load(const QList<InboxItem> &items, const QList<Campaign> &campaigns = {})
    {
        source->answer("inbox", Samples::page(items));
        source->answer("campaigns", campaigns);
        refresh();
    }
    void refresh()
    {
        (void)store->refresh(false);
        advance(std::chrono::milliseconds(10));
    }
    void advance(std::chrono::milliseconds by) { InboxFixture::advance(desktop.clock, by); }

    FakeDesktop desktop;
    std::shared_ptr<ScriptedSource> source;
    std::unique_ptr<OrvaneStore> store;
};

} // namespace InboxFixture
