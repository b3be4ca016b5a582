#pragma once

#include <QString>
#include <QStringView>

namespace Numbers {

// Text to a 64-bit integer, for every text and without failing: leading
// white space is skipped, then an optional "+" or "-" and the ASCII digits
// that follow are read; whatever comes after them is ignored. No digits give
// 0, and a value beyond the 64-bit range gives the nearest end of the range.
qint64 ToInt64(QStringView text);

// The decimal digits of value, zero-padded to at least minDigits digits
// (the pattern "00" is 2), with a "-" in front when negative; no locale.
QString FormatDigits(qint64 value, int minDigits);

}
