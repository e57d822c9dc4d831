#pragma once
#include "office/SupplierImport.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
struct Session;

// The supplier import (of_frmLieferantenImport): the file's preview, a column chooser per
// supplier field, "zuordnen" (the suppliers the choice gives, each with a check box),
// "importieren" (the checked ones with a company name, in one transaction, with a wait panel
// and a progress bar) and the way back to the suppliers window.
class SupplierImportWindow : public QWidget {
    Q_OBJECT
public:
    using StatusTexts = std::function<void(const QString&, const QString&)>;
    // Back to the suppliers window (which reloads its list); the import window closes.
    using Back = std::function<void()>;

    SupplierImportWindow(Session& session, const QString& path, StatusTexts status, Back back,
                         QWidget* parent = nullptr);

    const SupplierImport& import() const { return m_import; }
    QComboBox* chooser(Supplier::Field f) const { return m_choosers[static_cast<size_t>(f)]; }
    QTreeWidget* preview() const { return m_preview; }
    QTreeWidget* assignment() const { return m_assignment; }

    void assign();
    void cancelAssignment();
    void checkAll(bool on);
    // Stores the checked rows; the number stored.
    int importChecked();
    void back();

private:
    void fillPreview();

    Session& m_session;
    SupplierImport m_import;
    StatusTexts m_status;
    Back m_back;
    QList<Supplier> m_rows;
    std::array<QComboBox*, Supplier::kFieldCount> m_choosers{};
    QCheckBox* m_noHeading = nullptr;
    QCheckBox* m_all = nullptr;
    QLabel* m_result = nullptr;
    QTreeWidget* m_preview = nullptr;
    QTreeWidget* m_assignment = nullptr;
    QPushButton* m_importButton = nullptr;
    QFrame* m_wait = nullptr;
    QProgressBar* m_progress = nullptr;
};
