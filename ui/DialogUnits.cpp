#include "ui/DialogUnits.h"

#include <QFontMetrics>

namespace {

// Rounds to the nearest pixel, as the conversion does on the desktop the layouts were made for.
int Scale(int value, int base, int divisor) { return (value * base + divisor / 2) / divisor; }

}  // namespace

QFont DialogFont() {
    QFont font(QStringLiteral("Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int width = metrics.horizontalAdvance(letters);
    return {(width + 26) / 52, metrics.height()};
}

QRect DialogUnitsToPixels(const DialogRect& rect, DialogBaseUnits units) {
    return QRect(Scale(rect.x, units.x, 4), Scale(rect.y, units.y, 8),
                 Scale(rect.width, units.x, 4), Scale(rect.height, units.y, 8));
}
