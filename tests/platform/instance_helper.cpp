// Stands in for a velto launch: velto-instance-helper NAME [URL...]. It hands its addresses to
// a running instance and exits, or becomes the running instance, reports what a later launch
// hands over, and exits after the first one.
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 2;
    SingleInstance instance(args.takeFirst());
    QTextStream out(stdout);
    switch (instance.launch(args)) {
    case SingleInstance::Launch::handedOff:
        out << "handed off\n";
        return 0;
    case SingleInstance::Launch::unanswered:
        out << "unanswered\n";
        return 1;
    case SingleInstance::Launch::listening:
    case SingleInstance::Launch::alone:
        break;
    }
    QObject::connect(&instance, &SingleInstance::urlReceived, &app, [&](const QString &url) {
        out << "url " << url << '\n';
        out.flush();
    });
    QObject::connect(&instance, &SingleInstance::activated, &app, [&] {
        out << "activated\n";
        out.flush();
        app.quit();
    });
    out << (instance.isListening() ? "listening\n" : "alone\n");
    out.flush();
    return app.exec();
}
