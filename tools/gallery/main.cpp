/*
 * Opens the chosen gallery page in a window, or draws it once into a PNG and quits. The platform
 * is settled before QApplication exists, and the style and palette before a page is built. The
 * exit code is 2 for an unknown page and 1 for a picture that could not be written.
 */
#include "AppStyle.h"
#include "BrandPage.h"
#include "Gallery.h"
#include "Theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char **argv)
{
    // A screenshot needs no screen: render offscreen unless the caller chose a platform.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--screenshot") == 0
            && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velto-gallery"));
    // The app's own drawing of menus, scroll bars and stock buttons, as velto has it.
    QApplication::setStyle(new AppStyle);
    QApplication::setPalette(Theme::palette());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Every design component in every state."));
    parser.addHelpOption();
    QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                  QStringLiteral("Render at 1400x880 into FILE (PNG) and quit."),
                                  QStringLiteral("FILE"));
    parser.addOption(screenshot);
    QCommandLineOption page(QStringLiteral("page"),
                            QStringLiteral("The page to show: kit (the default) or brand."),
                            QStringLiteral("PAGE"), QStringLiteral("kit"));
    parser.addOption(page);
    parser.process(app);

    const QString chosen = parser.value(page);
    // Declared after the application object, so the page is destroyed before it. The gallery
    // pointer below owns nothing and stays null for the brand page.
    std::unique_ptr<QWidget> shown;
    Gallery *gallery = nullptr;
    if (chosen == u"kit") {
        gallery = new Gallery;
        gallery->setWindowTitle(QStringLiteral("Velto design kit"));
        shown.reset(gallery);
    } else if (chosen == u"brand") {
        shown.reset(createBrandPage());
        shown->setWindowTitle(QStringLiteral("Velto brand visuals"));
    } else {
        std::fprintf(stderr, "velto-gallery: unknown page %s\n", qPrintable(chosen));
        return 2;
    }
    shown->resize(Gallery::windowSize);
    shown->show();

    if (!parser.isSet(screenshot))
        return QApplication::exec();

    const QString file = parser.value(screenshot);
    // The timer's function writes this by reference, which works because exec() keeps main()
    // waiting until quit() is called.
    int status = 0;
    // Let layouts settle and deferred content arrive before the picture is taken.
    QTimer::singleShot(300, shown.get(), [&] {
        // Events during the wait may have cleared a hover or the focus, so the states are applied
        // again just before the picture.
        if (gallery)
            gallery->pinStates();
        if (!shown->grab().save(file, "PNG")) {
            std::fprintf(stderr, "velto-gallery: cannot write %s\n", qPrintable(file));
            status = 1;
        }
        QApplication::quit();
    });
    QApplication::exec();
    return status;
}
