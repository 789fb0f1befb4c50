#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Harness;

// One run of the app that the screenshot tool makes pictures in: its name, the launch
// arguments (the sample account's flags among them), what it stores before the app starts,
// and the scene that opens the app and drives it.
struct Session
{
    QString name;
    QStringList arguments;
    // Settings written before the app starts (the fresh home has none), on the run's clock.
    void (*prepare)();
    void (*scene)(Harness &harness);
};

// Every session, in the order the tool runs them.
[[nodiscard]] const QList<Session> &sessions();
