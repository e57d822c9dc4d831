/*
 * Runs the till's touch screen: it builds the controls once, fills them from the settings and the
 * operator's rights, and turns taps, typed characters and scans into calls on one
 * ReceiptInProgress. Actions that change the receipt go through runBusy, which lets one run at a
 * time and has the connection monitor check the database first. The outcome comes back through
 * updateFromReceipt, and focusCode then returns the keyboard to the code field outside the visible
 * area. applyLayout places the controls and has to run before updateFromReceipt, which fits the
 * total to the width it was given. m_leaving tells closeEvent that leaving is already settled;
 * without it, closing asks the operator and runs the exit steps.
 */
#include "register/windows/RegisterWindow.h"

#include "foundation/ConnectionMonitor.h"
#include "foundation/Database.h"
#include "foundation/FileUtil.h"
#include "foundation/Money.h"
#include "foundation/ProcessMemory.h"
#include "foundation/ProgramVersion.h"
#include "foundation/PromptService.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "receipts/OperatorStore.h"
#include "receipts/RegisterFigures.h"
#include "register/DepositKinds.h"
#include "register/LineListModel.h"
#include "register/ReceiptCompletion.h"
#include "register/ReceiptInProgress.h"
#include "register/RegisterExit.h"
#include "register/windows/ReceiptHistoryWindow.h"
#include "register/windows/XReportPanel.h"
#include "ui/TextFit.h"
#include "ui/WindowsColour.h"
#include "ui/windows/OutageStrip.h"
#include "ui/windows/TouchButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QWindow>

namespace {
const QString kGlobal = QStringLiteral("GLOBAL");
const QString kProgramm = QStringLiteral("PROGRAMM");
// Operator rights (TBL_PERSONAL.UserSetting<n>) the register asks for.
constexpr int kRightOfficeButton = 7;
// With this right at 1 the plus and minus buttons are shown, otherwise they are hidden.
constexpr int kRightQuantityKeys = 9;

// The palette alone is not enough: a child widget without autoFillBackground lets its parent's
// colour show through.
void fillBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setButtonColour(QPushButton* b, const QColor& c) {
    QPalette p = b->palette();
    p.setColor(QPalette::Button, c);
    // Black text only while the button can be used: a disabled key (while a receipt is
    // completed) keeps the style's grey text, so it looks disabled.
    p.setColor(QPalette::Active, QPalette::ButtonText, Qt::black);
    // The inactive group needs black as well: the buttons stay usable while another window, such
    // as the receipt history, is the active one.
    p.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::black);
    b->setPalette(p);
}

// Starts from the application's font, so that family and style stay the same and only size and
// weight change.
QFont sizedFont(double points, bool bold) {
    QFont f = QApplication::font();
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The font of the given size, made smaller only as far as needed for every line of text to fit
// into width pixels.
QFont fittingFont(double points, bool bold, const QString& text, int width) {
    return TextFit::fittingFont(sizedFont(points, bold), text, width, 7);
}

// Digit keys in reading order and what they type.
const char* const kKeys[12] = {"7", "8", "9", "0", "4", "5", "6", "00", "1", "2", "3", "X"};
} // namespace

// The order matters: buildControls takes the list model and the keypad entry from m_receipt, and
// openRegister fills controls that must exist by then.
RegisterWindow::RegisterWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_session(session) {
    setObjectName(QStringLiteral("mainForm"));
    // The register covers its whole screen: no frame to move it by, no button to minimise it.
    setWindowState(Qt::WindowFullScreen);
    setWindowTitle(QStringLiteral(" Tarvel Leergut ::: Kasse"));
    setAccessibleName(QStringLiteral("Kasse"));
    m_receipt = new ReceiptInProgress(session, this);
    buildControls();
    openRegister();
}

RegisterWindow::~RegisterWindow() = default;

QPushButton* RegisterWindow::makeButton(const QString& objectName, const QString& caption,
                                        const QString& accessibleName, QWidget* parent) {
    // Touch buttons never take the focus away from the code field.
    return makeTouchButton(caption, objectName, accessibleName, parent);
}

// Creates the controls without places or colours; openRegister supplies both through applyLayout
// and applyColours. They are direct children of the window, which disableControls relies on to
// find them.
void RegisterWindow::buildControls() {
    m_mainArea = new QFrame(this);
    m_mainArea->setObjectName(QStringLiteral("pbMain"));
    m_buttonArea = new QFrame(this);
    m_buttonArea->setObjectName(QStringLiteral("pbButtons"));
    m_keypadArea = new QFrame(this);
    m_keypadArea->setObjectName(QStringLiteral("pbKeypad"));

    m_operatorLabel = new QLabel(this);
    m_operatorLabel->setObjectName(QStringLiteral("lblBediener"));
    m_entryDisplay = new QLineEdit(this);
    m_entryDisplay->setObjectName(QStringLiteral("txtEingabe"));
    m_entryDisplay->setAccessibleName(QStringLiteral("Eingabe"));
    // Display only: keyboard input arrives in m_code, passes through the KeypadEntry and is shown
    // here from there.
    m_entryDisplay->setReadOnly(true);
    m_entryDisplay->setFocusPolicy(Qt::NoFocus);
    m_entryDisplay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_total = new QLabel(QStringLiteral("0,00"), this);
    m_total->setObjectName(QStringLiteral("lblSumme"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_office = makeButton(QStringLiteral("cmdOffice"), QStringLiteral("OFFICE"),
                          QStringLiteral("Office"), this);
    m_operator = makeButton(QStringLiteral("cmdBediener"), QStringLiteral("Bediener\nwechseln"),
                            QStringLiteral("Bediener wechseln"), this);
    m_close = makeButton(QStringLiteral("cmdBeenden"), QStringLiteral("Beenden"),
                         QStringLiteral("Programm beenden"), this);
    connect(m_office, &QPushButton::clicked, this, [this] {
        // Set before close(), so that closeEvent lets the window go without asking whether to end
        // the program. The same holds for the operator change below.
        m_leaving = true;
        emit officeRequested();
        close();
    });
    connect(m_operator, &QPushButton::clicked, this, [this] {
        m_leaving = true;
        emit operatorChangeRequested();
        close();
    });
    // m_leaving is not set here: performProgramClose sets it, and only after the operator has
    // confirmed.
    connect(m_close, &QPushButton::clicked, this, [this] { requestProgramClose(); });

    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("LvWare"));
    m_list->setAccessibleName(QStringLiteral("Positionen"));
    m_list->setModel(m_receipt->model());
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->setShowGrid(false);
    m_list->setAlternatingRowColors(true);
    m_list->setWordWrap(false);
    m_list->setCornerButtonEnabled(false);
    for (QAbstractButton* b : m_list->findChildren<QAbstractButton*>())
        b->setAccessibleName(QStringLiteral("Positionen"));
    // The receipt holds the selection, not the view: the row is handed over first, then
    // updateFromReceipt selects in the list what the receipt reports.
    connect(m_list, &QTableView::clicked, this, [this](const QModelIndex& index) {
        m_receipt->selectRow(index.row());
        updateFromReceipt();
        focusCode();
    });

    auto* keypad = &m_receipt->entry();
    for (int i = 0; i < 12; ++i) {
        const QString key = QLatin1String(kKeys[i]);
        QString caption = key;
        QString accessible = key;
        // The key keeps the identity "00" even when its caption is a comma; the click handler
        // compares the key, so a change of caption does not change the branch taken.
        if (key == QLatin1String("00")) {
            caption = keypad->doubleZeroCaption();
            accessible = caption == QLatin1String(",") ? QStringLiteral("Komma") : caption;
        } else if (key == QLatin1String("X")) {
            accessible = QStringLiteral("X (mal)");
        }
        QPushButton* b = makeButton(QStringLiteral("cmdKey") + key, caption, accessible, this);
        // The key is captured by value because the loop variable is gone when the click comes.
        // These keys change the typed entry and not the booked lines, so they check m_busy
        // themselves and do without runBusy and its database check.
        connect(b, &QPushButton::clicked, this, [this, key] {
            if (m_busy)
                return;
            KeypadEntry& e = m_receipt->entry();
            if (key == QLatin1String("00"))
                e.pressDoubleZero();
            else if (key == QLatin1String("X"))
                e.pressX();
            else
                e.pressDigit(key.toInt());
            // Shows what the entry holds after the key, which need not be the character that was
            // pressed.
            m_entryDisplay->setText(e.text());
            focusCode();
        });
        m_digitKeys << b;
    }

    struct ActionDef {
        const char* name;
        const char* caption;
        const char* accessible;
    };
    // The order must be that of RegisterLayout::Action, since m_actions is indexed with that enum:
    // Plus is 0 and Print is 6. A new action needs its entry at the same position in both, and a
    // rectangle in RegisterLayout::compute.
    const ActionDef defs[RegisterLayout::ActionCount] = {
        {"cmdPlus", "+", "Menge erhöhen"},
        {"cmdMinus", "\u2212", "Menge verringern"},
        {"cmdArtLoeschen", "Art. löschen", "Art. löschen"},
        {"cmdAbbrechen", "abbrechen", "abbrechen"},
        {"cmdBonHistorie", "Bon-Historie", "Bon-Historie"},
        {"cmdXAbschlag", "X-Abschlag", "X-Abschlag"},
        {"cmdBonDrucken", " Bon drucken", "Bon drucken"}};
    for (const ActionDef& d : defs)
        m_actions << makeButton(QLatin1String(d.name), QString::fromUtf8(d.caption),
                                QString::fromUtf8(d.accessible), this);
    connect(m_actions[RegisterLayout::Plus], &QPushButton::clicked, this,
            [this] { runBusy([this] { m_receipt->raiseQuantity(); }); });
    connect(m_actions[RegisterLayout::Minus], &QPushButton::clicked, this,
            [this] { runBusy([this] { m_receipt->lowerQuantity(); }); });
    connect(m_actions[RegisterLayout::Delete], &QPushButton::clicked, this,
            [this] { runBusy([this] { m_receipt->deleteSelectedLine(); }); });
    connect(m_actions[RegisterLayout::Cancel], &QPushButton::clicked, this,
            [this] { runBusy([this] { m_receipt->cancelReceipt(); }); });
    // History and X report are not changes to the receipt, so they ask databaseReady instead of
    // running under runBusy. The signal is emitted whether or not the window could be opened.
    connect(m_actions[RegisterLayout::History], &QPushButton::clicked, this, [this] {
        if (databaseReady())
            openHistory();
        emit historyRequested();
    });
    connect(m_actions[RegisterLayout::XReport], &QPushButton::clicked, this, [this] {
        if (databaseReady())
            showXReport();
        emit xReportRequested();
    });
    connect(m_actions[RegisterLayout::Print], &QPushButton::clicked, this,
            &RegisterWindow::completeReceipt);

    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    m_version->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("txtCode"));
    m_code->setAccessibleName(QStringLiteral("Code-Eingabe"));
    // textEdited, not textChanged: it reports the user's input but not clear() or setText(), so
    // onCodeEdited can empty the field without calling itself again.
    connect(m_code, &QLineEdit::textEdited, this, &RegisterWindow::onCodeEdited);
    connect(m_code, &QLineEdit::returnPressed, this, &RegisterWindow::onCodeEntered);

    m_outage = new OutageStrip(m_session.connection, this);
    if (m_session.connection)
        connect(m_session.connection, &ConnectionMonitor::availabilityChanged, this,
                &RegisterWindow::onAvailabilityChanged);

    // The window is brought up to date before linesChanged goes out, so listeners hear of the
    // change when the register already shows it.
    connect(m_receipt, &ReceiptInProgress::refreshed, this, [this] {
        updateFromReceipt();
        emit linesChanged();
    });
    connect(m_receipt, &ReceiptInProgress::lineAdded, this, &RegisterWindow::depositLineShown);
}

// Prepares the register for the signed-in operator. Later steps build on earlier ones: the
// connection comes before the queries, the settings before the deposit buttons, and the buttons
// before the layout.
void RegisterWindow::openRegister() {
    Session& s = m_session;
    SettingsStore& settings = *s.settings;
    coverScreen();
    // Reopened before main() is asked for its handle, so that db and the queries below use the new
    // connection.
    if (s.reconnect == 1)
        s.database->reopenMain(s.trainingMode);
    const QSqlDatabase db = s.database->main();
    // Kept in the session, where code outside this window can read it too.
    s.zNumber = RegisterFigures::currentZNumber(db);
    m_code->clear();

    if (s.trainingMode)
        s.prompts->ask({QStringLiteral("Training..."),
                        QStringLiteral("Trainingsmodus!\nHier können Sie Ihne Kasse ausprobieren, "
                                       "Personal schulen und Testrechnungen erstellen."),
                        PromptService::Icon::Information,
                        {QStringLiteral("Ok")},
                        1});

    // Two lines, the operator id and a zero: for operator "5" the bytes are 5, CR, LF, 0, with no
    // line end after the zero.
    FileUtil::writeFileAtomically(s.home.resolve(QStringLiteral("data/local.tmp")),
                                  s.operatorId.toUtf8() + QByteArrayLiteral("\r\n0"));

    const OperatorStore operators(db);
    const QString userName = operators.userName(s.operatorId);
    // Training slips are no vouchers: the register says all the time that it is training.
    m_operatorLabel->setText((s.trainingMode ? QStringLiteral("TRAINING · ") : QString()) +
                             QStringLiteral("Bediener: ") + userName);
    m_operatorLabel->setStyleSheet(s.trainingMode ? QStringLiteral("color: #b00020;") : QString());
    m_operatorLabel->setAccessibleName(m_operatorLabel->text());

    // Must be exactly 1: any other value hides both keys.
    const bool quantityKeys = operators.right(s.operatorId, kRightQuantityKeys) == 1;
    m_actions[RegisterLayout::Plus]->setVisible(quantityKeys);
    m_actions[RegisterLayout::Minus]->setVisible(quantityKeys);

    m_receipt->open(); // also reads "KommaEingabe"
    const QString zeroCaption = m_receipt->entry().doubleZeroCaption();
    // Index 7 is "00" in the reading order 7 8 9 0 4 5 6 00. Its caption is set again here because
    // open() has just read the setting it depends on; buildControls ran before that.
    m_digitKeys[7]->setText(zeroCaption);
    m_digitKeys[7]->setAccessibleName(zeroCaption == QLatin1String(",") ? QStringLiteral("Komma")
                                                                        : zeroCaption);

    m_layoutInput.screenResolution =
        settings.readConfigInt(kProgramm, QStringLiteral("screenresolution"), 1);
    // Without these settings there are no deposit buttons: the fallback here is 0, not the 3 and 6
    // that RegisterLayout::Input starts with.
    m_layoutInput.columns = settings.readConfigInt(kProgramm, QStringLiteral("ArtTasteSpalten"), 0);
    m_layoutInput.rows = settings.readConfigInt(kProgramm, QStringLiteral("ArtTasteZeilen"), 0);
    m_layoutInput.menuFunktion =
        settings.readConfigInt(kProgramm, QStringLiteral("menuFunktion"), 0);
    m_buttonFontPt = settings.readConfigInt(kProgramm, QStringLiteral("KassenBtnFont"), 10);
    // A size out of range falls back to 10 and is not cut to the nearest limit: 72 gives 10, not
    // 40.
    if (m_buttonFontPt < 6 || m_buttonFontPt > 40)
        m_buttonFontPt = 10;
    m_version->setText(QStringLiteral("Version: ") + QLatin1String(ProgramVersion::kText));
    m_version->setAccessibleName(m_version->text());

    // The pole display and the customer window greet the customer.
    emit greetingShown(
        settings.readConfigValue(QStringLiteral("DRUCKER"), QStringLiteral("CDisplayTextBefore")),
        settings.readConfigValue(QStringLiteral("SECONDDISPLAY"),
                                 QStringLiteral("DisplayTextBefor")));

    // One of three is enough: the global status 1, the operator id "2" whatever its rights say, or
    // the operator's own right.
    const bool office =
        settings.readConfigInt(kGlobal, QStringLiteral("Operationstatus"), 0) == 1 ||
        s.operatorId == QLatin1String("2") ||
        operators.right(s.operatorId, kRightOfficeButton) == 1;
    m_office->setVisible(office);
    m_operator->setVisible(!s.singleOperator);

    applyColours();
    // Hides the whole set of columns first and then shows the wanted ones, so the result does not
    // depend on what was visible before. Whether the unit price is shown decides the set, which is
    // why this follows m_receipt->open().
    const auto columns = LineListModel::visibleColumns(m_receipt->model()->unitPriceShown());
    for (int c = 0; c < LineRecord::CellCount; ++c)
        m_list->setColumnHidden(c, true);
    for (const auto& v : columns)
        m_list->setColumnHidden(v.column, false);
    // These steps keep this order: the buttons must exist before applyLayout can place them, and
    // updateFromReceipt needs the scale and the width of the total that applyLayout sets.
    buildDepositButtons();
    applyLayout();
    updateFromReceipt();
    focusCode();
}

// Colours the window, its three areas and the fixed buttons. The deposit buttons are not touched
// here; buildDepositButtons colours them when it creates them.
void RegisterWindow::applyColours() {
    SettingsStore& settings = *m_session.settings;
    const QColor background = WindowsColour::fromText(
        settings.readConfigValue(kGlobal, QStringLiteral("Background")), Qt::lightGray);
    const QColor program =
        WindowsColour::fromText(settings.readConfigValue(kGlobal, QStringLiteral("Programcolor")),
                                QColor(0xAC, 0xCF, 0xE3));
    fillBackground(this, background);
    // The header strip turns signal orange in training mode.
    fillBackground(m_mainArea, m_session.trainingMode ? QColor(0xFF, 0xB3, 0x47) : program);
    fillBackground(m_buttonArea, program);
    fillBackground(m_keypadArea, program);
    for (QFrame* f : {m_mainArea, m_buttonArea, m_keypadArea})
        f->setFrameShape(QFrame::StyledPanel);
    const QColor keys(0xF4, 0xF4, 0xF4);
    for (QPushButton* b : std::as_const(m_digitKeys))
        setButtonColour(b, keys);
    for (QPushButton* b : std::as_const(m_actions))
        setButtonColour(b, keys);
    // After the loop above, which gave these three the common key colour; the other way round they
    // would lose their own.
    setButtonColour(m_actions[RegisterLayout::Print], QColor(0x9C, 0xD6, 0x8C));
    setButtonColour(m_actions[RegisterLayout::Cancel], QColor(0xF2, 0xB8, 0xA8));
    setButtonColour(m_actions[RegisterLayout::Delete], QColor(0xF2, 0xD4, 0xA8));
    for (QPushButton* b : {m_office, m_operator, m_close})
        setButtonColour(b, keys);
}

// Makes one button for each cell of the grid and gives the kinds to the cells in the order they
// were read. With 3 columns, 6 rows and 10 kinds, buttons 0 to 9 are filled and 10 to 17 stay
// empty; with 20 kinds the last two get no button.
void RegisterWindow::buildDepositButtons() {
    // The old buttons are deleted at once, so this must not be called from a click on one of them.
    qDeleteAll(m_depositButtons);
    m_depositButtons.clear();
    m_depositIds.clear();
    // A negative setting counts as 0, as in RegisterLayout::compute, so both arrive at the same
    // number of cells.
    const int count = qMax(0, m_layoutInput.columns) * qMax(0, m_layoutInput.rows);
    const QColor colour = WindowsColour::fromText(
        m_session.settings->readConfigValue(kGlobal, QStringLiteral("DefaultCatButtonColor")),
        Qt::lightGray);
    const QList<DepositKind> kinds = DepositKinds::all(m_session.database->main());
    for (int i = 0; i < count; ++i) {
        QPushButton* b = makeButton(QStringLiteral("cmdPfand%1").arg(i), QString(),
                                    QStringLiteral("Pfandtaste %1 (leer)").arg(i + 1), this);
        setButtonColour(b, colour);
        qint64 id = 0;
        if (i < kinds.size()) {
            const DepositKind& k = kinds.at(i);
            id = k.id;
            b->setText(k.caption());
            // Name and price are kept apart from the button's text, because applyLayout builds the
            // text anew from them for each size. Working on the shown text would keep the line
            // breaks of an earlier size.
            b->setProperty("kindName", k.name);
            b->setProperty("kindPrice", Money::format(k.price));
            b->setAccessibleName(k.name + QStringLiteral(", ") + Money::format(k.price) +
                                 QStringLiteral(" Euro"));
        } else {
            // An empty cell stays disabled after a receipt as well: disableControls lists only
            // what was enabled before, and completeReceipt enables only what is listed.
            b->setEnabled(false);
        }
        b->setProperty("kindId", id);
        connect(b, &QPushButton::clicked, this, [this, i] { onDepositButton(i); });
        // A child created after its window has been shown stays hidden until it is shown itself.
        b->show();
        m_depositButtons << b;
        m_depositIds << id;
    }
    // Input typed before the buttons were rebuilt must not count for the next press.
    m_receipt->entry().clear();
    m_entryDisplay->clear();
}

// Works from the window's own size, so the rectangles are window coordinates. It runs again after
// each resize and each change of the database's availability, and therefore starts from stored
// captions and not from what an earlier run left on the buttons.
void RegisterWindow::applyLayout() {
    m_layoutInput.screen = size();
    m_layout = RegisterLayout::compute(m_layoutInput);
    const RegisterLayout& l = m_layout;
    const double s = l.scale;
    // The frames reach 2 pixels beyond their areas on each side. In an 800 x 600 window the header
    // is 792 x 84 at (4, 4), its frame 796 x 88 at (2, 2).
    m_mainArea->setGeometry(l.header.adjusted(-2, -2, 2, 2));
    m_buttonArea->setGeometry(l.buttonArea.adjusted(-2, -2, 2, 2));
    m_keypadArea->setGeometry(l.keypadStrip.adjusted(-2, -2, 2, 2));
    // The frames are siblings of the controls, not their parents, so they must lie lowest or they
    // would cover them.
    m_mainArea->lower();
    m_buttonArea->lower();
    m_keypadArea->lower();

    m_operatorLabel->setGeometry(l.operatorLabel);
    // The operator line (with the training mark) shrinks rather than being cut.
    m_operatorLabel->setFont(
        fittingFont(13 * s, true, m_operatorLabel->text(), l.operatorLabel.width() - 4));
    m_entryDisplay->setGeometry(l.entryDisplay);
    m_entryDisplay->setFont(sizedFont(20 * s, true));
    // Only the place is set here; updateFromReceipt chooses the type size from this width and the
    // current amount.
    m_total->setGeometry(l.total);
    m_office->setGeometry(l.officeButton);
    m_operator->setGeometry(l.operatorButton);
    m_close->setGeometry(l.closeButton);
    for (QPushButton* b : {m_office, m_operator, m_close})
        b->setFont(fittingFont(11 * s, true, b->text(), b->width() - 10));

    // While the database is away the list gives its foot to the red strip: the lines and the
    // total stay readable beside it.
    const bool away = m_session.connection && !m_session.connection->isAvailable();
    // 58 pixels at scale 1. With the whole screen chosen and 1920 pixels of width the scale is
    // 1.875 and the strip 109 pixels high.
    const int stripHeight = qMax(40, qRound(58 * s));
    m_list->setGeometry(away ? l.list.adjusted(0, 0, 0, -stripHeight) : l.list);
    m_list->setFont(sizedFont(13 * s, false));
    m_list->horizontalHeader()->setFont(sizedFont(11 * s, true));
    m_list->verticalHeader()->setDefaultSectionSize(qRound(30 * s));
    const auto columns = LineListModel::visibleColumns(m_receipt->model()->unitPriceShown());
    // Adds up the columns after the first, which is the name column and gets the rest. At scale 1
    // the list is 330 pixels wide: with 180 for the others the name gets 330 - 180 - 6 = 144. It
    // never goes below 80, even if the columns then exceed the list.
    int fixed = 0;
    for (int i = 1; i < columns.size(); ++i) {
        const int w = qRound(columns.at(i).width * s * 1.2);
        m_list->setColumnWidth(columns.at(i).column, w);
        fixed += w;
    }
    // The name column takes what the list has left.
    m_list->setColumnWidth(columns.at(0).column, qMax(80, l.list.width() - fixed - 6));

    for (int i = 0; i < m_digitKeys.size(); ++i) {
        m_digitKeys[i]->setGeometry(l.digitKeys.at(i));
        m_digitKeys[i]->setFont(sizedFont(18 * s, true));
    }
    for (int i = 0; i < m_actions.size(); ++i) {
        const double points = (i == RegisterLayout::Plus || i == RegisterLayout::Minus) ? 22
                              : i == RegisterLayout::Print                              ? 16
                                                                                        : 12;
        QPushButton* b = m_actions[i];
        b->setGeometry(l.actionButtons.at(i));
        // A caption too wide for a narrow button is broken at its blank before the type
        // shrinks.
        if (!b->property("caption").isValid())
            b->setProperty("caption", b->text());
        // The caption as it was at the first layout, without line breaks added since. Code that
        // changes an action's caption later has to change this property too, or the next layout
        // brings the old text back.
        const QString caption = b->property("caption").toString();
        const int width = l.actionButtons.at(i).width() - 10;
        const QFont font = sizedFont(points * s, true);
        b->setText(QFontMetrics(font).horizontalAdvance(caption) > width
                       ? TextFit::wrapped(caption, font, width)
                       : caption);
        // Fitted to the text as it now stands, after wrapping, so that a caption broken into two
        // lines can keep larger type.
        b->setFont(fittingFont(points * s, true, b->text(), width));
    }
    m_version->setGeometry(l.version);
    m_version->setFont(sizedFont(8 * s, false));
    // Buttons and rectangles are built at different times, so the loop ends with the shorter list
    // instead of reading past it.
    for (int i = 0; i < m_depositButtons.size() && i < l.depositButtons.size(); ++i) {
        m_depositButtons[i]->setGeometry(l.depositButtons.at(i));
        // Long names are broken into lines first; the type shrinks only if a word is too wide.
        QPushButton* b = m_depositButtons[i];
        const int width = l.depositButtons.at(i).width() - 8;
        const QString name = b->property("kindName").toString();
        if (!name.isEmpty())
            b->setText(TextFit::wrapped(name, sizedFont(m_buttonFontPt * s, true), width) +
                       QLatin1Char('\n') + b->property("kindPrice").toString());
        b->setFont(fittingFont(m_buttonFontPt * s, true, b->text(), width));
    }
    // The field lies at y = -51 and is 24 pixels high, so it ends above the window's top edge. It
    // is moved out of sight and not hidden because a hidden widget cannot hold the keyboard focus.
    m_code->setGeometry(l.codeField);
    // Covers exactly the rows at the foot that the list gives up while the database is away: both
    // use the same stripHeight.
    m_outage->setGeometry(l.list.left(), l.list.bottom() + 1 - stripHeight, l.list.width(),
                          stripHeight);
    // Fitted to twice the usable width, which counts on the text running over two lines.
    m_outage->setFont(fittingFont(13 * s, true, m_outage->text(), 2 * (l.list.width() - 12)));
    m_outage->raise();
}

// Without a monitor the answer is yes, unchecked. It holds for the moment of asking; work that
// uses the database at length belongs in runBusy.
bool RegisterWindow::databaseReady() {
    // An empty action: the monitor checks the database and tells when it is away.
    return !m_session.connection || m_session.connection->run([] {});
}

// The layout is needed in both directions, since the list gives up its foot when the database goes
// and takes it back when it returns. The lines are read again only on return; while it is away the
// last ones stay on the screen.
void RegisterWindow::onAvailabilityChanged(bool available) {
    applyLayout();
    // Back again: the list as the database holds it (an action running now refreshes itself).
    if (available && !m_busy) {
        m_receipt->setKeepSelection(true);
        m_receipt->refresh();
        focusCode();
    }
}

// The layout comes first: the total's type is fitted to the width the label has just been given.
void RegisterWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
    updateFromReceipt();
}

// The native window handle does not exist reliably before the window is shown, so the screen
// signal is connected here and not in the constructor. This runs at each showing, and the unique
// connection keeps coverScreen from being connected twice; Qt supports that for member functions,
// not for lambdas.
void RegisterWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (QWindow* handle = windowHandle())
        connect(handle, &QWindow::screenChanged, this, &RegisterWindow::coverScreen,
                Qt::UniqueConnection);
    coverScreen();
    focusCode();
}

// Does nothing when the window already has the screen's rectangle, so it can be called at opening,
// at each showing and at each change of screen without disturbing a window that fits.
void RegisterWindow::coverScreen() {
    QScreen* sc = screen();
    if (!sc || geometry() == sc->geometry())
        return;
    // Taken to another screen, or on a window system without a window manager (which ignores
    // the full-screen state): take the screen's rectangle, then full screen again.
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    setGeometry(sc->geometry());
    setWindowState(windowState() | Qt::WindowFullScreen);
}

// Copies total, typed entry and selected row from the receipt into the controls; the lines
// themselves reach the list through its model. It changes nothing in the receipt, so it can be
// called at any time once a layout has been made.
void RegisterWindow::updateFromReceipt() {
    // The total in large type, made smaller only when a long amount would not fit.
    const QString total = m_receipt->totalText();
    m_total->setFont(fittingFont(40 * m_layout.scale, true, total, m_total->width() - 8));
    m_total->setText(total);
    m_total->setAccessibleName(QStringLiteral("Summe ") + m_receipt->totalText());
    m_entryDisplay->setText(m_receipt->entry().text());
    // A negative row means that no line is selected.
    const int row = m_receipt->selectedRow();
    if (row >= 0) {
        m_list->selectRow(row);
        // Aims at the name cell because a table view does not scroll to a cell in a hidden column.
        m_list->scrollTo(m_receipt->model()->index(row, LineRecord::Name));
    } else {
        m_list->clearSelection();
    }
}

// Ends most actions, so that the next key or scan arrives here. Emptying the field does not touch
// the KeypadEntry: digits typed so far remain valid.
void RegisterWindow::focusCode() {
    m_code->clear();
    m_code->setFocus(Qt::OtherFocusReason);
}

// The field only passes characters on. It is emptied after each edit, so the next one brings new
// characters only: typing 4, 0, 1 feeds 4, then 0, then 1. Without clear() the second edit would
// bring "40" and the entry would receive the 4 twice. Input during a running action is dropped.
void RegisterWindow::onCodeEdited(const QString& text) {
    if (m_busy) {
        m_code->clear();
        return;
    }
    KeypadEntry& e = m_receipt->entry();
    for (QChar c : text)
        e.typeChar(c);
    m_entryDisplay->setText(e.text());
    m_code->clear();
}

void RegisterWindow::onCodeEntered() {
    if (m_busy)
        return;
    QString voucher;
    auto verdict = ReceiptInProgress::EntryVerdict::Nothing;
    // The work may refer to these local variables because runBusy returns only after it has run.
    // If the database is away it is skipped, and the verdict keeps its starting value Nothing.
    runBusy([this, &voucher, &verdict] { verdict = m_receipt->enterPressed(&voucher); });
    m_entryDisplay->setText(m_receipt->entry().text());
    focusCode();
    // Opened after runBusy has ended, when the wait cursor is gone and the busy flag is cleared.
    if (verdict == ReceiptInProgress::EntryVerdict::OwnVoucher) {
        // A voucher of this shop scanned at the register: its receipt in the history.
        openHistory();
        // openHistory has either made a window or raised the one already open, so the voucher goes
        // to that window in both cases.
        m_history->showScannedVoucher(voucher);
    }
}

// The button passes its position, and the id is looked up in m_depositIds, which is filled in step
// with the buttons. Empty cells hold 0 there but are disabled, so a tap does not bring that id
// here.
void RegisterWindow::onDepositButton(int index) {
    if (index < 0 || index >= m_depositIds.size())
        return;
    const qint64 id = m_depositIds.at(index);
    runBusy([this, id] { m_receipt->pressDepositButton(id); });
}

// The panel is made at the first request and used again afterwards. The operator is handed over at
// each showing, not at creation.
void RegisterWindow::showXReport() {
    if (!m_xReport) {
        m_xReport = new XReportPanel(m_session, this);
        // Printed or cancelled: typed and scanned input goes to the code box again.
        connect(m_xReport, &XReportPanel::hidden, this, [this] { focusCode(); });
    }
    m_xReport->showXReport(m_session.operatorId);
}

void RegisterWindow::openHistory() {
    // One history at a time, over the register and on top of it.
    if (m_history) {
        m_history->raise();
        m_history->activateWindow();
        return;
    }
    m_history = new ReceiptHistoryWindow(m_session, this);
    // Its list may hold the day's receipts; their memory goes back once it is closed.
    ProcessMemory::releaseWhenGone(m_history);
    connect(m_history, &ReceiptHistoryWindow::closed, this, [this] { focusCode(); });
    // The layout's rectangle is in window coordinates, placeOver wants screen coordinates. An 800
    // x 600 area centred in a 1920 x 1080 window starts at (560, 240); if that window begins at x
    // = 1920 on a second screen, the history is placed over (2480, 240).
    m_history->placeOver(QRect(mapToGlobal(m_layout.workArea.topLeft()), m_layout.workArea.size()),
                         m_layout.scale);
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
}

// Checked before the controls are disabled: runBusy would drop the work anyway, and the screen
// would be locked and released for nothing.
void RegisterWindow::completeReceipt() {
    if (m_busy)
        return;
    // The controls are disabled while the receipt is booked and printed: the printer job lets
    // queued events run, and a second tap, a key or a scan must not reach the receipt then.
    const QList<QPointer<QWidget>> disabled = disableControls();
    runBusy([this] {
        ReceiptCompletion completion(m_session, *m_receipt);
        completion.setAfterReceipt([this] { emit receiptCompleted(); });
        completion.complete();
    });
    // Events run during printing, so a control may have been deleted meanwhile; its QPointer is
    // then null and is passed over.
    for (const QPointer<QWidget>& w : disabled)
        if (w)
            w->setEnabled(true);
    emit printRequested();
    // Needed although runBusy has already called it: the code field was still disabled then, and a
    // disabled widget cannot take the focus.
    focusCode();
}

QList<QPointer<QWidget>> RegisterWindow::disableControls() {
    // The window itself stays enabled, so a message shown on the way (a printer that is not
    // found) is not disabled with it; its controls are what the operator can reach.
    QList<QPointer<QWidget>> disabled;
    // Direct children are enough, since a disabled widget disables its own children too. Child
    // windows such as the receipt history are left alone, and controls disabled beforehand are not
    // listed, so the caller does not enable them by mistake.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() || !w->isEnabled())
            continue;
        w->setEnabled(false);
        disabled << w;
    }
    return disabled;
}

// The work runs at once or not at all, and the caller is not told which: a result has to be preset
// to the value that means nothing happened, as onCodeEntered does.
void RegisterWindow::runBusy(const std::function<void()>& work) {
    // One action at a time: an event that arrives while one works (the printer job lets
    // queued events run) is dropped, never run against a half-finished change.
    if (m_busy)
        return;
    m_busy = true;
    // Qt stacks override cursors, so this one needs exactly one restore; the early return above
    // therefore comes before it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The monitor makes sure the database is there first, and tells the operator once when
    // it is not (or went away meanwhile); the lines on the screen stay.
    if (m_session.connection)
        m_session.connection->run(work);
    else
        work();
    QApplication::restoreOverrideCursor();
    m_busy = false;
    // Done even if the work was skipped, so that screen and receipt agree in either case.
    updateFromReceipt();
    focusCode();
}

void RegisterWindow::raiseListRefreshEvent(const QString& text) {
    // The window is enabled first, because the code field cannot take the focus inside a disabled
    // window.
    setEnabled(true);
    m_receipt->handleListRefreshEvent(text);
    focusCode();
}

void RegisterWindow::raiseLastReceiptEvent() {
    m_receipt->handleLastReceiptEvent();
    focusCode();
}

// After a yes, performProgramClose has set m_leaving, so the close() here passes closeEvent
// without a second question.
bool RegisterWindow::requestProgramClose() {
    if (!performProgramClose())
        return false;
    close();
    return true;
}

// Asks, runs the exit steps and reports the outcome, but does not close the window itself:
// closeEvent calls it too and is already in the middle of closing. It returns false if the
// operator declines, and the register then goes on as before.
bool RegisterWindow::performProgramClose() {
    if (!m_session.prompts->confirm(QStringLiteral("Programm beenden..."),
                                    QStringLiteral("Wollen Sie wirklich das Programm beenden?"))) {
        focusCode();
        return false;
    }
    // Out of sight and disabled before the exit steps begin, so the operator cannot start another
    // action while they run.
    hide();
    setEnabled(false);
    // The main connection is closed when this returns, so nothing after it may read the database
    // through that connection. The operator is signed off inside, while it is still open.
    const BackupOnRegisterExit::Result result = RegisterExit::run(m_session, m_signOff);
    m_leaving = true;
    emit programClosed(result.showBackupDialog, result.settingsAllowed);
    return true;
}

// A close that was already decided passes at once. Any other close is asked about here, and
// ignoring the event keeps the window open when the operator declines.
void RegisterWindow::closeEvent(QCloseEvent* event) {
    if (m_leaving) {
        event->accept();
        return;
    }
    // Closed by the window system: the same as the close button.
    if (performProgramClose())
        event->accept();
    else
        event->ignore();
}
