#include "ui/windows/WidgetPromptService.h"

#include "ui/windows/TouchMessageBox.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>

int WidgetPromptService::ask(const Prompt& prompt) {
    const QStringList buttons =
        prompt.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : prompt.buttons;
    return TouchMessageBox::ask(QApplication::activeWindow(), prompt.text, prompt.title,
                                prompt.icon, prompt.defaultButton, false, buttons);
}

QString WidgetPromptService::openFileName(const QString& title, const QString& folder,
                                          const QString& filter) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

QString WidgetPromptService::saveFileName(const QString& title, const QString& folder,
                                          const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, folder, filter);
}

QColor WidgetPromptService::chooseColour(const QString& title) {
    // No preset colour and sixteen empty custom colours, as the settings always offered.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    return QColorDialog::getColor(Qt::white, QApplication::activeWindow(), title);
}
