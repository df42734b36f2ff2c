/*
 * Turns template rectangles into pixels, using base units measured from the dialog font.
 * LayoutUnitsOf starts from the font's own units and widens only the horizontal one, so a single
 * long text stretches the whole dialog evenly.
 */
#include "ui/DialogUnits.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>

namespace {

// Rounds to the nearest pixel, as the conversion does on the desktop the layouts were made for.
int Scale(int value, int base, int divisor) { return (value * base + divisor / 2) / divisor; }

// Pixels a control needs besides its text on one line: the box of a check box and its spacing.
int Decoration(ControlKind kind) {
    if (kind != ControlKind::CheckBox) return 0;
    const QStyle* style = QApplication::style();
    return style->pixelMetric(QStyle::PM_IndicatorWidth) +
           style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
}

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
    // Adding half of 52 rounds the average to the nearest pixel: 390 pixels give 416 / 52 = 8.
    return {(width + 26) / 52, metrics.height()};
}

DialogBaseUnits LayoutUnitsOf(const DialogTemplate& dialogTemplate, const QFont& font) {
    const QFontMetrics metrics(font);
    DialogBaseUnits units = BaseUnitsOf(font);
    for (const ControlTemplate& control : dialogTemplate.controls) {
        const bool showsText =
            control.kind == ControlKind::Label || control.kind == ControlKind::CheckBox;
        // The width is a divisor below, so controls without one are left out.
        if (!showsText || control.text == nullptr || control.rect.width <= 0) continue;
        for (const QString& line : QString::fromUtf8(control.text).split(u'\n')) {
            const int pixels = metrics.horizontalAdvance(line) + Decoration(control.kind);
            // The smallest unit that fits the line, rounded up: 100 pixels in a width of 60 need
            // (400 + 59) / 60 = 7, which Scale turns into 105 pixels.
            units.x = std::max(units.x, (4 * pixels + control.rect.width - 1) / control.rect.width);
        }
    }
    return units;
}

QRect DialogUnitsToPixels(const DialogRect& rect, DialogBaseUnits units) {
    // Each value is rounded by itself: 7 at a horizontal unit of 7 becomes (49 + 2) / 4 = 12.
    return QRect(Scale(rect.x, units.x, 4), Scale(rect.y, units.y, 8),
                 Scale(rect.width, units.x, 4), Scale(rect.height, units.y, 8));
}
