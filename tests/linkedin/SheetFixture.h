#pragma once

#include "BlueButton.h"
#include "LinkedinSignInSheet.h"
#include "LoginFixture.h"
#include "TextView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

// The offscreen platform warns each time a window of fixed size changes its height, which the
// sheet does with every form it shows; that line alone is dropped, everything else passes.
inline void quietSizeHintWarnings()
{
    static QtMessageHandler next = nullptr;
    next = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
                return;
            if (next)
                next(type, context, message);
        });
}

// A sign-in sheet over a scripted source, on a fake clock and a fake desktop, shown over a
// window of its own and active, so that focus and keys behave as for a user.
struct SheetFixture
{
    SheetFixture()
    {
        waitingByDefault(*source);
        window.resize(900, 600);
        window.show();
        open();
    }
    ~SheetFixture() { delete sheet.data(); }
    SheetFixture(const SheetFixture &) = delete;
    SheetFixture &operator=(const SheetFixture &) = delete;

    // A fresh presentation, as the shell makes one.
    void open()
    {
        store.setLinkedinSignIn(true);
        sheet = new LinkedinSignInSheet(store, &window);
        sheet->setWindowModality(Qt::WindowModal);
        sheet->open();
        QApplication::setActiveWindow(sheet);
        QVERIFY(QTest::qWaitForWindowActive(sheet));
    }

    template <typename T = QWidget> T *find(const char *name) const
    {
        return sheet->findChild<T *>(QString::fromLatin1(name));
    }
    [[nodiscard]] QLineEdit *edit(const char *name) const { return find<QLineEdit>(name); }
    // The text of a stock label or of the kit's text widget.
    [[nodiscard]] QString text(const char *label) const
    {
        if (auto *view = sheet->findChild<TextView *>(QString::fromLatin1(label)))
            return view->text();
        return find<QLabel>(label)->text();
    }
    // Whether one of the widgets of that name is on screen (the error line is in both forms).
    [[nodiscard]] bool shows(const char *name) const { return shown<QWidget>(name) != nullptr; }
    template <typename T> T *shown(const char *name) const
    {
        for (T *widget : sheet->findChildren<T *>(QString::fromLatin1(name))) {
            if (widget->isVisibleTo(sheet))
                return widget;
        }
        return nullptr;
    }
    [[nodiscard]] LinkedinLogin *login() const { return sheet->login(); }
    [[nodiscard]] BlueButton *primary() const { return find<BlueButton>("primary"); }
    [[nodiscard]] bool focused(const char *name) const { return edit(name)->hasFocus(); }

    void type(const char *field, const QString &text)
    {
        QLineEdit *line = edit(field);
        line->setFocus();
        line->selectAll();
        line->insert(text); // as typed, tabs included
    }
    void press(const char *field, Qt::Key key = Qt::Key_Return)
    {
        QTest::keyClick(edit(field), key);
    }
    void click(const char *button)
    {
        QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton);
    }

    // Types the credentials and sends them with Return, as a user does.
    void signIn(const QString &email = QStringLiteral("ana@example.com"),
                const QString &password = QStringLiteral("pw-1"))
    {
        type("email", email);
        type("password", password);
        press("password");
    }
    // Gets the sheet to a check by signing in against a script that answers with it.
    void reach(const LinkedinLoginStep &check)
    {
        source->answerOnce(QStringLiteral("loginLinkedin"), check);
        signIn();
        QVERIFY(login()->check().has_value());
    }

    void advance(std::chrono::milliseconds by, std::chrono::milliseconds step = 100ms)
    {
        ::advance(desktop, by, step);
    }

    [[nodiscard]] bool closed() const { return !sheet || !sheet->isVisible(); }

    FakeDesktop desktop;
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
    OrvaneStore store{source, false};
    QWidget window;
    QPointer<LinkedinSignInSheet> sheet;
};
