#pragma once

#include "PeopleChoice.h"

#include "RoundedBlock.h"

class QVBoxLayout;

// The card that lists previewed people, each with an avatar, a name and a subtitle, closed by
// "and N more" when more exist. It is as tall as its rows and does not scroll.
class PeoplePreviewList : public RoundedBlock
{
    Q_OBJECT
public:
    PeoplePreviewList(const QList<PreviewPerson> &people, qint64 more, QWidget *parent = nullptr);

    [[nodiscard]] const QList<PreviewPerson> &people() const { return m_people; }
    [[nodiscard]] qint64 more() const { return m_more; }
    // "and 3 more", or empty when there is no closing line.
    [[nodiscard]] static QString moreText(qint64 more);

private:
    QList<PreviewPerson> m_people;
    qint64 m_more;
};
