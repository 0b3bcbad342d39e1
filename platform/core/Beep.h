#pragma once
// The system's default beep, sounded by model code where the system beeps
// (a picture file that cannot be opened). The program installs the real
// beep; without a hook it is silent, and tests install a counter.

#include <functional>

// Returns the previous hook, so that a test can put it back.
std::function<void()> InstallBeepHook(std::function<void()> beep);
void SoundBeep();
