#pragma once

#include "FakeDesktop.h"
#include "LinkedinLogin.h"
#include "OrvaneStore.h"
#include "Outcome.h"
#include "ScriptedSource.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

// One LinkedIn sign-in step as the backend would send it.
inline LinkedinLoginStep loginStep(const QString &status, std::optional<QString> step = {},
                                   std::optional<QString> via = {},
                                   std::optional<QString> intent = QStringLiteral("i1"),
                                   std::optional<QString> number = {},
                                   std::optional<QString> url = {})
{
    return LinkedinLoginStep{
        status,        std::move(step), std::move(via), std::move(number), std::move(intent),
        std::move(url)};
}

inline LinkedinLoginStep codeCheck(const QString &via = QStringLiteral("email"),
                                   const QString &intent = QStringLiteral("i1"))
{
    return loginStep(QStringLiteral("checkpoint"), QStringLiteral("code"), via, intent);
}

inline LinkedinLoginStep approveCheck(const QString &step = QStringLiteral("approve"),
                                      const QString &intent = QStringLiteral("i1"),
                                      std::optional<QString> number = QStringLiteral("57"))
{
    return loginStep(QStringLiteral("checkpoint"), step, std::nullopt, intent, std::move(number));
}

// An approval wait that nothing else scripts hears "waiting", an hour later.
inline void waitingByDefault(ScriptedSource &source)
{
    source.answer(QStringLiteral("answerLinkedinCheck"), loginStep(QStringLiteral("waiting")), 1h);
}

// Moves the fake clock on by `by` in steps of `step`, letting events run between.
inline void advance(FakeDesktop &desktop, std::chrono::milliseconds by,
                    std::chrono::milliseconds step = 100ms)
{
    for (auto passed = 0ms; passed < by; passed += step) {
        desktop.clock.advance(step);
        QCoreApplication::processEvents();
    }
}

// A login over a scripted source on a fake clock and a fake desktop, asked for by the store as
// the shell asks for the sheet; no window anywhere.
struct LoginFixture
{
    LoginFixture()
    {
        waitingByDefault(*source);
        store.setLinkedinSignIn(true);
    }

    // Types the credentials and sends them, as Return in the password field does.
    void signIn(const QString &email = QStringLiteral("ana@example.com"),
                const QString &password = QStringLiteral("pw-1"))
    {
        login.setEmail(email);
        login.setPassword(password);
        login.signIn();
    }
    void answer(const QString &code)
    {
        login.setCode(code);
        login.answer();
    }
    // Gets to a check by signing in against a script that answers with it.
    void reach(const LinkedinLoginStep &check)
    {
        source->answerOnce(QStringLiteral("loginLinkedin"), check);
        signIn();
        QVERIFY(login.check().has_value());
    }
    void advance(std::chrono::milliseconds by, std::chrono::milliseconds step = 100ms)
    {
        ::advance(desktop, by, step);
    }
    [[nodiscard]] bool closed() const { return !login.isOpen(); }

    FakeDesktop desktop;
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
    OrvaneStore store{source, false};
    LinkedinLogin login{store};
    QSignalSpy finished{&login, &LinkedinLogin::finished};
};
