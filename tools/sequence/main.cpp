/*
 * Opens the step editor in a window over a chosen list of steps, or renders it to an image and
 * quits. The options pick the list, from a file or from the template library, then the window
 * size, the form and the selected step. The editor gets its steps before a selection is made,
 * since selections are built from the steps' IDs. With a screenshot asked for, a timer takes the
 * picture once the event loop is running; otherwise the window stays until the user closes it.
 */
#include "Motion.h"
#include "StepBuilder.h"
#include "TemplateLibrary.h"
#include "Theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// Returns the exit code for bad options or input, so main can print and leave in one statement.
int fail(const QString &message)
{
    std::fprintf(stderr, "velto-sequence: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // A screenshot needs no screen: render offscreen unless the caller chose a platform.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--screenshot") == 0
            && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");

    // The platform plugin is loaded in this constructor, so the variable above has to be set
    // before it.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velto-sequence"));
    QApplication::setPalette(Theme::palette());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The sequence editor over sample steps."));
    parser.addHelpOption();
    const QCommandLineOption playbook(QStringLiteral("playbook"),
                                      QStringLiteral("The ready-made sequence to open (default "
                                                     "pb-commenters); `list` names them."),
                                      QStringLiteral("ID"), QStringLiteral("pb-commenters"));
    const QCommandLineOption steps(QStringLiteral("steps"),
                                   QStringLiteral("Open the steps in FILE (wire JSON) instead."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size."),
                                  QStringLiteral("WxH"), QStringLiteral("1180x780"));
    const QCommandLineOption compact(QStringLiteral("compact"),
                                     QStringLiteral("The new-campaign sheet's form."));
    const QCommandLineOption select(QStringLiteral("select"),
                                    QStringLiteral("Select main-line step N (from 0), or "
                                                   "R/K for branch step K of step R."),
                                    QStringLiteral("N"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Render into FILE (PNG) and quit."),
                                        QStringLiteral("FILE"));
    parser.addOptions({playbook, steps, size, compact, select, screenshot});
    // Prints the help or an error and exits by itself for --help or an unknown option.
    parser.process(app);

    QList<CampaignStep> list;
    // A steps file wins over --playbook, even when both are given.
    if (parser.isSet(steps)) {
        QFile file(parser.value(steps));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1").arg(file.fileName()));
        try {
            list = Wire::decode<QList<CampaignStep>>(file.readAll());
        } catch (const DecodeError &error) {
            return fail(error.describe());
        }
    } else if (parser.value(playbook) == u"list") {
        for (const auto &p : TemplateLibrary::shared().playbooks)
            std::printf("%s\t%s\n", qPrintable(p.id), qPrintable(p.name));
        return 0;
    } else if (const auto *p = TemplateLibrary::shared().playbook(parser.value(playbook))) {
        list = p->steps;
    } else {
        return fail(QStringLiteral("no ready-made sequence \"%1\"").arg(parser.value(playbook)));
    }

    const QStringList wh = parser.value(size).split(u'x');
    // "1180x780" splits into 1180 and 780. A missing or non-numeric part reads as 0, and the check
    // below refuses any size whose width or height is not positive.
    const QSize windowSize(wh.value(0).toInt(), wh.value(1).toInt());
    if (windowSize.isEmpty())
        return fail(QStringLiteral("--size takes WxH"));

    // Set before the editor is built, so the override is already in place while it is constructed
    // and shown; without a screenshot there is none.
    Motion::shared().setOverride(parser.isSet(screenshot) ? std::optional(true) : std::nullopt);
    StepBuilder editor(parser.isSet(compact));
    editor.setWindowTitle(QStringLiteral("Velto sequence editor"));
    editor.setSteps(list);
    editor.resize(windowSize);
    editor.show();
    if (parser.isSet(select)) {
        // "2" selects the third main step, and "2/1" the second branch step of that same step.
        const QStringList at = parser.value(select).split(u'/');
        const qsizetype row = at.value(0).toLongLong();
        // The row is checked before it indexes the list; an empty list refuses every row.
        if (row < 0 || row >= list.size())
            return fail(QStringLiteral("no step %1").arg(row));
        editor.setSelection(at.size() > 1
                                ? StepSelection::branch(list[row].id, at.value(1).toLongLong())
                                : StepSelection::step(list[row].id));
    }

    if (!parser.isSet(screenshot))
        return QApplication::exec();

    const QString file = parser.value(screenshot);
    int status = 0;
    // The short delay lets the event loop lay out and paint the window before it is grabbed.
    // Capturing by reference works because exec below keeps this function's locals alive until the
    // timer has run.
    QTimer::singleShot(100, &editor, [&] {
        if (!editor.grab().save(file, "PNG")) {
            std::fprintf(stderr, "velto-sequence: cannot write %s\n", qPrintable(file));
            status = 1;
        }
        // Quits after a failed save too, or the program would stay open with no picture.
        QApplication::quit();
    });
    QApplication::exec();
    // A picture that could not be written gives 1, apart from the 2 for bad options.
    return status;
}
