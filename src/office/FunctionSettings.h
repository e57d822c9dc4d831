#pragma once

struct Session;

// The three operating switches of the function settings window: single-operator mode
// ("Operationstatus"), sign-on with password ("Operationlogin") and the operator's login name
// on receipts ("BedienerName"). The login and the register read them at the next sign-on.
class FunctionSettings {
public:
    struct Switches {
        bool singleOperator = false;
        bool passwordLogin = true;
        bool operatorName = true;
    };

    explicit FunctionSettings(Session& session) : m_session(session) {}

    Switches load() const;
    // Sign-on without password exists only in single-operator mode: whenever single-operator
    // mode is switched, sign-on with password is switched on again.
    static Switches singleOperatorChanged(Switches switches, bool singleOperator);
    // Whether the password switch may be changed.
    static bool passwordSwitchEnabled(const Switches& s) { return s.singleOperator; }
    // Writes the three keys ("0"/"1") and commits; false when a write failed.
    bool save(const Switches& switches);

private:
    Session& m_session;
};
