#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>

// The user's regional date and time separators, as the short formats of the system locale
// show them ("dd.MM.yy" gives "."), and the fixed patterns built on them.
struct TRegionalFormat
{
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';

    static TRegionalFormat FromSystemLocale();
    static TRegionalFormat FromPatterns(const QString &DatePattern, const QString &TimePattern);

    // "yyyy/mm/dd"
    QString FormatDate(QDate Date) const;
    // "yyyy/mm/dd hh:nn", 24-hour clock
    QString FormatDateTime(const QDateTime &Moment) const;
};
