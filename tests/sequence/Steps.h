#pragma once

// Small step lists for the editor's tests, written the way they travel.
#include "CampaignSteps.h"

#include <QList>
#include <QString>

namespace Steps {

inline QList<CampaignStep> read(const char *json)
{
    return Wire::decode<QList<CampaignStep>>(QByteArray(json));
}

inline QString write(const QList<CampaignStep> &steps)
{
    return QString::fromUtf8(Wire::encode(steps));
}

inline QStringList ids(const QList<CampaignStep> &steps)
{
    QStringList out;
    for (const CampaignStep &s : steps)
        out << s.id;
    return out;
}

// The waits of the main line, then of each branch, as "0 1 [7 3] 2".
inline QString waits(const QList<CampaignStep> &steps)
{
    QStringList out;
    for (const CampaignStep &s : steps) {
        out << QString::number(s.waitDays);
        if (s.unaccepted) {
            QStringList branch;
            for (const CampaignStep &b : *s.unaccepted)
                branch << QString::number(b.waitDays);
            out << u'[' + branch.join(u' ') + u']';
        }
    }
    return out.join(u' ');
}

// visit v, invite i with branch b1 (7) and b2 (14), message m1, visit v2, message m2.
inline const char *campaign = R"([
    {"id": "v", "type": "visit", "wait_days": 0},
    {"id": "i", "type": "invite", "wait_days": 1, "note": "Hi {first_name}",
     "unaccepted": [{"id": "b1", "type": "visit", "wait_days": 7},
                    {"id": "b2", "type": "like", "wait_days": 14}]},
    {"id": "m1", "type": "message", "wait_days": 1, "body": "Thanks, {first_name}\nsecond line"},
    {"id": "v2", "type": "visit", "wait_days": 3},
    {"id": "m2", "type": "message", "wait_days": 0, "body": "Hello again"}
])";

} // namespace Steps
