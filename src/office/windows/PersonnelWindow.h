#pragma once
#include "office/StaffAdministration.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The staff window (of_frmPersonal): the active operators on the right; on the left their
// sign-on data ("Anmeldedaten") and, for the administrator, their rights ("Rechte"). The code
// field never shows a stored code: left empty on a change it keeps the operator's code. The
// login and the register read the changes at the next sign-on.
class PersonnelWindow : public QWidget {
    Q_OBJECT
public:
    using StatusTexts = std::function<void(const QString&, const QString&)>;
    PersonnelWindow(Session& session, const StatusTexts& status, QWidget* parent = nullptr);

    // The PersonalID being edited (the hidden field); 0 for none or a new operator.
    qint64 editedId() const { return m_id; }

public slots:
    void buildList();
    void operatorClicked(QTreeWidgetItem* item);
    void newOperator();    // "neu"
    void save();           // "speichern"
    void removeOperator(); // "löschen"

signals:
    // An operator was saved or made inactive (the office's first-start warning looks again).
    void staffChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showOperator(qint64 id);
    void emptyFields();
    void applyPermissions(const StaffAdministration::Permissions& may);
    void afterSave();

    Session& m_session;
    StaffAdministration m_staff;
    qint64 m_id = 0;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_login = nullptr;
    QLineEdit* m_code = nullptr;
    QCheckBox* m_office = nullptr;
    QGroupBox* m_rightsFrame = nullptr;
    QHash<int, QCheckBox*> m_rights;
    QPushButton* m_save = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_new = nullptr;
};
