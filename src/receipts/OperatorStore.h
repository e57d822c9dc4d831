#pragma once
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// An operator of the till (a row of TBL_PERSONAL) without the secrets.
struct Operator {
    qint64 id = 0;    // PersonalID
    QString userName; // UserName, shown by the register
    QString login;    // Login, printed on receipts when "BedienerName" = 1
    bool active = true;
    int status = 0;        // 1: opens the back office
    bool training = false; // TrainingMode = 1: works on the training database
};

// The rights (columns UserSetting<n>) this till obeys, by their number.
namespace OperatorRight {
inline constexpr int Settings = 5;     // the office's "&Einstellungen"
inline constexpr int OfficeButton = 7; // the register's button to the back office
inline constexpr int QuantityKeys = 9; // the register's plus and minus keys
inline constexpr int AllReceipts = 16; // the receipt history shows every operator's receipts
inline constexpr int Reports = 20;     // the office's "&Berichte"
inline constexpr int kCount = 21;      // UserSetting1 .. UserSetting21
} // namespace OperatorRight

// Reads and writes operators. An operator ID that is not a whole number names no operator.
// Sign-on codes are handled only as their hash (OperatorCode); every value is bound.
class OperatorStore {
public:
    explicit OperatorStore(const QSqlDatabase& db) : m_db(db) {}

    // Operators marked active ("aktiv" <> 0), in ID order; empty (and *ok false) on an error.
    QList<Operator> activeOperators(bool* ok = nullptr) const;
    // The operator with that ID; nullopt when there is none or the statement failed.
    std::optional<Operator> find(const QString& operatorId) const;
    QString userName(const QString& operatorId) const;
    QString login(const QString& operatorId) const;
    // Right n (1..21: column UserSetting<n>) of the operator; 0 for another n, an unknown
    // operator or any error.
    int right(const QString& operatorId, int n) const;

    // Whether any operator other than exceptId, active or not, signs on with this code hash.
    // *ok false (and true returned, so nothing is saved on a guess) when the look-up failed.
    bool codeHashInUse(const QString& codeHash, qint64 exceptId = 0, bool* ok = nullptr) const;
    // The active operators (of the IDs given) whose code hash is one of hashes.
    QList<qint64> activeWithCodeHash(const QStringList& hashes) const;

    struct Change {
        QString userName;
        QString login;
        QString codeHash; // "" keeps the stored code
        QString checkValue;
        int status = 0;
    };
    // Changes an operator's data (and makes it active again, as a save always did); false
    // when the statement failed or no such operator exists.
    bool update(qint64 id, const Change& change) const;
    // Adds an active operator signed off ("0"); its new PersonalID, or 0 on failure.
    qint64 add(const Change& change, bool training) const;
    // Sets aktiv = 0 (operators are never removed: receipts name them).
    bool deactivate(qint64 id) const;
    // Only the code (the training operators keep everything else).
    bool setCodeHash(qint64 id, const QString& codeHash) const;
    // The rights 1..21 of the operator (index 0 = right 1); empty on an error.
    QList<int> rights(qint64 id) const;
    // Sets the given rights (number -> granted); others stay as they are.
    bool setRights(qint64 id, const QMap<int, bool>& rights) const;

private:
    QSqlDatabase m_db;
};
