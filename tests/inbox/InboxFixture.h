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

inline void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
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

} // namespace InboxFixture
