#include "core/SpokenText.h"

#include <algorithm>

// Read by hand rather than with regular expressions: the first texts are spoken before the
// window's first paint, and compiling a pattern then costs more than the whole reading.

namespace {

bool IsNumber(QStringView Text)
{
    return !Text.isEmpty() &&
           std::all_of(Text.begin(), Text.end(), [](QChar Ch) { return Ch >= u'0' && Ch <= u'9'; });
}

bool IsLineBreak(QChar Ch)
{
    return Ch == u'\r' || Ch == u'\n';
}

} // namespace

QString FormatSpokenTime(const QString &TimeText)
{
    const qsizetype Colon = TimeText.indexOf(u':');
    if (Colon < 0)
        return TimeText;
    const QStringView MinutesText = QStringView(TimeText).left(Colon);
    const QStringView SecondsText = QStringView(TimeText).mid(Colon + 1);
    if (!IsNumber(MinutesText) || SecondsText.size() != 2 || !IsNumber(SecondsText))
        return TimeText;
    const int Minutes = MinutesText.toInt();
    const int Seconds = SecondsText.toInt();
    QString Spoken;
    if (Minutes > 0)
        Spoken += QString::number(Minutes) + u'分';
    if (Seconds > 0 || Minutes == 0)
        Spoken += QString::number(Seconds) + u'秒';
    return Spoken;
}

QString FormatSpokenStep(const QString &StepText)
{
    QString Spoken;
    Spoken.reserve(StepText.size());
    for (qsizetype I = 0; I < StepText.size(); ++I) {
        if (!IsLineBreak(StepText[I])) {
            Spoken += StepText[I];
            continue;
        }
        // A run of breaks, CR LF or blank lines alike, is one pause.
        while (I + 1 < StepText.size() && IsLineBreak(StepText[I + 1]))
            ++I;
        Spoken += u'、';
    }
    return Spoken;
}
