#pragma once

class QWidget;

// The gallery's page of brand visuals: the mark, tiles at several sizes, the sky in both
// colour sets, the rings and the activity heat map over made-up data.
QWidget *createBrandPage(QWidget *parent = nullptr);
