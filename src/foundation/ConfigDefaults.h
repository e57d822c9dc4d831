#pragma once
#include <QList>
#include <QString>

class HomeFolder;

// One default of config.ini. The table is in the order in which missing keys are appended.
struct ConfigDefault {
    QString section;
    QString key;
    QString value;
};

namespace ConfigDefaults {
// Every key of config.ini that has a default, in table order; "DBPath", "DBsavepath" and
// "DBPass" are computed for the given home folder.
QList<ConfigDefault> table(const HomeFolder& home);

// Built-in values that the safe form keeps as settings (section "SICHERHEIT") with these
// defaults, so a shop can change them.
inline constexpr int kDefaultDatabaseKey = 5179;
inline constexpr int kDefaultProtocolKey = 2683;
inline constexpr int kDefaultReceiptKey = 8147;
QString builtInDatabasePassword();
QString builtInTrainingPassword();
} // namespace ConfigDefaults
