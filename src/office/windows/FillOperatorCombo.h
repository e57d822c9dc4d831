#pragma once
#include <QString>
#include <QtGlobal>

class QComboBox;
struct Session;

// Fills an operator list: entry 0 is firstText, then one entry per active operator in ID
// order, its text by textMode (1: PersonalID + " - " + UserName, 2: Login, otherwise the
// PersonalID) and its item data the PersonalID. Entry k (k >= 1) stands for the k-th
// operator. The operator preselectedId is selected when it is not 0 and listed, otherwise
// entry 0.
void FillOperatorCombo(Session& session, QComboBox& box, qint64 preselectedId, int textMode,
                       const QString& firstText);

// The PersonalID of the chosen entry; 0 for entry 0 (all operators) or no choice.
qint64 ChosenOperator(const QComboBox& box);
