// Dialog units to pixels, as the dialog templates need: x × baseX / 4 and y × baseY / 8, where
// baseX is the average width of the 52 letters A–Z a–z of the dialog font (rounded) and baseY its
// height.
#pragma once

#include <QFont>
#include <QRect>

#include "res/DialogTemplates.h"

struct DialogBaseUnits {
    int x;
    int y;
};

// The font of every dialog: the desktop's sans-serif at 8 points.
QFont DialogFont();

DialogBaseUnits BaseUnitsOf(const QFont& font);

// The base units a template is laid out in: those of the font, with the horizontal unit widened
// just enough that every label and check box shows its text on one line per line. The layouts
// were made for a narrower font than the desktop's sans-serif.
DialogBaseUnits LayoutUnitsOf(const DialogTemplate& dialogTemplate, const QFont& font);

QRect DialogUnitsToPixels(const DialogRect& rect, DialogBaseUnits units);
