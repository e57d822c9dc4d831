#pragma once

class AppNavigator;
class QWidget;
struct Session;

// The register as the program opens it: signed off through SignOn when it closes, joined to
// the customer displays, and its operator change, office button and program close routed
// through the navigator. The program installs it as the navigator's register factory, and
// tests open the register the same way.
namespace RegisterWiring {
QWidget* createRegister(Session& session, AppNavigator& navigator);
}
