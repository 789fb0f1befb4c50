/*
 * Shows a file in the desktop's file manager by asking over D-Bus for it to be pointed out in its
 * folder. Without a bus, or when the call fails, the folder alone is opened instead. reveal() does
 * not wait for the answer, so that second fallback runs later, from the event loop.
 */
#include "FileRevealer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
FileRevealer *installed = nullptr;
}

FileRevealer &FileRevealer::shared()
{
    if (installed)
        return *installed;
    static DesktopFileRevealer desktop;
    return desktop;
}

void FileRevealer::setShared(FileRevealer *revealer)
{
    installed = revealer;
}

void DesktopFileRevealer::reveal(const QString &path)
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Has no parent and deletes itself once answered. The handler keeps its own copy of the folder
    // and uses nothing of the revealer, which may be gone by then.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [folder](QDBusPendingCallWatcher *done) {
                         if (done->isError())
                             QDesktopServices::openUrl(folder);
                         done->deleteLater();
                     });
}
