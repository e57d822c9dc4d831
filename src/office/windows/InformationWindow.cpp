/*
 * Stacks three centred labels (title, version and a notice about the system date) between two
 * stretches, which keep them in the vertical middle. The window only shows text: it has no
 * controls and does not check the clock itself.
 */
#include "office/windows/InformationWindow.h"

#include <QLabel>
#include <QVBoxLayout>

InformationWindow::InformationWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("of_frmAbout"));
    setAccessibleName(QStringLiteral("Information"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Tarvel Leergut"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    // font() gives read-only access, so a copy is changed and set back. A 9 point font becomes 18
    // points.
    QFont f = title->font();
    f.setPointSize(f.pointSize() * 2);
    f.setBold(true);
    title->setFont(f);
    auto* version = new QLabel(QStringLiteral("Version 4.5"), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto* note = new QLabel(
        QStringLiteral("Das Systemdatum liegt vor dem Datum der letzten Rechnung.\n"
                       "Bitte prüfen Sie Datum und Uhrzeit und starten Sie das Programm neu."),
        this);
    note->setObjectName(QStringLiteral("lblHinweis"));
    for (QLabel* l : {title, version, note}) {
        l->setAlignment(Qt::AlignCenter);
        l->setAccessibleName(l->text());
    }
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addSpacing(24);
    layout->addWidget(note);
    layout->addStretch();
}
