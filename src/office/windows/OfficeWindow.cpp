/*
 * Runs the office's main frame: menus, status bar, warning strip and an MDI area in which one
 * child at a time fills the view. Each kind of child is registered as a factory under an
 * OfficeShell code; openRegistered() builds the window and OpenChild() puts it in place of the
 * current one. m_children holds the loaded sub-windows and m_currentCode names the one in front.
 * m_opening, the shell's answer at start, governs the menus, the warning and the request for a new
 * code. Every way out passes through closeEvent().
 */
#include "office/windows/OfficeWindow.h"

#include "foundation/ConnectionMonitor.h"
#include "foundation/Database.h"
#include "foundation/PromptService.h"
#include "foundation/ScreenKeyboard.h"
#include "foundation/Session.h"
#include "office/StaffAdministration.h"
#include "office/windows/CashJournalWindow.h"
#include "office/windows/CharacterCodesWindow.h"
#include "office/windows/DepositKindsWindow.h"
#include "office/windows/EmptiesReturnWindow.h"
#include "office/windows/FunctionSettingsWindow.h"
#include "office/windows/InformationWindow.h"
#include "office/windows/OfficeFormKit.h"
#include "office/windows/PersonnelWindow.h"
#include "office/windows/ProgramSettingsWindow.h"
#include "office/windows/SupplierImportWindow.h"
#include "office/windows/SuppliersWindow.h"
#include "office/windows/TakingsOverviewWindow.h"
#include "ui/windows/TouchStyle.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

OfficeWindow::OfficeWindow(Session& session, bool locked, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_shell(session) {
    setObjectName(QStringLiteral("of_mdiMain"));
    setWindowTitle(QStringLiteral(" Tarvel Leergut ::: OFFICE"));
    setAccessibleName(windowTitle().trimmed());
    setMinimumSize(kMinWidth, kMinHeight);
    // No minimise box, not top-most.
    setWindowFlags((windowFlags() & ~Qt::WindowMinimizeButtonHint & ~Qt::WindowStaysOnTopHint) |
                   Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);

    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("mdiArea"));
    m_area->setAccessibleName(QStringLiteral("Office"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setFrameShape(QFrame::NoFrame);
    // The viewport also changes size when the warning strip appears or disappears, without a
    // resize of the main window. The filter lets the child follow in that case too.
    m_area->viewport()->installEventFilter(this);

    setCentralWidget(m_area);

    // Above the children, outside the frame they fill: the warning about first-start codes
    // (hidden while there are none). It cannot be moved or switched off.
    auto* warnBar = new QToolBar(this);
    warnBar->setObjectName(QStringLiteral("tbErstcode"));
    warnBar->setMovable(false);
    warnBar->setFloatable(false);
    // Without this the strip would be offered for hiding in the main window's context menu.
    warnBar->toggleViewAction()->setVisible(false);
    auto* frame = new QFrame(warnBar);
    frame->setObjectName(QStringLiteral("frmErstcode"));
    frame->setStyleSheet(
        QStringLiteral("#frmErstcode { background: #fff3cd; border-bottom: 2px solid #b00020; }"
                       " #frmErstcode QLabel { color: #1b2a41; font-weight: bold; }"));
    // One line high, so every window keeps its room; the whole sentence is the tooltip.
    auto* warnRow = new QHBoxLayout(frame);
    warnRow->setContentsMargins(8, 2, 8, 2);
    m_firstStartText = new QLabel(frame);
    m_firstStartText->setObjectName(QStringLiteral("lblErstcode"));
    m_firstStartText->setWordWrap(false);
    QPushButton* toStaff =
        OfficeFormKit::button(QStringLiteral("Personalverwaltung"), "cmdErstcode", frame);
    m_firstStartButton = toStaff;
    connect(toStaff, &QPushButton::clicked, this,
            [this] { openRegistered(OfficeShell::Personnel); });
    warnRow->addWidget(m_firstStartText, 1);
    warnRow->addWidget(toStaff);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    warnBar->addWidget(frame);
    addToolBar(Qt::TopToolBarArea, warnBar);
    m_firstStart = warnBar;
    m_firstStart->hide();

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    m_status1 = new QLabel(bar);
    m_status2 = new QLabel(bar);
    m_status1->setObjectName(QStringLiteral("StatusBar1Panel1"));
    m_status2->setObjectName(QStringLiteral("StatusBar1Panel2"));
    bar->addWidget(m_status1);
    bar->addWidget(m_status2, 1);

    QMenuBar* menu = menuBar();
    TouchStyle::apply(menu); // the menus are its children and get the look too
    m_kasse = menu->addAction(QStringLiteral("  &Kasse"));
    m_kasse->setObjectName(QStringLiteral("mdiKasse"));
    connect(m_kasse, &QAction::triggered, this, &OfficeWindow::switchToRegister);
    addSeparatorEntry("a6");
    m_reports = menu->addMenu(QStringLiteral("&Berichte"));
    m_reports->setObjectName(QStringLiteral("mnuBerichte"));
    m_reports->menuAction()->setObjectName(QStringLiteral("mnuBerichte"));
    addEntry(m_reports, "mnuStart", QStringLiteral("&Kassensturz"), OfficeShell::TakingsOverview);
    addEntry(m_reports, "mnuKJ", QStringLiteral("&Kassenjournal"), OfficeShell::CashJournal);
    addEntry(m_reports, "mnuLeergut", QStringLiteral("&Leergutabgabe"),
             OfficeShell::EmptiesReturns);
    addSeparatorEntry("a1");
    m_settings = menu->addMenu(QStringLiteral("&Einstellungen"));
    m_settings->setObjectName(QStringLiteral("mnuSettings"));
    m_settings->menuAction()->setObjectName(QStringLiteral("mnuSettings"));
    addEntry(m_settings, "mnuProgramm", QStringLiteral("&Programm - Einstellungen"),
             OfficeShell::ProgramSettings);
    addEntry(m_settings, "mnuFunktion", QStringLiteral("&Funktionseinstellungen"),
             OfficeShell::FunctionSettings);
    addEntry(m_settings, "mnuPersonal", QStringLiteral("&Personalverwaltung"),
             OfficeShell::Personnel);
    addEntry(m_settings, "mnuHardware", QStringLiteral("&Geräte Manager"), OfficeShell::Hardware);
    addEntry(m_settings, "mnuSettSondernzeichen", QStringLiteral("&Sondernzeichen"),
             OfficeShell::SpecialCharacters);
    addEntry(m_settings, "mnuPfand", QStringLiteral("&Pfand und Leergut"), OfficeShell::Deposits);
    addEntry(m_settings, "mnuLieferanten", QStringLiteral("&Lieferanten"), OfficeShell::Suppliers);
    addSeparatorEntry("a4");
    // The on-screen keyboard, for touch screens without a keyboard.
    m_keyboard = menu->addAction(QStringLiteral("&Tastatur"));
    m_keyboard->setObjectName(QStringLiteral("vKey"));
    m_keyboard->setEnabled(m_session.keyboard != nullptr);
    connect(m_keyboard, &QAction::triggered, this, [this] {
        if (m_session.keyboard)
            m_session.keyboard->open();
    });

    // Registration must come after the menus are built, because registerChild() calls
    // applyMenuState(), which uses the Kasse action and both menus.
    registerChild(OfficeShell::TakingsOverview, [this] {
        // This window is given no status callback, so its factory sets the two panels.
        setStatusTexts(QStringLiteral("Berichte"), QStringLiteral(" Kassensturz"));
        auto* w = new TakingsOverviewWindow(m_session, this);
        // New database settings take effect only at the next start.
        connect(w, &TakingsOverviewWindow::restartRequired, this,
                &OfficeWindow::endProgramRequested);
        return w;
    });
    // The factories keep copies of this callback, since they run long after the constructor's
    // local variables are gone.
    const auto status = [this](const QString& first, const QString& second) {
        setStatusTexts(first, second);
    };
    registerChild(OfficeShell::ProgramSettings,
                  [this, status] { return new ProgramSettingsWindow(m_session, status, this); });
    registerChild(OfficeShell::FunctionSettings,
                  [this, status] { return new FunctionSettingsWindow(m_session, status, this); });
    registerChild(OfficeShell::Deposits,
                  [this, status] { return new DepositKindsWindow(m_session, status, this); });
    registerChild(OfficeShell::SpecialCharacters,
                  [this, status] { return new CharacterCodesWindow(m_session, status, this); });
    registerChild(OfficeShell::Personnel, [this, status] {
        auto* w = new PersonnelWindow(m_session, status, this);
        // A changed code can shorten the list of names in the warning, so the strip is rebuilt
        // after each change of staff.
        connect(w, &PersonnelWindow::staffChanged, this, &OfficeWindow::refreshFirstStartWarning);
        return w;
    });
    registerChild(OfficeShell::EmptiesReturns,
                  [this, status] { return new EmptiesReturnWindow(m_session, status, this); });
    registerChild(OfficeShell::Suppliers, [this, status] {
        return new SuppliersWindow(m_session, status, [this](const QString& path) {
            // Must be set before openRegistered(), because the import factory reads the path
            // during that call.
            m_importPath = path;
            openRegistered(OfficeShell::SupplierImport);
        });
    });
    // Opened from the suppliers window with the file it chose; closes itself without one.
    registerChild(OfficeShell::SupplierImport, [this, status] {
        return new SupplierImportWindow(m_session, m_importPath, status, [this] {
            // Opening the suppliers window closes the import window, which is still running this
            // callback. The queued call lets it return first.
            QMetaObject::invokeMethod(
                this, [this] { openRegistered(OfficeShell::Suppliers); }, Qt::QueuedConnection);
        });
    });
    registerChild(OfficeShell::CashJournal,
                  [this, status] { return new CashJournalWindow(m_session, status, this); });

    resize(kMinWidth, kMinHeight);
    // Opened only after all children are registered. The calls of applyMenuState() up to here
    // worked with the initial values of m_opening, so each path below applies the menu state
    // again.
    m_opening = m_shell.open(locked);
    if (m_opening.endProgram) {
        m_shell.setSwitching(true); // nothing to sign off: the program ends
        applyMenuState();
        // Once whoever opened the office has shown it, close it: the close asks for the end
        // of the program, so that no empty office is left waiting for a click.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    if (m_opening.locked) {
        lock();
        return;
    }
    applyMenuState();
    openRegistered(OfficeShell::TakingsOverview);
    refreshFirstStartWarning();
    // Queued, so the prompt comes up from the event loop and not while the window is still under
    // construction.
    QMetaObject::invokeMethod(this, &OfficeWindow::askForNewCode, Qt::QueuedConnection);
}

OfficeWindow::~OfficeWindow() {
    // The children go with the frame after this object's members: stop their bookkeeping.
    for (QMdiSubWindow* sub : std::as_const(m_children))
        disconnect(sub, &QObject::destroyed, this, nullptr);
    m_children.clear();
}

void OfficeWindow::placeMaximizedOver(const QWidget* from) {
    // Without a window to follow, the office stays on its own screen. A given window should be
    // top-level, because the position taken from it below is used as a screen position.
    QScreen* target = from && from->screen() ? from->screen() : screen();
    if (target)
        setScreen(target);
    QRect normal(QPoint(), size());
    if (from)
        normal.moveCenter(from->geometry().center());
    else if (target)
        normal.moveCenter(target->availableGeometry().center());
    if (target) {
        // Keep the restored window on that screen.
        const QRect avail = target->availableGeometry();
        // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919, a
        // window 1024 wide can start at 896 at most. If the window is wider than the screen, qMax
        // keeps the upper bound from falling below the lower one, and the left edge stays visible.
        normal.moveLeft(qBound(avail.left(), normal.left(),
                               qMax(avail.left(), avail.right() - normal.width() + 1)));
        normal.moveTop(qBound(avail.top(), normal.top(),
                              qMax(avail.top(), avail.bottom() - normal.height() + 1)));
    }
    // Moved before it is maximised, so that this is the place the window returns to when restored.
    move(normal.topLeft());
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Adds an entry that opens the child with this code. It starts disabled and becomes usable in
// applyMenuState() once a factory for the code is registered; without a factory it stays disabled.
QAction* OfficeWindow::addEntry(QMenu* menu, const char* name, const QString& caption, int code) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setEnabled(false);
    m_entries.insert(code, a);
    connect(a, &QAction::triggered, this, [this, code] { openRegistered(code); });
    return a;
}

QAction* OfficeWindow::addSeparatorEntry(const char* name) {
    QAction* a = menuBar()->addAction(QStringLiteral("|"));
    a->setObjectName(QLatin1String(name));
    a->setEnabled(false);
    return a;
}

// The factory is only stored here and runs anew for each window to be built. The menu state is
// refreshed so that the matching entry becomes usable.
void OfficeWindow::registerChild(int code, const Factory& factory) {
    m_factories.insert(code, factory);
    applyMenuState();
}

// Derives the whole menu state from m_opening and the registered factories, so it can be called
// again at any time after the menus exist. Entries do not look at the lock themselves: while the
// office is locked, their disabled menus keep them out of reach.
void OfficeWindow::applyMenuState() {
    const bool open = !m_opening.locked && !m_opening.endProgram;
    m_kasse->setEnabled(open);
    m_reports->menuAction()->setEnabled(open && m_opening.reportsMenu);
    m_settings->menuAction()->setEnabled(open && m_opening.settingsMenu);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        bool on = m_factories.contains(it.key());
        // These two need the deposit permission in addition to a factory.
        if (it.key() == OfficeShell::Deposits || it.key() == OfficeShell::EmptiesReturns)
            on = on && m_opening.depositEntries;
        it.value()->setEnabled(on);
    }
}

// Returns false only when no factory is registered for the code. True does not prove that a window
// opened: it is also the answer when the database could not be reached.
bool OfficeWindow::openRegistered(int code) {
    const auto f = m_factories.find(code);
    if (f == m_factories.end())
        return false;
    // Windows read their data as they open: a database that went away is reached again first,
    // or named in one message and the window stays closed.
    if (m_session.connection && !m_session.connection->run([] {}))
        return true;
    // A suppliers window still loaded behind another child comes back to the front.
    if (code == OfficeShell::Suppliers && m_children.contains(code)) {
        // Comes before m_currentCode is changed, since that still has to name the child to close.
        // If the suppliers window is itself in front, this hides it and the show() below brings it
        // back.
        CloseCurrentChild();
        QMdiSubWindow* sub = m_children.value(code);
        sub->show();
        sub->raise();
        m_area->setActiveSubWindow(sub);
        m_currentCode = code;
        fitChild();
        return true;
    }
    // The factory runs before OpenChild() closes anything, so the new window is fully constructed
    // while the old child is still loaded.
    OpenChild((*f)(), code);
    return true;
}

// Clears the view for the next child. m_currentCode is left as it is, so the caller must set it
// for the window that follows.
void OfficeWindow::CloseCurrentChild() {
    if (m_currentCode == OfficeShell::Suppliers || !OfficeShell::isKnownChild(m_currentCode)) {
        // The suppliers window stays loaded for the import window's way back, but out of
        // sight: one window at a time. Shown again, it reloads its list.
        if (QMdiSubWindow* suppliers = m_children.value(OfficeShell::Suppliers))
            suppliers->hide();
        // Handles pending events, such as the repaint after hiding, before the caller shows the
        // next window.
        QApplication::processEvents();
        return;
    }
    // Taken out of the map first, so that the destroyed handler of this sub-window finds nothing
    // of its own to remove.
    QMdiSubWindow* sub = m_children.take(m_currentCode);
    if (sub) {
        m_area->removeSubWindow(sub);
        // Deletion waits for the event loop, so sub is still valid below and the inner widget can
        // receive its own close event.
        sub->deleteLater();
        if (QWidget* w = sub->widget())
            w->close();
    }
}

// Wraps the window in a frameless sub-window, which becomes its parent, and makes it the current
// child. The previous child is closed first, except that the suppliers window is only hidden.
void OfficeWindow::OpenChild(QWidget* window, int code) {
    CloseCurrentChild();
    QMdiSubWindow* sub = m_area->addSubWindow(window, Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    m_children.insert(code, sub);
    // The sub pointer is only compared, never used. When the cash journal is opened again over
    // itself, the new window is already stored under the same code before the old one is deleted;
    // the comparison keeps the late signal from removing the new entry.
    connect(sub, &QObject::destroyed, this, [this, code, sub] {
        if (m_children.value(code) == sub)
            m_children.remove(code);
    });
    // Set before fitChild(), which finds the sub-window through this code.
    m_currentCode = code;
    sub->show();
    sub->raise();
    m_area->setActiveSubWindow(sub);
    fitChild();
}

// Returns null when the current code has no loaded window, for instance after that window was
// closed and deleted.
QWidget* OfficeWindow::currentChild() const {
    QMdiSubWindow* sub = m_children.value(m_currentCode);
    return sub ? sub->widget() : nullptr;
}

// Lists the codes of all loaded children in ascending order, including a suppliers window that is
// hidden.
QList<int> OfficeWindow::loadedChildren() const {
    QList<int> codes = m_children.keys();
    std::sort(codes.begin(), codes.end());
    return codes;
}

void OfficeWindow::setStatusTexts(const QString& first, const QString& second) {
    m_status1->setText(first);
    m_status2->setText(second);
}

// Stretches the current child over the whole viewport. Sub-windows do not follow the area by
// themselves, so this runs after each opening and each resize; without a current child it does
// nothing.
void OfficeWindow::fitChild() {
    if (QMdiSubWindow* sub = m_children.value(m_currentCode))
        sub->setGeometry(0, 0, m_area->viewport()->width(), m_area->viewport()->height());
}

bool OfficeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area->viewport() && event->type() == QEvent::Resize)
        fitChild();
    // The event is passed on, so the area still handles its own resize.
    return QMainWindow::eventFilter(watched, event);
}

void OfficeWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // A minimised window is left alone, since its size says nothing about the restored one. The
    // resize() leads to another event, which finds the minimum met and ends the chain.
    if (!isMinimized() && (width() < kMinWidth || height() < kMinHeight))
        resize(qMax(width(), kMinWidth), qMax(height(), kMinHeight));
    fitChild();
}

// Puts the information window in place of all work. With m_opening.locked set, applyMenuState()
// disables Kasse and both menus, while the on-screen keyboard entry keeps its state.
void OfficeWindow::lock() {
    applyMenuState();
    CloseCurrentChild();
    setStatusTexts(QStringLiteral("Information"), QStringLiteral(" Datum und Uhrzeit prüfen"));
    OpenChild(new InformationWindow(this), OfficeShell::Information);
}

void OfficeWindow::switchToRegister() {
    // Must be set before close(), because closeEvent() reads it to decide whether to emit
    // officeClosed. The register is requested only after the shell and the children have been
    // closed.
    m_shell.setSwitching(true);
    close();
    emit registerRequested();
}

void OfficeWindow::closeEvent(QCloseEvent* event) {
    // A repeated close is accepted without closing the shell again or emitting a second signal.
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    // Read before the shell closes, so the signal chosen below depends on how the close was
    // requested.
    const bool switching = m_shell.switching();
    m_shell.close();
    // This reaches the hidden suppliers window too. The answers are ignored, so a child cannot
    // keep the office open.
    for (QMdiSubWindow* sub : m_area->subWindowList())
        sub->close();
    event->accept();
    // The end of the program takes precedence. When switching to the register nothing is emitted
    // here, because switchToRegister() emits its own signal after close() returns.
    if (m_opening.endProgram)
        emit endProgramRequested();
    else if (!switching)
        emit officeClosed();
}

// Rebuilds the strip from the current staff data, at start, after staff changes and after the
// request for a new code. It stays hidden while the office is locked or ending, or while the main
// database is not open.
void OfficeWindow::refreshFirstStartWarning() {
    if (m_opening.locked || m_opening.endProgram || !m_session.database ||
        !m_session.database->isMainOpen()) {
        m_firstStart->hide();
        return;
    }
    const StaffAdministration staff(m_session);
    const QList<qint64> ids = staff.operatorsWithFirstStartCode();
    if (ids.isEmpty()) {
        m_firstStart->hide();
        return;
    }
    QStringList names;
    for (qint64 id : ids) {
        const std::optional<Operator> op = staff.find(id);
        // Gives "Anna (Nr. 3)" for a named operator and "Nr. 3" when the record is not found or
        // has no name.
        names << (op && !op->userName.isEmpty()
                      ? QStringLiteral("%1 (Nr. %2)").arg(op->userName).arg(id)
                      : QStringLiteral("Nr. %1").arg(id));
    }
    // The staff window can be reached only with the right to the settings.
    const bool canChange = m_opening.settingsMenu;
    m_firstStartText->setText(QStringLiteral("Code der Erstinstallation noch gültig: %1")
                                  .arg(names.join(QStringLiteral(", "))));
    m_firstStartText->setToolTip(
        QStringLiteral("Diese Bediener melden sich noch mit dem allgemein bekannten Code der "
                       "Erstinstallation an: %1. ")
            .arg(names.join(QStringLiteral(", "))) +
        (canChange ? QStringLiteral("Bitte vergeben Sie neue Codes in der Personalverwaltung.")
                   : QStringLiteral("Bitte lassen Sie vom Administrator neue Codes vergeben.")));
    // Screen readers get the whole sentence too, since the visible line is only its short form.
    m_firstStartText->setAccessibleDescription(m_firstStartText->toolTip());
    m_firstStartButton->setVisible(canChange);
    m_firstStart->show();
}

// Asks the signed-in operator to replace a first-start code. The call is queued at start, so the
// state is checked again here: the office may already be closing.
void OfficeWindow::askForNewCode() {
    if (m_opening.locked || m_opening.endProgram || m_closing || !m_session.prompts ||
        !m_session.database || !m_session.database->isMainOpen())
        return;
    StaffAdministration staff(m_session);
    bool numeric = false;
    // The session keeps the operator's number as text. If it is not a number, no operator can be
    // matched and nothing is asked.
    const qint64 id = m_session.operatorId.toLongLong(&numeric);
    if (!numeric || !staff.operatorsWithFirstStartCode().contains(id))
        return;
    const QString title = QStringLiteral("Neuen Code wählen");
    // Asks for both entries again until changeOwnCode() accepts them. Cancelling either prompt
    // ends the loop without a change, so the operator can go on working with the old code.
    for (;;) {
        const std::optional<QString> code = m_session.prompts->askSecret(
            title, QStringLiteral("Sie haben sich mit dem allgemein bekannten Code der "
                                  "Erstinstallation angemeldet.\nBitte wählen Sie Ihren neuen "
                                  "Code:"));
        if (!code)
            break;
        const std::optional<QString> repeat =
            m_session.prompts->askSecret(title, QStringLiteral("Neuen Code wiederholen:"));
        if (!repeat)
            break;
        if (staff.changeOwnCode(*code, *repeat))
            break;
    }
    // Runs after success and after cancelling: a changed code takes the operator off the strip,
    // otherwise the warning stays.
    refreshFirstStartWarning();
}
