/*
 * Each dialog is first recorded or counted and then takes the next entry of the matching answer
 * queue, so a test fills the queues beforehand in the order of the calls and reads the records
 * afterwards. An empty queue counts as cancelled, except in ask().
 */
#include "ScriptedPrompt.h"

int ScriptedPrompt::ask(const Prompt& prompt) {
    asked.append(prompt);
    // Runs before the queue is looked at, so it can still enqueue the answer to this very prompt.
    if (onAsk)
        onAsk(prompt);
    if (!answers.isEmpty())
        return answers.dequeue();
    return prompt.defaultButton;
}

QString ScriptedPrompt::openFileName(const QString&, const QString&, const QString& filter) {
    fileFilters << filter;
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

// Shares its answers and filters with openFileName(), so one queue serves both in call order.
QString ScriptedPrompt::saveFileName(const QString&, const QString&, const QString& filter) {
    fileFilters << filter;
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QColor ScriptedPrompt::chooseColour(const QString&) {
    ++colourDialogs;
    return colourAnswers.isEmpty() ? QColor() : colourAnswers.dequeue();
}

bool ScriptedPrompt::choosePrinter(const QString&, PageSetup& setup) {
    // Copied before setup is overwritten below.
    printDialogs << setup;
    if (printerAnswers.isEmpty())
        return false;
    setup = printerAnswers.dequeue();
    return true;
}

QString ScriptedPrompt::chooseItem(const QString&, const QString&, const QStringList& items,
                                   const QString&) {
    itemChoices << items;
    return itemAnswers.isEmpty() ? QString() : itemAnswers.dequeue();
}

std::optional<QString> ScriptedPrompt::askSecret(const QString&, const QString& label) {
    secretLabels << label;
    // A queued nullopt cancels too, which allows a cancel between two answers.
    return secretAnswers.isEmpty() ? std::nullopt : secretAnswers.dequeue();
}

QStringList ScriptedPrompt::texts() const {
    QStringList out;
    for (const Prompt& p : asked)
        out << p.title + QStringLiteral(" | ") + p.text;
    return out;
}

bool ScriptedPrompt::askedContaining(const QString& fragment) const {
    for (const Prompt& p : asked)
        if (p.text.contains(fragment) || p.title.contains(fragment))
            return true;
    return false;
}
