/*
 * Watches line edits through textChanged and writes any text holding CR or LF back without those
 * characters.
 */
#include "ui/windows/SingleLineFields.h"

#include <QLineEdit>
#include <QRegularExpression>

void SingleLineFields::install(QLineEdit* field) {
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& text) {
        static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
        if (!text.contains(breaks))
            return;
        // Cursor moves by the breaks removed before it: in "12\n34" position 4 becomes 3.
        const int cursor = field->cursorPosition();
        const QString before = text.left(cursor);
        QString cleanBefore = before;
        cleanBefore.remove(breaks);
        QString clean = text;
        clean.remove(breaks);
        // setText emits textChanged again; that nested call finds no breaks and returns.
        field->setText(clean);
        field->setCursorPosition(int(cleanBefore.size()));
    });
}

void SingleLineFields::install(QWidget* root) {
    for (QLineEdit* field : root->findChildren<QLineEdit*>())
        install(field);
}
