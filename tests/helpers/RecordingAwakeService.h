#pragma once

#include "ui/AwakeService.h"

#include <QStringList>

// Writes each hold and let-go to a list of the test's own, which outlives the form that owns
// the service.
class TRecordingAwakeService : public TAwakeService
{
public:
    explicit TRecordingAwakeService(QStringList &Calls) : MCalls(Calls) {}

    void HoldAwake() override { MCalls.append(QStringLiteral("Hold")); }
    void ReleaseAwake() override { MCalls.append(QStringLiteral("Release")); }

private:
    QStringList &MCalls;
};
