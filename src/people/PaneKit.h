#pragma once

#include <QtGlobal>

class QWidget;

// Pieces the people picker's panes share.
namespace PaneKit {

// The card ground of the panes' lists and editors: surface fill, line border inside.
void paintCard(QWidget *widget, qreal radius);

} // namespace PaneKit
