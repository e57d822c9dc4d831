/*
 * Reads the style sheet from the built-in resource, sets it on windows, and writes small rules for
 * single fields.
 */
#include "ui/windows/TouchStyle.h"

#include <QFile>
#include <QWidget>

// Resources of a static library are registered by hand, outside any namespace (as Qt wants).
static void registerStyleResource() {
    Q_INIT_RESOURCE(touchstyle);
}

QString TouchStyle::sheet() {
    // Read on the first call and kept; if opening fails, the empty text is kept as well.
    static const QString text = [] {
        registerStyleResource();
        QFile f(QStringLiteral(":/ui/touch.qss"));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }();
    return text;
}

void TouchStyle::apply(QWidget* window) {
    window->setStyleSheet(sheet());
}

void TouchStyle::markField(QWidget* field, const QColor& background, const QColor& text) {
    if (!background.isValid()) {
        field->setStyleSheet(QString());
        return;
    }
    QString rule = QStringLiteral("background-color: %1;").arg(background.name());
    if (text.isValid())
        rule += QStringLiteral(" color: %1;").arg(text.name());
    // The class selector, as in "QLineEdit { background-color: #ffc0c0; }", keeps the rule from
    // spreading to child widgets of other classes.
    field->setStyleSheet(QLatin1String(field->metaObject()->className()) + QStringLiteral(" { ") +
                         rule + QStringLiteral(" }"));
}
