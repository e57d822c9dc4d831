#pragma once
#include "register/RegisterLayout.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QFrame;
class ReceiptInProgress;
class ReceiptHistoryWindow;
class XReportPanel;
struct Session;

// "mainForm": the full-screen touch register. It shows the operator's receipt in progress and
// hands every key to ReceiptInProgress; it only lays out, colours and refreshes the controls.
// The hidden code field ("txtCode") keeps the keyboard focus, so typed and scanned input never
// lands anywhere else: typed digits, ",", "x", "+" and "-" go to the entry display.
class RegisterWindow : public QWidget {
    Q_OBJECT
public:
    explicit RegisterWindow(Session& session, QWidget* parent = nullptr);
    ~RegisterWindow() override;

    ReceiptInProgress& receipt() { return *m_receipt; }
    const RegisterLayout& layoutRects() const { return m_layout; }

    // Signs the current operator off with register id "0" (the sign-on code provides it);
    // used when the program is closed from the register.
    void setSignOff(std::function<void()> signOff) { m_signOff = std::move(signOff); }

    // The refresh events of the register: "startmenu" after a cancellation or completed
    // receipt; the last-receipt event while a receipt is completed.
    void raiseListRefreshEvent(const QString& text);
    void raiseLastReceiptEvent();

    // The close button's work after its confirmation; true when the program was closed.
    bool requestProgramClose();

signals:
    // The operator pressed "Bediener wechseln": sign off with register id "0", show the login.
    void operatorChangeRequested();
    // The back-office button: show the office centred over the register.
    void officeRequested();
    // A receipt was completed (booked, printed, list cleared): the customer displays show
    // their after-receipt texts.
    void receiptCompleted();
    // " Bon drucken" (after the completion ran), "Bon-Historie", "X-Abschlag".
    void printRequested();
    void historyRequested();
    void xReportRequested();
    // The program was closed from the register (copy made, operator signed off).
    void programClosed(bool showBackupDialog, bool settingsAllowed);
    // For the pole display and customer window: after every refresh of the list, after a new
    // deposit line, and the greeting at start.
    void linesChanged();
    void depositLineShown(const QString& name, double amount);
    void greetingShown(const QString& poleText, const QString& windowText);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void openRegister();
    void coverScreen();
    void applyLayout();
    void applyColours();
    void buildDepositButtons();
    void updateFromReceipt();
    void focusCode();
    void onCodeEdited(const QString& text);
    void onCodeEntered();
    void onDepositButton(int index);
    bool performProgramClose();
    // One action of the operator, through the connection monitor when there is one.
    void runBusy(const std::function<void()>& work);
    void onAvailabilityChanged(bool available);
    // Whether the database can be reached now; the operator is told when not.
    bool databaseReady();
    void completeReceipt();
    QList<QPointer<QWidget>> disableControls();
    void openHistory();
    void showXReport();
    QPushButton* makeButton(const QString& objectName, const QString& caption,
                            const QString& accessibleName, QWidget* parent);

    Session& m_session;
    ReceiptInProgress* m_receipt = nullptr;
    RegisterLayout m_layout;
    RegisterLayout::Input m_layoutInput;
    std::function<void()> m_signOff;
    bool m_leaving = false;
    bool m_busy = false;
    int m_buttonFontPt = 10;

    QFrame* m_mainArea = nullptr;
    QFrame* m_buttonArea = nullptr;
    QFrame* m_keypadArea = nullptr;
    QLabel* m_operatorLabel = nullptr;
    QLineEdit* m_entryDisplay = nullptr;
    QLabel* m_total = nullptr;
    QPushButton* m_office = nullptr;
    QPushButton* m_operator = nullptr;
    QPushButton* m_close = nullptr;
    QTableView* m_list = nullptr;
    QList<QPushButton*> m_digitKeys;
    QList<QPushButton*> m_actions;
    QList<QPushButton*> m_depositButtons;
    QList<qint64> m_depositIds;
    QLabel* m_version = nullptr;
    QLineEdit* m_code = nullptr;
    QLabel* m_outage = nullptr; // the strip while the database cannot be reached
    QPointer<ReceiptHistoryWindow> m_history;
    XReportPanel* m_xReport = nullptr;
};
