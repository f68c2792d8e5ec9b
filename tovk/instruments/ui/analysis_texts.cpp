/*
 * Builds the German texts for the cursor readouts and curve fits from measured numbers. Two number
 * formatters at the bottom fix the decimal style, and valueText() chooses between them by unit and
 * appends the unit's sign. The readout functions collect one string per line and join them with
 * line breaks at the end, so a part without data leaves no blank line. Nothing here keeps state
 * between calls.
 */
#include "tovk/instruments/ui/analysis_texts.h"

#include <QLocale>
#include <QStringList>

namespace tovk {

namespace {
QLocale recorderLocale()
{
    // The locale is fixed instead of taken from the system, so the texts look the same on each
    // machine: 1234.5 becomes "1234,5", without the point that German grouping would put after the
    // 1.
    QLocale locale(QLocale::German, QLocale::Germany);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString unitOf(const SensorUnit& unit)
{
    return QString::fromStdString(unit.unit);
}

QString inputName(int input)
{
    // Input 0 becomes "A" and 3 becomes "D"; the index is not checked here.
    return QString(QChar(QLatin1Char(char('A' + input))));
}

// "ΔU" for volts, "ΔTemperatur" for a named quantity.
QString deltaName(const SensorUnit& unit)
{
    return QStringLiteral("Δ") + (unit.name.empty() ? QStringLiteral("U") : QString::fromStdString(unit.name));
}
} // namespace

QString decimalText(double value, int decimals)
{
    if (value == 0) value = 0; // no "-0,000"
    return recorderLocale().toString(value, 'f', decimals);
}

QString significantText(double value, int digits)
{
    if (value == 0) value = 0;
    // With 'g' the count means significant digits, not decimals: 23.456 with four digits gives
    // "23,46". From 10000 on, four digits no longer cover the whole part and the text changes to
    // exponent notation.
    return recorderLocale().toString(value, 'g', digits);
}

QString valueText(double value, const SensorUnit& unit, bool tenBit)
{
    // Volts get fixed decimals so that readings line up, 1.25 as "1,250" or with ten bits as
    // "1,2500". Other units get four significant digits, since their ranges differ.
    const QString number = unit.isVolts() ? decimalText(value, tenBit ? 4 : 3) : significantText(value, 4);
    return number + QStringLiteral(" ") + unitOf(unit);
}

QString readoutText(const CursorReadout& r, std::uint8_t inputs, const SensorUnits& units, bool tenBit)
{
    QStringList lines;
    const auto cursorLine = [&](int which, const std::optional<double>& ms,
                                const std::array<std::optional<CursorReading>, 4>& at) {
        // An unset cursor gives no line at all, whereas a set cursor without a reading for an
        // input says so for that input.
        if (!ms) return;
        QString line = QStringLiteral("Cursor %1: t = %2 s").arg(which).arg(decimalText(*ms / 1000.0, 3));
        for (int i = 0; i < 4; ++i) {
            if (!((inputs >> i) & 1u)) continue;
            if (!at[i]) {
                line += QStringLiteral("   %1: kein Messwert").arg(inputName(i));
                continue;
            }
            // The first arg() fills %1 and %2 in one pass; the second then fills the lowest marker
            // left, %3, with the raw value.
            line += QStringLiteral("   %1 = %2 (%3)")
                        .arg(inputName(i), valueText(at[i]->value, units[i], tenBit))
                        .arg(at[i]->raw);
        }
        lines << line;
    };
    cursorLine(1, r.cursor1, r.at1);
    cursorLine(2, r.cursor2, r.at2);
    if (r.cursor1 && r.cursor2) {
        // The absolute difference makes the order of the cursors irrelevant: 2000 ms and 500 ms
        // give "1,500" either way.
        lines << QStringLiteral("Δt = %1 s").arg(decimalText(std::abs(*r.cursor2 - *r.cursor1) / 1000.0, 3));
        for (int i = 0; i < 4; ++i) {
            if (!((inputs >> i) & 1u) || !r.span[i]) continue;
            const SpanStatistics& s = *r.span[i];
            const SensorUnit& u = units[i];
            // A span may lack a slope; a dash then keeps the line's layout.
            const QString slope = s.slopePerSecond ? significantText(*s.slopePerSecond, 4) + QStringLiteral(" ") +
                                                         unitOf(u) + QStringLiteral("/s")
                                                   : QStringLiteral("–");
            lines << QStringLiteral("%1: %2 = %3   Steigung = %4   Min = %5   Max = %6   Mittel = %7 (%8 Werte)")
                         .arg(inputName(i), deltaName(u), valueText(s.deltaValue, u, tenBit), slope,
                              valueText(s.low, u, tenBit), valueText(s.high, u, tenBit), valueText(s.mean, u, tenBit))
                         .arg(s.count);
        }
    }
    return lines.join(QStringLiteral("\n"));
}

QString logicReadoutText(const LogicReadout& r)
{
    QStringList lines;
    const auto cursorLine = [&](int which, const std::optional<double>& ms, const std::optional<LogicReading>& at) {
        if (!ms) return;
        if (!at) {
            lines << QStringLiteral("Cursor %1: kein Messwert").arg(which);
            return;
        }
        // The time shown is that of the reading found, not the cursor's own position, and the
        // difference below is taken between the same two readings.
        QString line = QStringLiteral("Cursor %1: t = %2 s").arg(which).arg(decimalText(at->ms / 1000.0, 3));
        // Bit k of the pattern is the level of input k: pattern 5 shows 1 for inputs 0 and 2 and 0
        // for the others.
        for (int k = 0; k < 4; ++k) line += QStringLiteral("   Eingang %1 = %2").arg(k).arg((at->pattern >> k) & 1);
        lines << line;
    };
    cursorLine(1, r.cursor1, r.at1);
    cursorLine(2, r.cursor2, r.at2);
    if (r.cursor1 && r.cursor2 && r.at1 && r.at2) {
        QString line =
            QStringLiteral("Δt = %1 s   Wechsel:").arg(decimalText(std::abs(r.at2->ms - r.at1->ms) / 1000.0, 3));
        for (int k = 0; k < 4; ++k) line += QStringLiteral("   Eingang %1: %2").arg(k).arg(r.changes[k]);
        lines << line;
    }
    return lines.join(QStringLiteral("\n"));
}

QString lineFitText(char input, const LineFit& fit, const SensorUnit& unit)
{
    // %3 appears twice, so the unit is passed once and fills both the slope's and the intercept's
    // place.
    return QStringLiteral("Gerade %1: U(t) = %2 %3/s · t + %4 %3   R² = %5")
        .arg(QChar(QLatin1Char(input)))
        .arg(significantText(fit.slope, 4), unitOf(unit), significantText(fit.intercept, 4), decimalText(fit.r2, 4));
}

QString exponentialFitText(char input, const ExponentialFit& fit, const SensorUnit& unit)
{
    // %4, the unit, serves both voltages. t0 and tau are printed with "s" and not converted, so
    // the fit has to deliver them in seconds.
    return QStringLiteral("Exponentiell %1: U(t) = U∞ + (U0 − U∞) · e^(−(t − %2 s)/τ)   U0 = %3 %4   U∞ = %5 %4   "
                          "τ = %6 s   R² = %7")
        .arg(QChar(QLatin1Char(input)))
        .arg(decimalText(fit.t0, 3), significantText(fit.uStart, 4), unitOf(unit), significantText(fit.uEnd, 4),
             significantText(fit.tau, 4), decimalText(fit.r2, 4));
}

} // namespace tovk
