#pragma once
#include "receipts/OperatorStore.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

struct Session;

// What the staff window (of_frmPersonal) does: list the active operators, change one, add one,
// make one inactive, and give operators their rights. Sign-on codes exist only as hashes: a
// stored code is never read back or shown, an empty code field keeps the operator's code, and
// a typed code must differ from every other operator's, active or not, because the code alone
// names the operator at sign-on. Messages go through the session's prompt service.
//
// Who may change what: operator 1 (the administrator) is changed only by itself (or in
// single-operator mode, where the window edits nothing else), its rights always stay granted,
// and only operator 1 gives rights. The code of an operator holding a right the editing
// operator lacks is set only by operator 1 (or in single-operator mode); everyone sets its own.
// Training operators keep their name and login; only their code and rights change here. Operators
// 1, 2 and the training operators are never deleted.
class StaffAdministration {
public:
    struct Form {
        qint64 id = 0; // 0: a new operator
        QString name;
        QString login;
        QString code;           // "" keeps the stored code of an operator being changed
        bool office = false;    // "Nach Anmeldung Office starten" (Status = 1)
        QMap<int, bool> rights; // right number -> granted; saved only by operator 1
    };
    enum class Field { None, Name, Login, Code };
    struct Outcome {
        bool saved = false;
        Field marked = Field::None; // the field to show light red
        qint64 id = 0;              // the operator saved
    };
    // What the window may offer for one operator.
    struct Permissions {
        bool save = false;
        bool remove = false;
        bool details = false; // name, login and the office check box
        bool code = false;
        bool rights = false;
    };
    struct RightCaption {
        int number;
        QString caption;
    };

    explicit StaffAdministration(Session& session) : m_session(session) {}

    bool singleOperator() const;
    // Only the administrator (operator 1) gives rights.
    bool mayEditRights() const;
    // The rights the staff window offers, named by what they allow.
    static const QList<RightCaption>& rightCaptions();

    QList<Operator> operators(bool* ok = nullptr) const;
    std::optional<Operator> find(qint64 id) const;
    // The operator as the form shows it: never the code.
    Form formOf(const Operator& op) const;
    Permissions permissions(const std::optional<Operator>& op) const;

    // "speichern" for a change (form.id set) or a new operator (form.id 0).
    Outcome save(const Form& form);
    // "löschen": operator 1 gets "Administrator kann nicht gelöscht werden?"; otherwise asks
    // and makes the operator inactive. True when it was made inactive.
    bool remove(qint64 id);

    // The shipped codes (1000, 2000, 3000): widely known, so never accepted as a new code.
    static QStringList firstStartCodes();
    // The active operators that still sign on with a first-start code.
    QList<qint64> operatorsWithFirstStartCode() const;
    // The signed-on operator chooses a new code (typed twice); refusals are told and give
    // false.
    bool changeOwnCode(const QString& code, const QString& repeat);

    static QString title() { return QStringLiteral("Personal verwalten..."); }
    static QString codeTakenText() { return QStringLiteral("Das Passwort ist schon vergeben!"); }
    static QString savedText() {
        return QStringLiteral("Ihre Änderungen wurden erfolgreich gespeichert!");
    }
    static QString firstStartCodeText() {
        return QStringLiteral("Dieser Code ist der allgemein bekannte Code der "
                              "Erstinstallation. Bitte wählen Sie einen anderen Code.");
    }

private:
    // Checks a typed code; marks and tells why it cannot be used.
    bool codeUsable(const QString& code, qint64 exceptId, Outcome& out);
    QString checkValue(const QString& login) const;
    // True when op holds a right the signed-on operator lacks (never for operator 1 editing,
    // in single-operator mode, or for the operator's own row).
    bool holdsRightBeyondEditor(const Operator& op) const;
    void tell(const QString& text, bool error = false);

    Session& m_session;
};
