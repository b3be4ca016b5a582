/*
 * Converts between 64-bit integers and decimal text with no locale. ToInt64 saturates instead of
 * failing, and FormatDigits pads the magnitude and adds the sign afterwards.
 */
#include "core/Numbers.h"

#include <limits>

namespace Numbers {

qint64 ToInt64(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The magnitude is gathered unsigned so the lowest value, whose
    // magnitude is one more than the highest, is reached exactly.
    const quint64 limit =
        negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const unsigned digit = text[i].unicode() - u'0';
        // The largest magnitude that can still take this digit, tested before multiplying so
        // nothing wraps. With a positive limit ending 807, 922337203685477580 takes a 7 but a
        // following 8 clamps to the limit.
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!negative)
        return qint64(magnitude);
    // Negating the lowest value's magnitude would overflow, so it is returned directly.
    return magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
}

QString FormatDigits(qint64 value, int minDigits)
{
    // Unsigned negation also gives the lowest value's magnitude without signed overflow, so
    // FormatDigits(-5, 2) is "-05".
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    const QString digits = QString::number(magnitude).rightJustified(minDigits, u'0');
    return value < 0 ? u'-' + digits : digits;
}

}
