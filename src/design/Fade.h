#pragma once

class Animation;
class QWidget;

// A widget that has just come in fades in over what was there, with an ease-out: pages,
// panes, deferred content, a notice that appears. The opacity effect goes once the widget is
// fully there, since effects draw through an offscreen picture. The run belongs to the widget
// and ends itself; under reduce motion the widget is there at once.
Animation *fadeIn(QWidget *widget, int durationMs);
