#pragma once
#include <QSqlDatabase>
#include <QString>

// Rights of an operator: the columns UserSetting1 to UserSetting21 of TBL_PERSONAL.
namespace OperatorRights {
inline constexpr int kOfficeButton = 7; // show the button to the back office
inline constexpr int kQuantityKeys = 9; // show the quantity plus and minus keys

// True when right n (1 to 21) of the operator is 1; false on any error.
bool has(const QSqlDatabase& db, const QString& operatorId, int n);
} // namespace OperatorRights
