#include "SingleInstance.h"
#include "VeltoApp.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <thread>

int main(int argc, char **argv)
{
    // Reading the desktop's font configuration is the longest step before the window can show;
    // it runs while the application connects to the display, which mostly waits for answers.
    std::thread fonts([] { FcInit(); });
    QApplication application(argc, argv);
    fonts.join();
    VeltoApp::configureApplication();

    // One Velto per user: a later launch hands its addresses to the running one and ends.
    QStringList urls = VeltoApp::launchURLs(QCoreApplication::arguments());
    const QStringList overlong = VeltoApp::takeOverlong(urls);
    SingleInstance instance;
    const SingleInstance::Launch launch = instance.launch(urls);
    const QString problem = VeltoApp::launchProblem(launch, overlong.size());
    const auto tell = [problem] {
        if (!problem.isEmpty())
            QMessageBox::warning(nullptr, QStringLiteral("Velto"), problem);
    };
    if (launch == SingleInstance::Launch::handedOff
        || launch == SingleInstance::Launch::unanswered) {
        tell();
        return launch == SingleInstance::Launch::handedOff ? 0 : 1;
    }
    if (launch == SingleInstance::Launch::alone)
        std::fputs("velto: the hand-off socket is held by another user; later launches cannot "
                   "reach this Velto\n",
                   stderr);

    VeltoApp app(&instance);
    app.start(urls);
    // Once the window is up and later launches are heard.
    QTimer::singleShot(0, &app, tell);
    return QApplication::exec();
}
