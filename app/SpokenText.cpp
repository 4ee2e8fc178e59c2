/*
 * Rewrites a clock text with minute and second units, and puts a step of several lines on one
 * line.
 */
#include "app/SpokenText.h"

#include <QRegularExpression>

QString FormatSpokenTime(const QString &TimeText)
{
    static const QRegularExpression Pattern(QStringLiteral("^(\\d+):(\\d\\d)$"));
    const QRegularExpressionMatch Match = Pattern.match(TimeText);
    // Text of any other shape, such as "1:2:03", goes back unchanged.
    if (!Match.hasMatch())
        return TimeText;
    const int Minutes = Match.captured(1).toInt();
    const int Seconds = Match.captured(2).toInt();
    QString Spoken;
    if (Minutes > 0)
        Spoken += QString::number(Minutes) + u'分';
    // Zero seconds are named only when the minutes are zero too: "5:00" gives "5分", "0:00" gives
    // "0秒".
    if (Seconds > 0 || Minutes == 0)
        Spoken += QString::number(Seconds) + u'秒';
    return Spoken;
}

QString FormatSpokenStep(const QString &StepText)
{
    // A run of breaks, CR LF included, becomes a single mark.
    static const QRegularExpression LineBreaks(QStringLiteral("[\\r\\n]+"));
    return QString(StepText).replace(LineBreaks, QStringLiteral("、"));
}
