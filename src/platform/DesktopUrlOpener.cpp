#include "DesktopUrlOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

bool DesktopUrlOpener::openAllowed(const QUrl &url, Shown shown)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty())
        return QDesktopServices::openUrl(url);

    // The address is one argument of its own: no shell reads it.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    // Its complaints ("no method available for opening …") stay on our console.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QIODevice::ReadOnly);
    // Answers as soon as the program is running or could not be run at all.
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    // A browser started in the foreground keeps xdg-open running until it closes; the process
    // is not ours to end, so nothing is waited for and nothing is killed.
    QObject::connect(process, &QProcess::finished, process,
                     [process, shown = std::move(shown)](int code, QProcess::ExitStatus status) {
                         if (shown)
                             shown(status == QProcess::NormalExit && code == 0);
                         process->deleteLater();
                     });
    return true;
}
