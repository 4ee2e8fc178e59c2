/*
 * Checks how the date and time separators are picked out of locale patterns, and how dates are
 * then written with them. Only the separators come from a pattern; the order of the fields and
 * their padding are fixed. No application object is needed.
 */
#include "core/RegionalFormat.h"

#include <QTest>

class TRegionalFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void Separators_data();
    void Separators();
    void FormatsWithTheSeparators();
};

void TRegionalFormatTest::Separators_data()
{
    QTest::addColumn<QString>("DatePattern");
    QTest::addColumn<QString>("TimePattern");
    QTest::addColumn<QChar>("DateSeparator");
    QTest::addColumn<QChar>("TimeSeparator");
    QTest::newRow("C") << "d/M/yy"
                       << "HH:mm:ss" << QChar(u'/') << QChar(u':');
    QTest::newRow("German") << "dd.MM.yy"
                            << "HH:mm" << QChar(u'.') << QChar(u':');
    QTest::newRow("ISO") << "yyyy-MM-dd"
                         << "HH:mm" << QChar(u'-') << QChar(u':');
    QTest::newRow("Finnish time") << "d.M.yyyy"
                                  << "H.mm" << QChar(u'.') << QChar(u'.');
    QTest::newRow("English 12-hour") << "M/d/yy"
                                     << "h:mm AP" << QChar(u'/') << QChar(u':');
    // The quoted word is skipped whole, and neither the quotes nor the space after it counts as a
    // separator.
    QTest::newRow("quoted literal first") << "'Day' d-M-yy"
                                          << "HH:mm" << QChar(u'-') << QChar(u':');
    // Spaces between date fields don't count either, so both separators fall back to the defaults,
    // / and :.
    QTest::newRow("no separator") << "d MMM yyyy"
                                  << "HHmm" << QChar(u'/') << QChar(u':');
    QTest::newRow("empty") << ""
                           << "" << QChar(u'/') << QChar(u':');
}

void TRegionalFormatTest::Separators()
{
    QFETCH(QString, DatePattern);
    QFETCH(QString, TimePattern);
    const TRegionalFormat Format = TRegionalFormat::FromPatterns(DatePattern, TimePattern);
    // QTEST fetches the named column itself, so the expected separators need no QFETCH.
    QTEST(Format.DateSeparator, "DateSeparator");
    QTEST(Format.TimeSeparator, "TimeSeparator");
}

void TRegionalFormatTest::FormatsWithTheSeparators()
{
    const TRegionalFormat Format = TRegionalFormat::FromPatterns("dd.MM.yy", "H.mm");
    const QDateTime Moment(QDate(2024, 3, 5), QTime(7, 4, 59));
    QCOMPARE(Format.FormatDate(Moment.date()), "2024.03.05");
    // The day-first pattern and the single H change nothing but the separators: year first, the
    // hour padded to 07, and the 59 seconds dropped without rounding up.
    QCOMPARE(Format.FormatDateTime(Moment), "2024.03.05 07.04");

    const TRegionalFormat Default;
    QCOMPARE(Default.FormatDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59))),
             "2024/12/31 23:59");
    // A year below 1000 is padded to four digits.
    QCOMPARE(Default.FormatDate(QDate(987, 1, 2)), "0987/01/02");
}

QTEST_APPLESS_MAIN(TRegionalFormatTest)
#include "tst_regionalformat.moc"
