#pragma once
#include "customerdisplay/DisplayProfiles.h"

#include <QPointer>
#include <QWidget>

class PromptService;
class QComboBox;
class QLineEdit;
class QPushButton;
class SettingsStore;

// The pole-display settings: the profiles of data/CDisplay.ini, the five command code strings
// and the port settings. Opened from the hardware settings window, which it enables again
// when it closes.
class DisplaySettingsWindow : public QWidget {
    Q_OBJECT
public:
    DisplaySettingsWindow(SettingsStore& settings, PromptService& prompts,
                          QWidget* reenableOnClose = nullptr, QWidget* parent = nullptr);

    // Field contents as code strings.
    DisplayCodes fields() const;
    void setFields(const DisplayCodes& codes);
    bool isCreatingProfile() const;

    static QString emptyNameText();

public slots:
    void loadChosenProfile(); // "OK"
    void save();              // "speichern"
    void startNewProfile();   // "neue Einstellungen erstellen"
    void saveNewProfile();    // "neue Einstellungen speichern"

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillProfiles(const QString& select);
    void showProfileList(bool list);
    void markNameField(bool red, const QString& text = {});

    DisplayProfiles m_profiles;
    PromptService& m_prompts;
    QPointer<QWidget> m_reenable;
    QComboBox* m_profileList = nullptr;
    QPushButton* m_load = nullptr;
    QLineEdit* m_newName = nullptr;
    QLineEdit* m_init1 = nullptr;
    QLineEdit* m_init2 = nullptr;
    QLineEdit* m_linefeed = nullptr;
    QLineEdit* m_carriageReturn = nullptr;
    QLineEdit* m_clear = nullptr;
    QLineEdit* m_portSettings = nullptr;
    QPushButton* m_newProfile = nullptr;
    QPushButton* m_saveNewProfile = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};
