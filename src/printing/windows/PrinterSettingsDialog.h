#pragma once
#include "printing/PrinterSettingsEditor.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The printer settings dialog (of_frmPortSettings) of one printer slot: code strings, paper
// width, logo and the printer profiles of printers.ini. Opened by "weitere Einstellungen" of
// the hardware settings with the slot it edits; application-modal and on top while open.
// All work is done by PrinterSettingsEditor.
class PrinterSettingsDialog : public QDialog {
    Q_OBJECT
public:
    PrinterSettingsDialog(Session& session, int slot, QWidget* parent = nullptr);

    // Opens the dialog for the slot and waits until it is closed.
    static void editSlot(Session& session, int slot, QWidget* parent = nullptr);

    PrinterSettingsEditor& editor() { return m_editor; }

private slots:
    void loadProfile();
    void save();
    void startNewProfile();
    void saveNewProfile();
    void logoKindChanged();

private:
    void build();
    void fillProfiles(const QString& select);
    void showFields();
    void takeFields();
    void setNewProfileMode(bool on);
    void markName(const QString& message);

    PrinterSettingsEditor m_editor;
    QComboBox* m_profiles = nullptr;
    QPushButton* m_loadProfile = nullptr;
    QPushButton* m_newProfile = nullptr;
    QPushButton* m_saveNewProfile = nullptr;
    QLineEdit* m_newName = nullptr;
    QLabel* m_substitutionNote = nullptr;
    QLineEdit* m_cut = nullptr;
    QLineEdit* m_draw = nullptr;
    QLineEdit* m_font = nullptr;
    QLineEdit* m_titleFont = nullptr;
    QLineEdit* m_initializes = nullptr;
    QLineEdit* m_linefeed = nullptr;
    QLineEdit* m_paper = nullptr;
    QRadioButton* m_optStored = nullptr;
    QRadioButton* m_optGraphics = nullptr;
    QGroupBox* m_storedFrame = nullptr;
    QGroupBox* m_graphicsFrame = nullptr;
    QComboBox* m_logo = nullptr;
    QComboBox* m_logoPrintMode = nullptr;
    QComboBox* m_logoWidth = nullptr;
    QComboBox* m_logoHeight = nullptr;
    QLineEdit* m_logoCode1 = nullptr;
    QLineEdit* m_logoCode2 = nullptr;
};
