// The sequence editor's costs at the main window's size, offscreen at 1x, over the largest
// sequence the rules allow (ten steps) with a five-step branch on its request: a keystroke in
// the inspector's message field from key event to painted editor, beside a keystroke in a bare
// QPlainTextEdit of the same size; and a full layout and paint of the editor.
#include "Inspector.h"
#include "Motion.h"
#include "StepBuilder.h"
#include "StepTextEditor.h"
#include "Theme.h"
#include "VariableTextView.h"

#include "TimesReporter.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr QSize windowSize(1400, 880);
constexpr double keystrokeTarget = 2.0;
constexpr double frameTarget = 8.0;

QList<CampaignStep> largest()
{
    const QString body = QStringLiteral(
        "Thanks for connecting, {first_name}. I noticed that {company} is growing its team, "
        "and I work with people in roles like yours on exactly that.\n\nWould a short call "
        "next week be useful? If the timing is wrong, just let me know.");
    QList<CampaignStep> steps;
    steps.append({QStringLiteral("visit"), StepType::visit, 0, {}, {}, {}});
    steps.append({QStringLiteral("like"), StepType::like, 1, {}, {}, {}});
    CampaignStep invite{QStringLiteral("invite"),
                        StepType::invite,
                        1,
                        QStringLiteral("Hi {first_name}, good to meet you."),
                        {},
                        {}};
    QList<CampaignStep> branch;
    for (int i = 0; i < 5; ++i)
        branch.append({QStringLiteral("b%1").arg(i),
                       i % 2 ? StepType::like : StepType::visit,
                       i == 0 ? 7 : 3,
                       {},
                       {},
                       {}});
    invite.unaccepted = branch;
    steps.append(invite);
    for (int i = 0; i < 7; ++i)
        steps.append(
            {QStringLiteral("m%1").arg(i), StepType::message, i == 0 ? 1 : 3, {}, body, {}});
    return steps;
}

// One key into the widget with the focus, then everything the event loop does until the
// window is painted again. Typing and erasing take turns, so the text keeps its length.
void keystroke(QWidget *target, bool erase)
{
    const int key = erase ? Qt::Key_Backspace : Qt::Key_A;
    const QString text = erase ? QString() : QStringLiteral("a");
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

// The editor on screen with the first message open in the inspector.
std::unique_ptr<StepBuilder> shownEditor()
{
    auto builder = std::make_unique<StepBuilder>();
    builder->setSteps(largest());
    builder->resize(windowSize);
    builder->show();
    QApplication::processEvents();
    builder->setSelection(StepSelection::step(QStringLiteral("m0")));
    QApplication::processEvents();
    return builder;
}

void editorKeystroke(benchmark::State &state)
{
    const auto editor = shownEditor();
    StepBuilder &builder = *editor;
    QPlainTextEdit *view = builder.inspector()->textEditor()->textView();
    view->setFocus();
    view->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    bool erase = false;
    for (auto _ : state) {
        keystroke(view, erase);
        erase = !erase;
    }
}

void plainKeystroke(benchmark::State &state)
{
    // The editor's writing box is about this size in the normal form.
    QPlainTextEdit edit;
    edit.setPlainText(largest()[3].body.value_or(QString()));
    edit.resize(276, 150);
    edit.show();
    edit.setFocus();
    edit.moveCursor(QTextCursor::End);
    QApplication::processEvents();
    bool erase = false;
    for (auto _ : state) {
        keystroke(&edit, erase);
        erase = !erase;
    }
}

void editorFrame(benchmark::State &state)
{
    const auto editor = shownEditor();
    StepBuilder &builder = *editor;
    QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
    bool shorter = false;
    for (auto _ : state) {
        // A height of one point less lays every part out again without changing the widths.
        builder.resize(windowSize - QSize(0, shorter ? 1 : 0));
        shorter = !shorter;
        image.fill(Theme::bg());
        builder.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setPalette(Theme::palette());
    Motion::shared().setOverride(true);

    TimesReporter reporter;
    runCases(argc, argv,
             {
                 {"editor keystroke", editorKeystroke},
                 {"plain text edit keystroke", plainKeystroke},
                 {"editor layout and paint 1400x880", editorFrame},
             },
             reporter);

    const auto ms = [&](const char *name) { return reporter.seconds[name] * 1000; };
    std::printf("keystroke: editor %.3f ms, plain text edit %.3f ms (target %.0f ms)\n",
                ms("editor keystroke"), ms("plain text edit keystroke"), keystrokeTarget);
    std::printf("layout and paint at 1400x880: %.3f ms (target %.0f ms)\n",
                ms("editor layout and paint 1400x880"), frameTarget);
    return 0;
}
