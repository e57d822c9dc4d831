#pragma once
#include <thread>

// Reads the system's font configuration on a thread of its own while the program starts.
// Qt reads it on the first text a window measures (the splash window's), and fontconfig
// parses some sixty XML files for it: a few milliseconds that can pass while the application
// object is made and the home folder is checked. wait() comes before the first window is
// shown; Qt then finds the configuration loaded.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Until the configuration is loaded (at once the second time).
    void wait();

private:
    std::thread m_thread;
};
