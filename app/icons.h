// The toolbar's icons, drawn in one style: dark strokes on a transparent ground, one
// accent colour where it helps.
#pragma once

#include <QIcon>

QIcon CommandIcon(int nId);
// The program's own icon: a small Mandelbrot set.
QIcon ProgramIcon();
