/*
 * Fills and reads back a drop-down of active operators. Both functions depend on index 0 being the
 * neutral entry with data 0.
 */
#include "office/windows/FillOperatorCombo.h"

#include "foundation/Database.h"
#include "foundation/Session.h"
#include "receipts/OperatorStore.h"

#include <QComboBox>

void FillOperatorCombo(Session& session, QComboBox& box, qint64 preselectedId, int textMode,
                       const QString& firstText) {
    // Signals stay blocked during the whole refill, so slots connected to the box do not react to
    // half-filled states.
    const QSignalBlocker quiet(box);
    box.clear();
    box.addItem(firstText, qint64(0));
    if (session.database) {
        for (const Operator& op : OperatorStore(session.database->main()).activeOperators()) {
            QString text;
            if (textMode == 1)
                text = QString::number(op.id) + QStringLiteral(" - ") + op.userName;
            else if (textMode == 2)
                text = op.login;
            else
                text = QString::number(op.id);
            box.addItem(text, op.id);
        }
    }
    // findData() gives -1 for an operator who is not listed, which the next line turns into entry
    // 0.
    const int at = preselectedId != 0 ? box.findData(preselectedId) : 0;
    box.setCurrentIndex(at > 0 ? at : 0);
}

qint64 ChosenOperator(const QComboBox& box) {
    return box.currentIndex() > 0 ? box.currentData().toLongLong() : 0;
}
