#pragma once
#include "office/ProgramSettings.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class SettingsPage;

// The program settings (of_frmSettProgramm): tab "Darstellung" with the register's colours,
// size, button grid, button font and currency, tab "Firmendaten" with the shop's data and the
// lines it gives the receipt header. All work is done by ProgramSettings.
class ProgramSettingsWindow : public QWidget {
    Q_OBJECT
public:
    // status shows the office status bar's two texts.
    using StatusTexts = std::function<void(const QString&, const QString&)>;
    ProgramSettingsWindow(Session& session, StatusTexts status, QWidget* parent = nullptr);

    ProgramSettings& settings() { return m_settings; }
    SettingsPage* page() const { return m_page; }
    // The light red of an empty mandatory field (12632319).
    static QColor missingColour();

public slots:
    void save();

protected:
    // Company fields become the on-screen keyboard's target when touched.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildLook();
    QWidget* buildCompany();
    void showFields();
    void takeFields();
    void tabShown(int number);
    void chooseColour(QPushButton* button, QString* stored);
    void paintColourButton(QPushButton* button, const QString& stored);
    void allChecked(bool on);
    void aimKeyboard(QObject* field);
    void markMandatory(const QList<ProgramSettings::Field>& missing, bool whiteOthers);
    QLineEdit* field(ProgramSettings::Field f) const { return m_fields[static_cast<size_t>(f)]; }

    Session& m_session;
    ProgramSettings m_settings;
    StatusTexts m_status;
    SettingsPage* m_page = nullptr;
    QPushButton* m_colour = nullptr;  // cmdColor, "Programm-Oberfläche"
    QPushButton* m_colour2 = nullptr; // cmdColor2, "Hintergrundfarbe"
    QComboBox* m_resolution = nullptr;
    QLineEdit* m_columns = nullptr;
    QLineEdit* m_rows = nullptr;
    QLineEdit* m_buttonFont = nullptr;
    QLineEdit* m_textFont = nullptr;
    QLineEdit* m_currency = nullptr;
    std::array<QLineEdit*, ProgramSettings::kFieldCount> m_fields{};
    std::array<QCheckBox*, ProgramSettings::kLineCount> m_checks{};
    QCheckBox* m_all = nullptr;
};
