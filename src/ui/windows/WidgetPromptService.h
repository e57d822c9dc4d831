#pragma once
#include "foundation/PromptService.h"

// The program's prompt service: questions and messages in the large message box, file names
// and colours through the standard file and colour dialogs.
class WidgetPromptService : public PromptService {
public:
    int ask(const Prompt& prompt) override;
    QString openFileName(const QString& title, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(const QString& title, const QString& folder,
                         const QString& filter) override;
    QColor chooseColour(const QString& title) override;
};
