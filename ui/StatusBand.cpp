/*
 * Formats the Polish texts from the values passed in and keeps no state between calls.
 */
#include "ui/StatusBand.h"

#include <QStringList>

QString ScoreLine(int32_t total, bool active, const std::vector<uint32_t>& colourCounts) {
    QStringList counts;
    for (uint32_t count : colourCounts) {
        // Zero counts leave no placeholder: {12, 0, 7} gives "12,7", and all zeros leave the
        // brackets empty.
        if (count > 0) counts << QString::number(count);
    }
    const QString label = active ? QStringLiteral("Wynik") : QStringLiteral("Końcowy wynik");
    return QStringLiteral("%1 : %2. (%3)").arg(label).arg(total).arg(counts.join(u','));
}

QString PointsText(int32_t hoverPoints) {
    return QStringLiteral(" [Punkty: %1] ").arg(hoverPoints);
}

QString HelpLine() {
    return QStringLiteral(
        " F2-nowa gra    F3-ustawienia     F4-wyniki     F11-wyślij wyniki     F12-O grze");
}
