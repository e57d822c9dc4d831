#include "ui/windows/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

// FcInit keeps the configuration it loads as fontconfig's current one, which Qt's own FcInit
// then returns; two threads loading it at once would each do the work, hence wait().
FontConfigWarmUp::FontConfigWarmUp() : m_thread([] { FcInit(); }) {}

FontConfigWarmUp::~FontConfigWarmUp() {
    wait();
}

void FontConfigWarmUp::wait() {
    if (m_thread.joinable())
        m_thread.join();
}
