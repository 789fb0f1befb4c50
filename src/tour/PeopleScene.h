#pragma once

#include "TourScene.h"
#include "Tween.h"

#include <QList>
#include <QStringList>
#include <vector>

// "Add people any way you like": the sources lit one after the other, people arriving.
class PeopleScene : public TourScene
{
public:
    struct State
    {
        int highlighted = 0; // index into sources()
        int rowsShown = 1;
    };
    static constexpr int frames = 8;
    static constexpr qint64 periodMs = 800;

    explicit PeopleScene(qint64 startMs);

    [[nodiscard]] static const QStringList &sources();
    [[nodiscard]] static const QList<Person> &people();
    [[nodiscard]] static State stateAt(int frame);

protected:
    void show(int frame, double seconds, bool animated) override;
    void draw(QPainter &painter, const QRectF &area, double seconds) override;

private:
    std::vector<Tween> m_lit;
    std::vector<Tween> m_shown;
};
