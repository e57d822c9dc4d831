#pragma once
#include "foundation/PromptService.h"

// The program's prompt service: questions and messages in the large message box, file names
// colours, printers and choices through the standard dialogs.
class WidgetPromptService : public PromptService {
public:
    int ask(const Prompt& prompt) override;
    QString openFileName(const QString& title, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(const QString& title, const QString& folder,
                         const QString& filter) override;
    QColor chooseColour(const QString& title) override;
    bool choosePrinter(const QString& title, PageSetup& setup) override;
    QString chooseItem(const QString& title, const QString& label, const QStringList& items,
                       const QString& current) override;
    std::optional<QString> askSecret(const QString& title, const QString& label) override;
};
