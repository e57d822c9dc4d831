/*
 * Builds the services in declaration order, since later ones take earlier ones, and gives the
 * session pointers into this object.
 */
#include "foundation/TillServices.h"

TillServices::TillServices(const HomeFolder& folder, PromptService& prompts)
    : home(folder), settings(home), database(settings, clock), protocol(database, settings, clock) {
    session.home = home;
    session.settings = &settings;
    session.database = &database;
    session.protocol = &protocol;
    session.clock = &clock;
    session.prompts = &prompts;
}
