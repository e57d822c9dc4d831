#pragma once
#include "register/HistoryLinesModel.h"
#include "register/ReceiptHistory.h"
#include "ui/windows/DatePeriodPicker.h"
#include <functional>

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The receipt history ("frmBonHistorie"): shown over the register, kept on top, without
// blocking it. A thin shell over ReceiptHistory. A touch window like the register: no frame,
// 800 x 600 at most, buttons and boxes a finger can hit; after every action the hidden scan box
// has the focus again, so that the next scanned receipt is found.
class ReceiptHistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReceiptHistoryWindow(Session& session, QWidget* parent = nullptr);

    ReceiptHistory& history() { return m_history; }
    // A voucher scanned at the register: listed and shown as if scanned here.
    void showScannedVoucher(const QString& code);
    // Sizes the window for the touch screen and centres it over the given area (screen
    // coordinates): 800 x 600 with the register's scale factor, never more than the area or
    // the screen, type and touch sizes grown with it.
    void placeOver(const QRect& area, double scale = 1.0);
    // Light red of marked boxes (the stored colour value 12632319).
    static QColor markColor();

signals:
    // The window was closed ("beenden" or Escape): the register takes the focus back.
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void lookUp(const std::function<void()>& work);
    void onEnter(QObject* source);
    void onSearch();
    void onDateSearch();
    void onNumberEdited(const QString& text);
    void onRowClicked(const QModelIndex& index);
    void onReprint();
    void onPreview();
    void onDatePicked(DatePeriodPicker::Field field, const QDate& date);
    void render();
    void mark(QLineEdit* box, bool marked);
    void focusScanBox();
    void fitToScale(double scale);

    Session& m_session;
    ReceiptHistory m_history;
    HistoryLinesModel m_linesModel;

    QLineEdit* m_scan = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_code = nullptr;
    DatePeriodPicker* m_dates = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_dateSearch = nullptr;
    QTableView* m_receiptList = nullptr;
    QFrame* m_details = nullptr;
    QLabel* m_detNumber = nullptr;
    QLabel* m_detDate = nullptr;
    QLabel* m_detTime = nullptr;
    QLabel* m_detOperator = nullptr;
    QLabel* m_detTotal = nullptr;
    QLabel* m_detCustomer = nullptr;
    QTableView* m_lineList = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_keyboard = nullptr;
    double m_scale = 0;
    QLabel* m_title = nullptr;
};
