#pragma once

#include <QString>

// The system's sound service: plays one of the program's own clips, asynchronously,
// replacing any clip still playing. A clip that can't be found or played stays silent.
class TSoundService
{
public:
    virtual ~TSoundService() = default;
    // Name: the clip's resource name, looked up without regard to case.
    virtual void PlayResource(const QString &Name) = 0;
};
