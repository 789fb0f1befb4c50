// Stands in for a velto that posts a notification and quits: velto-notify-helper shown|sent.
// "shown" quits once the server has had time to number it, "sent" right after posting.
#include "DesktopNotifier.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 2;
    DesktopNotifier notifier;
    notifier.post(QStringLiteral("reply-i1"), QStringLiteral("Ana replied"),
                  QStringLiteral("Open Velto to answer."));
    QTimer::singleShot(args.first() == u"shown" ? 300 : 0, &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
