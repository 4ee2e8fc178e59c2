#pragma once

#include <QString>

// The window's texts as a screen reader should say them.

// "01:59" as "1分59秒", "00:05" as "5秒", "02:00" as "2分"; any other text as it stands.
QString FormatSpokenTime(const QString &TimeText);

// A step text on one line: a line break becomes a pause.
QString FormatSpokenStep(const QString &StepText);
