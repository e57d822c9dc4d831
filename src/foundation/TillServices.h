#pragma once
#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/HomeFolder.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"

class PromptService;

// The services of one till on one home folder, made in their order and handed to a Session:
// the settings, the database connections, the protocol and the system clock. The program and
// its command-line tasks make one; the prompt service (and the on-screen keyboard) are the
// caller's.
struct TillServices {
    TillServices(const HomeFolder& folder, PromptService& prompts);
    TillServices(const TillServices&) = delete;
    TillServices& operator=(const TillServices&) = delete;

    HomeFolder home;
    SettingsStore settings;
    Clock clock;
    Database database;
    ProtocolLog protocol;
    Session session;
};
