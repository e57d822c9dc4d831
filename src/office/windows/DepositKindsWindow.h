#pragma once
#include "office/DepositKindSettings.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The deposit-kinds editor (of_frmSettPfand): the list of kinds on the left, the amount, name
// and rate of the chosen (or new) kind on the right. The register shows the changed buttons
// the next time it is opened.
class DepositKindsWindow : public QWidget {
    Q_OBJECT
public:
    using StatusTexts = std::function<void(const QString&, const QString&)>;
    DepositKindsWindow(Session& session, const StatusTexts& status, QWidget* parent = nullptr);

    // The ID of the kind being edited (the hidden field); 0 for none.
    qint64 editedId() const { return m_id; }

public slots:
    void loadList();
    void rowClicked(QTreeWidgetItem* item);
    void newKind();    // "neu"
    void save();       // "speichern"
    void removeKind(); // "löschen"

private:
    void setFieldsEnabled(bool on);
    void emptyFields();

    DepositKindSettings m_settings;
    QList<TaxRate> m_rates;
    qint64 m_id = 0;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_tax = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_new = nullptr;
};
