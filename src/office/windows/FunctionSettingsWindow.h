#pragma once
#include "office/FunctionSettings.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class SettingsPage;

// The function settings (of_frmSettFunktion): single-operator mode, sign-on with password and
// the operator's login name on receipts. Sign-on without password can be chosen only in
// single-operator mode.
class FunctionSettingsWindow : public QWidget {
    Q_OBJECT
public:
    using StatusTexts = std::function<void(const QString&, const QString&)>;
    FunctionSettingsWindow(Session& session, const StatusTexts& status, QWidget* parent = nullptr);

    FunctionSettings::Switches switches() const;

public slots:
    void save(); // " speichern" (cmdAllSettingsSave)

private:
    void singleOperatorClicked(bool on);

    Session& m_session;
    FunctionSettings m_settings;
    SettingsPage* m_page = nullptr;
    QCheckBox* m_singleOperator = nullptr;
    QCheckBox* m_passwordLogin = nullptr;
    QCheckBox* m_operatorName = nullptr;
};
