#pragma once

#include "Wire.h"

// The state of the user's LinkedIn sending account, as the backend reports it.
struct LinkedinStatus
{
    struct Schedule
    {
        QString timezone;
        QList<qint64> days; // 0 for Sunday … 6 for Saturday
        qint64 startHour = 0;
        qint64 endHour = 0;
    };
    struct Today
    {
        qint64 invites = 0;
        qint64 inviteCap = 0;
        qint64 messages = 0;
        qint64 messageCap = 0;
    };

    bool enabled = false;
    bool connected = false;
    Schedule schedule;
    bool sendingNow = false;
    std::optional<QString> pausedUntil;
    std::optional<QString> status; // "ok", "reconnect", …
    std::optional<QString> error;
    std::optional<QString> name;
    qint64 dailyInvites = 0;
    Today today;
};
VELTO_RECORD(LinkedinStatus::Schedule, (timezone, "timezone"), (days, "days"),
             (startHour, "start_hour"), (endHour, "end_hour"))
VELTO_RECORD(LinkedinStatus::Today, (invites, "invites"), (inviteCap, "invite_cap"),
             (messages, "messages"), (messageCap, "message_cap"))
VELTO_RECORD(LinkedinStatus, (enabled, "enabled"), (connected, "connected"), (schedule, "schedule"),
             (sendingNow, "sending_now"), (pausedUntil, "paused_until"), (status, "status"),
             (error, "error"), (name, "name"), (dailyInvites, "daily_invites"), (today, "today"))

// The sending schedule the user saves.
struct ScheduleSettings
{
    qint64 dailyInvites = 0;
    QString timezone;
    QList<qint64> days;
    qint64 startHour = 0;
    qint64 endHour = 0;
    friend bool operator==(const ScheduleSettings &, const ScheduleSettings &) = default;
};
VELTO_RECORD(ScheduleSettings, (dailyInvites, "daily_invites"), (timezone, "timezone"),
             (days, "days"), (startHour, "start_hour"), (endHour, "end_hour"))

// The backend's answer to one step of signing the LinkedIn account in.
struct LinkedinLoginStep
{
    QString status; // "connected", "use_page", "waiting", "checkpoint", or another check
    std::optional<QString> step;
    std::optional<QString> via;
    std::optional<QString> number;
    std::optional<QString> intent;
    std::optional<QString> url;
    friend bool operator==(const LinkedinLoginStep &, const LinkedinLoginStep &) = default;
};
VELTO_RECORD(LinkedinLoginStep, (status, "status"), (step, "step"), (via, "via"),
             (number, "number"), (intent, "intent"), (url, "url"))
