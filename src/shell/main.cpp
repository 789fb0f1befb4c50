#include "SingleInstance.h"
#include "VeltoApp.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    VeltoApp::configureApplication();

    // One Velto per user: a later launch hands its addresses to the running one and ends.
    const QStringList urls = VeltoApp::launchURLs(QCoreApplication::arguments());
    SingleInstance instance;
    if (instance.handOffOrListen(urls))
        return 0;

    VeltoApp app(&instance);
    app.start(urls);
    return QApplication::exec();
}
