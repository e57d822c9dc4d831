#pragma once
#include "foundation/PromptService.h"

#include <QList>
#include <QQueue>
#include <functional>

// Answers prompts from a queue (1 = first button, 0 = closed) and records every prompt.
// With an empty queue it presses the default button, so no test ever blocks.
class ScriptedPrompt : public PromptService {
public:
    int ask(const Prompt& prompt) override;
    QString openFileName(const QString&, const QString&, const QString&) override;
    QString saveFileName(const QString&, const QString&, const QString&) override;
    // The next colour of colourAnswers; an invalid colour (cancelled) when there is none.
    QColor chooseColour(const QString& title) override;
    // The next setup of printerAnswers (OK); cancelled when there is none.
    bool choosePrinter(const QString& title, PageSetup& setup) override;
    // The next of itemAnswers; "" (cancelled) when there is none.
    QString chooseItem(const QString& title, const QString& label, const QStringList& items,
                       const QString& current) override;
    // The next of secretAnswers (nullopt: cancelled); cancelled when there is none.
    std::optional<QString> askSecret(const QString& title, const QString& label) override;

    QQueue<int> answers;
    // Runs while a prompt is shown, as a person would act with a message on the screen.
    std::function<void(const Prompt&)> onAsk;
    QQueue<QString> fileAnswers;
    QStringList fileFilters; // the filter each file dialog was opened with
    QList<Prompt> asked;
    QQueue<QColor> colourAnswers;
    int colourDialogs = 0;
    QQueue<PageSetup> printerAnswers;
    QList<PageSetup> printDialogs; // the setup each print dialog was opened with
    QQueue<QString> itemAnswers;
    QList<QStringList> itemChoices; // the items each choice offered
    QQueue<std::optional<QString>> secretAnswers;
    QStringList secretLabels; // the label of each secret asked for

    // All texts asked so far, one per prompt, "title | text".
    QStringList texts() const;
    bool askedContaining(const QString& fragment) const;
};
