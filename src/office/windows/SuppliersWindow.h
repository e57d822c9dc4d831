#pragma once
#include "receipts/Supplier.h"
#include "receipts/SupplierStore.h"

#include <QWidget>
#include <array>
#include <functional>

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTreeView;
struct Session;

// The suppliers (of_frmLieferanten): the list of active suppliers, the input frame ("speichern",
// "neu", "löschen"), the export to a semicolon-separated file and the way into the import
// window. The office keeps this window loaded behind the import window; it reloads its list
// whenever it is shown again.
class SuppliersWindow : public QWidget {
    Q_OBJECT
public:
    using StatusTexts = std::function<void(const QString&, const QString&)>;
    // Opens the import window for the chosen file.
    using OpenImport = std::function<void(const QString&)>;

    SuppliersWindow(Session& session, StatusTexts status, OpenImport openImport,
                    QWidget* parent = nullptr);

    // The light red of an empty mandatory field (12632319).
    static QColor missingColour();
    QLineEdit* field(Supplier::Field f) const { return m_fields[static_cast<size_t>(f)]; }
    QString hiddenId() const { return m_id; }

    void reload();
    void clickRow(int row);
    void sortByColumn(int column);
    void clearFields();
    void save();
    void remove();
    void exportList();
    void importList();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Supplier typed() const;

    Session& m_session;
    SupplierStore m_store;
    StatusTexts m_status;
    OpenImport m_openImport;
    std::array<QLineEdit*, Supplier::kFieldCount> m_fields{};
    QLineEdit* m_path = nullptr;
    QTreeView* m_list = nullptr;
    QStandardItemModel* m_model = nullptr;
    QString m_id; // the hidden ID: "" or the key of the clicked supplier
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
