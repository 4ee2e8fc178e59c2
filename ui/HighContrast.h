#pragma once

// Whether the user has asked the system for high contrast, in which a program draws in the
// system's colours only. Each system has its own implementation file; CMake picks one.
bool IsHighContrastOn();
