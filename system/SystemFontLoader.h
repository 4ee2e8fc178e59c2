#pragma once

#include <thread>

// Reads the system's font configuration on a thread of its own while the window system is being
// connected. On Linux that reading (fontconfig parsing its XML files) is most of what the first
// text on screen costs, and it needs nothing from Qt. Windows keeps its fonts in a system
// service: nothing to read. Make one before the application object; Wait() before the first
// text is measured. Each system has its own implementation file; CMake picks one.
class TSystemFontLoader
{
public:
    TSystemFontLoader();
    ~TSystemFontLoader();
    TSystemFontLoader(const TSystemFontLoader &) = delete;
    TSystemFontLoader &operator=(const TSystemFontLoader &) = delete;

    // Returns once the configuration is read; at once after the first call.
    void Wait();

private:
    std::thread MThread;
};
