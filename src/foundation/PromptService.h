#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

// Every question and message to the user goes through this service. The program installs the
// window-based one; tests install a scripted one that answers and records what was asked.
class PromptService {
public:
    enum class Icon { None, Information, Warning, Error, Question };

    struct Prompt {
        QString title;
        QString text;
        Icon icon = Icon::None;
        QStringList buttons;   // captions, left to right; empty = one "OK"
        int defaultButton = 1; // 1-based
    };

    virtual ~PromptService() = default;
    // Shows the prompt and returns the 1-based number of the button pressed, 0 when the
    // window was closed otherwise.
    virtual int ask(const Prompt& prompt) = 0;
    // File dialogs: "" when cancelled.
    virtual QString openFileName(const QString& title, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(const QString& title, const QString& folder,
                                 const QString& filter) = 0;
    // The colour dialog, no colour preset: the chosen colour, or an invalid QColor when it was
    // cancelled.
    virtual QColor chooseColour(const QString& title) = 0;

    // What the print dialog shows and the user may change for a page printer.
    struct PageSetup {
        QString printerName; // "" = the system's default printer
        int copies = 1;
        bool landscape = false;
        bool duplex = false;
        bool colour = true;
        int paperSizeId = 0; // QPageSize::PageSizeId, 0 = A4
    };
    // The print dialog, preset with setup: true and the chosen setup on OK, false (setup
    // unchanged) when it was cancelled.
    virtual bool choosePrinter(const QString& title, PageSetup& setup) = 0;
    // A choice among items (for example data sources): the chosen item, "" when cancelled.
    virtual QString chooseItem(const QString& title, const QString& label, const QStringList& items,
                               const QString& current) = 0;
    // A secret typed hidden (a new sign-on code): the text, or nullopt when cancelled. A
    // service with no way to ask cancels.
    virtual std::optional<QString> askSecret(const QString& title, const QString& label) {
        Q_UNUSED(title);
        Q_UNUSED(label);
        return std::nullopt;
    }

    // Shorthands.
    void inform(const QString& title, const QString& text, Icon icon = Icon::Information) {
        ask(Prompt{title, text, icon, {QStringLiteral("OK")}, 1});
    }
    // OK/Cancel (or the given captions): true for the first button.
    bool confirm(const QString& title, const QString& text,
                 const QStringList& buttons = {QStringLiteral("OK"), QStringLiteral("Abbrechen")},
                 Icon icon = Icon::Question) {
        return ask(Prompt{title, text, icon, buttons, 1}) == 1;
    }
};

// Nobody to ask (a console task, a benchmark): every question gets the same button, every
// dialog is cancelled; the questions are counted.
class FixedAnswerPrompts : public PromptService {
public:
    explicit FixedAnswerPrompts(int answer) : m_answer(answer) {}
    int ask(const Prompt&) override { return ++m_asked, m_answer; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QColor chooseColour(const QString&) override { return {}; }
    bool choosePrinter(const QString&, PageSetup&) override { return false; }
    QString chooseItem(const QString&, const QString&, const QStringList&,
                       const QString&) override {
        return {};
    }
    int asked() const { return m_asked; }

private:
    int m_answer;
    int m_asked = 0;
};
