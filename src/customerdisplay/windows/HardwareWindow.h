#pragma once
#include "customerdisplay/HardwareSettings.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class CustomerScreen;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SettingsPage;

// The hardware settings of the back office (" &Geräte Manager"): tab "Bondrucker" with the
// three receipt printer slots, their tests, preview and cash drawers, tab "Kundendisplay" with
// the pole display and the customer window on a second monitor. " speichern" saves only the
// shown tab. The office shows it through the factory the program registers (the office itself
// knows nothing of the customer displays).
class HardwareWindow : public QWidget {
    Q_OBJECT
public:
    // monitors: how many monitors the system reports (the application's screens by default).
    explicit HardwareWindow(Session& session, QWidget* parent = nullptr, int monitors = -1);
    ~HardwareWindow() override;

    HardwareSettings& settings() { return m_settings; }
    SettingsPage* page() const { return m_page; }
    // What the tabs show now.
    HardwareSettings::Slots slotsShown() const;
    HardwareSettings::Display displayShown() const;

public slots:
    void save();

private:
    struct SlotRow {
        QCheckBox* use = nullptr;
        QComboBox* printer = nullptr;
        QPushButton* test = nullptr;
        QPushButton* preview = nullptr;
        QPushButton* more = nullptr;
        QCheckBox* drawer = nullptr;
        QRadioButton* throughPrinter = nullptr;
        QRadioButton* ownPort = nullptr;
        QComboBox* drawerPort = nullptr;
        QPushButton* drawerTest = nullptr;
    };
    QWidget* buildPrinters();
    QWidget* buildDisplay();
    void showSlots(const HardwareSettings::Slots& all);
    void showDisplay(const HardwareSettings::Display& display);
    void updateSlot(int n);
    void updateMonitorControls();
    void testPrinter(int n);
    void previewSlot(int n);
    void editSlot(int n);
    void testDrawer(int n);
    void testPoleDisplay();
    void openDisplaySettings();
    void testCustomerWindow();
    void choosePicture(QLineEdit* target);
    void chooseBackground(int number);

    Session& m_session;
    HardwareSettings m_settings;
    SettingsPage* m_page = nullptr;
    std::array<SlotRow, 3> m_rows;
    QCheckBox* m_pole = nullptr;
    QComboBox* m_polePort = nullptr;
    QPushButton* m_poleTest = nullptr;
    QPushButton* m_poleSettings = nullptr;
    QLineEdit* m_poleBefore = nullptr;
    QLineEdit* m_poleAfter = nullptr;
    QCheckBox* m_window = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QLineEdit* m_picture = nullptr;
    QLineEdit* m_pictureWidth = nullptr;
    QLineEdit* m_pictureHeight = nullptr;
    QLineEdit* m_logo = nullptr;
    QLineEdit* m_textBefore = nullptr;
    QLineEdit* m_textAfter = nullptr;
    std::array<QPushButton*, 6> m_backgrounds{};
    QPushButton* m_windowTest = nullptr;
    QPushButton* m_pickPicture = nullptr;
    QPushButton* m_pickLogo = nullptr;
    QString m_background;
    std::unique_ptr<CustomerScreen> m_testScreen;
    QPointer<QWidget> m_testWindow;
};
