#pragma once

class QWidget;

// A page that has just come in fades in over what was there.
void fadeIn(QWidget *page, int durationMs);
