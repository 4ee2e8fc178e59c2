/*
 * Borrows the separator characters from the system locale's short date and time patterns and
 * writes dates and times with them. The locale lends just those two characters: year-first order,
 * zero padding and the 24-hour clock stay fixed whatever its patterns say.
 */
#include "core/RegionalFormat.h"

#include <QLocale>

namespace {

// The first character that separates two fields of a locale pattern; quoted literals and
// spaces are passed over, since "d MMM yyyy" has no numeric separator to borrow.
QChar FindSeparator(const QString &Pattern, QChar Default)
{
    bool Quoted = false;
    bool SeenField = false;
    for (const QChar Ch : Pattern) {
        if (Ch == u'\'') {
            Quoted = !Quoted;
            continue;
        }
        if (Quoted)
            continue;
        if (Ch.isLetter()) {
            SeenField = true;
            continue;
        }
        // Punctuation ahead of the first field is not taken. "d. M. yyyy" gives '.' alone, without
        // the space that follows it.
        if (SeenField && !Ch.isSpace())
            return Ch;
    }
    return Default;
}

} // namespace

TRegionalFormat TRegionalFormat::FromSystemLocale()
{
    const QLocale System = QLocale::system();
    return FromPatterns(System.dateFormat(QLocale::ShortFormat),
                        System.timeFormat(QLocale::ShortFormat));
}

TRegionalFormat TRegionalFormat::FromPatterns(const QString &DatePattern,
                                              const QString &TimePattern)
{
    TRegionalFormat Format;
    Format.DateSeparator = FindSeparator(DatePattern, u'/');
    Format.TimeSeparator = FindSeparator(TimePattern, u':');
    return Format;
}

namespace {

QString TwoDigits(int Value)
{
    // Pads but never cuts: 7 gives "07", and a longer number keeps its digits.
    return QString::number(Value).rightJustified(2, u'0');
}

} // namespace

QString TRegionalFormat::FormatDate(QDate Date) const
{
    return QString::number(Date.year()).rightJustified(4, u'0') + DateSeparator +
           TwoDigits(Date.month()) + DateSeparator + TwoDigits(Date.day());
}

QString TRegionalFormat::FormatDateTime(const QDateTime &Moment) const
{
    // Read in Moment's own time zone, with no conversion; seconds are dropped, not rounded.
    const QTime Time = Moment.time();
    return FormatDate(Moment.date()) + u' ' + TwoDigits(Time.hour()) + TimeSeparator +
           TwoDigits(Time.minute());
}
