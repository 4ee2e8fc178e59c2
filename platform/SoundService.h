#pragma once

#include <QString>

#include <memory>

// The system's sound service: plays one of the program's own clips, asynchronously,
// replacing any clip still playing. A clip that can't be found or played stays silent.
class TSoundService
{
public:
    virtual ~TSoundService() = default;
    // Name: the clip's resource name, looked up without regard to case.
    virtual void PlayResource(const QString &Name) = 0;
    // Gets the clips ready ahead of their first use; called once the window is on screen.
    virtual void PrepareClips() {}
};

// The system's own service. Each system has its own; CMake picks one.
std::unique_ptr<TSoundService> CreateSoundService();
