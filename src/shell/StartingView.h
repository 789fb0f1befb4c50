#pragma once

#include "SkyMesh.h"

// What the window shows until the session settles: the white mark on the brand sky.
class StartingView : public SkyMesh
{
    Q_OBJECT
public:
    static constexpr qreal markSize = 64;
    static constexpr double skySpeed = 0.3;

    explicit StartingView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
