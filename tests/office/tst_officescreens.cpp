/*
 * Builds a separate till for each data row, lets one entry of the table in screens() open its
 * window there, and walks the widget tree measuring with Qt's own fonts, styles and geometry. The
 * checks collect faults as strings instead of stopping at the first, so a failing row names what
 * is wrong in that window in one go. Rows carry an index into the table, and the struct Shown
 * turns that index and a size into a living window. The entries come from child(), for windows
 * inside the office, and dialog(), for free-standing ones. main() has to set up the screens before
 * the application object exists.
 */
#include "OffscreenScreens.h"
#include "StoredReceipts.h"
#include "TestHome.h"
#include "customerdisplay/CustomerScreen.h"
#include "customerdisplay/windows/CustomerWindow.h"
#include "customerdisplay/windows/DisplaySettingsWindow.h"
#include "customerdisplay/windows/HardwareWindow.h"
#include "office/OfficeShell.h"
#include "office/windows/CashJournalWindow.h"
#include "office/windows/EmptiesReturnWindow.h"
#include "office/windows/InformationWindow.h"
#include "office/windows/OfficeWindow.h"
#include "office/windows/SuppliersWindow.h"
#include "printing/windows/PrinterSettingsDialog.h"
#include "printing/windows/ReceiptPreviewWidget.h"
#include "receipts/EmptiesReturns.h"
#include "receipts/SupplierStore.h"
#include "register/windows/ReceiptHistoryWindow.h"
#include "register/windows/RegisterWindow.h"
#include "signon/windows/BackupDialog.h"
#include "signon/windows/DatabaseSettingsWindow.h"
#include "signon/windows/LoginWindow.h"
#include "ui/Twips.h"
#include "ui/windows/SettingsPage.h"
#include "ui/windows/TouchMessageBox.h"
#include "ui/windows/TouchSecretPrompt.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeView>
#include <functional>
#include <memory>

// Every window of the back office and its dialogs on the two working areas of a till's screen
// (800 x 600 and 1024 x 768): what a window shows is not cut, no control lies on another or
// outside its window, and the columns a list exists for are in sight without scrolling. And
// every label of every window exposes to assistive technology what it shows.
namespace {
// Both sizes have to match the screens set up in main(): dialog() finds its screen by comparing
// sizes, and a dialog without a match stays on the default screen.
const QSize kSmall(800, 600);
const QSize kMedium(1024, 768);

// The fixture's figures are large on purpose: five-digit totals, long names.
void fillTill(TestHome& t) {
    const QSqlDatabase db = t.db->main();
    StoredReceipts r(db);
    const QDateTime now = t.clock->now();
    // Twelve receipts of one line each, a minute apart, from 60 to 49 minutes before the till's
    // clock. Six lines come to 1234 x 3.30 = 4072.20 and six to 1234 x 0.25 = 308.50, together
    // 26284.20, which gives the lists and sums wide figures to show.
    for (int i = 0; i < 12; ++i) {
        StoredReceipts::Line l;
        l.name = i % 2 ? QStringLiteral("Kasten Mineralwasser 12 x 0,7 l Glas")
                       : QStringLiteral("Mehrweg 0,25");
        l.price = i % 2 ? 3.30 : 0.25;
        l.quantity = 1234;
        l.ean = QStringLiteral("4006381333931");
        l.date = now.addSecs(-3600 + i * 60);
        r.addLine(r.addSale(QStringLiteral("2"), now.addSecs(-3600 + i * 60)), l);
    }
    r.addIntake(1, QStringLiteral("Mehrweg 0,08"), 0.08, 12345);
    r.addIntake(4, QStringLiteral("Kasten 1,50"), 1.50, 67890);
    Supplier s;
    s.set(Supplier::Firma, QStringLiteral("Getränkegroßhandel Norddeutschland GmbH"));
    s.set(Supplier::Kontaktperson, QStringLiteral("Frau Mustermann-Schulze"));
    s.set(Supplier::Strasse, QStringLiteral("Hafenstraße 112"));
    s.set(Supplier::Plz, QStringLiteral("20457"));
    s.set(Supplier::Ort, QStringLiteral("Hamburg"));
    s.set(Supplier::Land, QStringLiteral("Deutschland"));
    s.set(Supplier::KundenNr, QStringLiteral("K-1234567"));
    s.set(Supplier::Steuernummer, QStringLiteral("12/345/67890"));
    SupplierStore(t.session).add(s);
    // The order matters: the first entry is booked before the second is added, so the till ends up
    // with one booked return, which the history entry of the table opens, and one that is still
    // pending.
    EmptiesReturns returns(t.session);
    returns.addPending(1, 2345);
    returns.book(0);
    returns.addPending(4, 1234);
}

// The parts of compound controls (a combo box's line edit, a list's header and scroll bars,
// a calendar's buttons) are checked as their control, not on their own.
bool insideCompound(const QWidget* w, const QWidget* root) {
    // Starts at the parent, so a combo box does not count as inside itself, and climbs the whole
    // chain, because a list's scroll bars sit in a container of their own. The root is not looked
    // at.
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QAbstractItemView*>(p) ||
            qobject_cast<const QTabBar*>(p) || qobject_cast<const QMenuBar*>(p))
            return true;
    return false;
}

// Decides what the layout and finger-size checks look at. Frames and other containers are left out
// on purpose, since they lie under their contents and would be reported as overlapping them. A new
// kind of control has to be added here to be checked.
bool isControl(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QCalendarWidget*>(w) || qobject_cast<const QProgressBar*>(w);
}

// A label that shows no text: nothing, or a picture stretched behind other controls (a bar's
// picture).
bool isBackdrop(const QWidget* w) {
    const auto* l = qobject_cast<const QLabel*>(w);
    // A picture that is not stretched, such as a logo, still counts as a control and must not be
    // covered.
    return l && l->text().isEmpty() && (l->pixmap().isNull() || l->hasScaledContents());
}

// The search goes through the whole tree below root. Visibility is asked relative to root, so
// pages of a tab that is not in front and collapsed widgets of no size drop out and cannot cause
// false overlaps.
QList<QWidget*> controls(QWidget* root) {
    QList<QWidget*> out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(root) || w->width() <= 0 || w->height() <= 0)
            continue;
        if (isControl(w) && !insideCompound(w, root) && !isBackdrop(w) &&
            !qobject_cast<QScrollBar*>(w))
            out << w;
    }
    return out;
}

// Identifies a control in a fault message. The three values go into one arg() call, so a percent
// sign with a digit in a button's text is not taken for a placeholder.
QString nameOf(const QWidget* w) {
    QString text;
    if (const auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    return QStringLiteral("%1 '%2' \"%3\"")
        .arg(QLatin1String(w->metaObject()->className()), w->objectName(), text.left(40));
}

// Markup would be measured as if its tags were visible. After the conversion a line break in the
// HTML is a newline, which widestLine() splits at.
QString plain(const QString& text) {
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument d;
    d.setHtml(text);
    return d.toPlainText();
}

// The font metrics do not break lines themselves, so a text of several lines would be measured as
// one long line. For "OK\nAbbrechen" the result is the width of "Abbrechen"; an empty text gives
// 0.
int widestLine(const QFontMetrics& fm, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Whether the text a control shows fits it, by its font's metrics.
QString textFault(QWidget* w) {
    // An empty result means no fault, here and in the branches below.
    if (auto* l = qobject_cast<QLabel*>(w)) {
        const QString text = plain(l->text());
        if (text.trimmed().isEmpty())
            return {};
        // A wrapped label can use its full width, so its height decides: the height its text needs
        // at the present width against the height it got.
        if (l->wordWrap())
            return l->heightForWidth(l->width()) > l->height() ? QStringLiteral("wraps beyond")
                                                               : QString();
        // The margin applies on both sides, the indent on one. A negative indent, Qt's default,
        // means that none was set and counts as 0: a contents width of 200 with a margin of 2
        // leaves 196.
        const int room = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
        return widestLine(l->fontMetrics(), text) > room ? QStringLiteral("text cut") : QString();
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        QString text = b->text();
        // Drops the mark of a keyboard shortcut, which takes no room on the button, and keeps one
        // of a doubled pair: "S&peichern" becomes "Speichern" and "A && B" becomes "A & B".
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        if (text.trimmed().isEmpty())
            return {};
        // The size hint of these two includes the indicator and its gap, so it is compared with
        // the full width instead of measuring the text alone.
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            return b->sizeHint().width() > b->width() ? QStringLiteral("text cut") : QString();
        int need = widestLine(b->fontMetrics(), text);
        // The icon stands beside the text and takes its width plus a gap of 4 pixels: a text of 60
        // with an icon of 24 needs 88.
        if (!b->icon().isNull())
            need += b->iconSize().width() + 4;
        int room = b->contentsRect().width();
        // The contents rectangle of a push button ignores padding set by a style sheet, so the
        // style is asked for the area left to text and icon. The button is passed along with the
        // option because a style sheet finds its rules through the widget.
        if (auto* push = qobject_cast<QPushButton*>(b)) { // inside the style's padding
            QStyleOptionButton option;
            option.initFrom(push);
            option.text = push->text();
            room =
                push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
        }
        return need > room ? QStringLiteral("text cut") : QString();
    }
    // Fields, lists and the other controls are checked for place and overlap, not for their text.
    return {};
}

// The area a control must stay inside: its window, or the content of the scroll area it is in
// (which may scroll).
QRect boundsFor(const QWidget* w, QWidget* root, QWidget** frame) {
    // Qt puts the content of a scroll area into a viewport, so the area is the grandparent of its
    // content. The innermost area wins, and its content may be larger than what is in sight.
    for (QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(
                p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
            area && area->widget() == p) {
            *frame = p;
            // The rectangle is in the coordinates of the widget stored in frame. Both exits set
            // frame, because the caller has to map the control into the same widget before
            // comparing.
            return p->rect();
        }
    *frame = root;
    return root->rect();
}

// Runs four checks: the text against its control, the control against its bounds, the control
// against the parents in between, and finally the controls against each other. One control can
// appear with several faults.
QStringList layoutFaults(QWidget* root) {
    QStringList faults;
    const QList<QWidget*> all = controls(root);
    QList<QPair<QWidget*, QRect>> placed;
    for (QWidget* w : all) {
        if (const QString f = textFault(w); !f.isEmpty())
            faults << nameOf(w) + QStringLiteral(": ") + f;
        QWidget* frame = nullptr;
        const QRect bounds = boundsFor(w, root, &frame);
        // Mapped to frame and not to root, to match the bounds. A control at x 700 that is 120
        // wide ends at 820 and is reported in a window 800 wide; one that just touches the edge
        // passes.
        const QRect r(w->mapTo(frame, QPoint(0, 0)), w->size());
        if (!bounds.contains(r))
            faults << nameOf(w) + QStringLiteral(": outside its window");
        // Cut by the widget holding it.
        for (QWidget* p = w->parentWidget(); p && p != frame; p = p->parentWidget()) {
            const QRect inP(w->mapTo(p, QPoint(0, 0)), w->size());
            // Qt clips a child to its parent, so a control can lie well within the window and
            // still be cut by a narrow panel.
            if (!p->rect().contains(inP) && !qobject_cast<QScrollArea*>(p->parentWidget())) {
                faults << nameOf(w) + QStringLiteral(": cut by ") + nameOf(p);
                // The innermost parent that cuts the control is named; going on would mostly
                // repeat the same fault for the parents further out.
                break;
            }
        }
        // For the comparison in pairs the places have to share one coordinate system, so here
        // everything is mapped to root, whatever frame was used above.
        placed << qMakePair(w, QRect(w->mapTo(root, QPoint(0, 0)), w->size()));
    }
    // The inner loop starts behind i, so a pair is compared once and a control is not compared
    // with itself.
    for (int i = 0; i < placed.size(); ++i)
        for (int j = i + 1; j < placed.size(); ++j) {
            QWidget* a = placed[i].first;
            QWidget* b = placed[j].first;
            // A control built into another one lies on it by design.
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QRect both = placed[i].second.intersected(placed[j].second);
            // Neighbours may share a border one pixel wide. Both directions have to exceed that,
            // so an intersection of 40 x 1 passes and one of 40 x 2 is a fault.
            if (both.width() > 1 && both.height() > 1)
                faults << nameOf(a) + QStringLiteral(" overlaps ") + nameOf(b);
        }
    return faults;
}

// The columns a list exists for, by heading: inside the list's viewport, wide enough for
// their heading and every cell.
const QHash<QString, QStringList>& keyColumns() {
    // The keys are object names and the values have to equal the headings in the model letter for
    // letter. A list whose name is not here is skipped by columnFaults().
    static const QHash<QString, QStringList> columns = {
        {QStringLiteral("LvKJ"),
         {QStringLiteral("Datum"), QStringLiteral("Artikel"), QStringLiteral("Menge"),
          QStringLiteral("Gesamt")}},
        {QStringLiteral("lvLeergut"), {QStringLiteral("Name"), QStringLiteral("Bestand")}},
        {QStringLiteral("lvLeergutTemp"), {QStringLiteral("Name"), QStringLiteral("Menge")}},
        {QStringLiteral("lvBestell"), {QStringLiteral("Nr."), QStringLiteral("Datum")}},
        {QStringLiteral("lvBestelldetails"), {QStringLiteral("Name"), QStringLiteral("Menge")}},
        {QStringLiteral("LvLieferantenList"),
         {QStringLiteral("Firma"), QStringLiteral("Kundennummer")}},
        {QStringLiteral("LvPersonal"), {QStringLiteral("Name"), QStringLiteral("Login")}},
    };
    return columns;
}

QStringList columnFaults(QWidget* root) {
    QStringList faults;
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        if (!view->isVisibleTo(root) || !keyColumns().contains(view->objectName()))
            continue;
        // Tree and table views have no common way to their horizontal header. A view of another
        // kind has none and is skipped.
        QHeaderView* header = nullptr;
        if (auto* tree = qobject_cast<QTreeView*>(view))
            header = tree->header();
        else if (auto* table = qobject_cast<QTableView*>(view))
            header = table->horizontalHeader();
        if (!header || !view->model())
            continue;
        const QAbstractItemModel* model = view->model();
        for (const QString& heading : keyColumns().value(view->objectName())) {
            // The column is looked up by its heading, so a changed column order does no harm. A
            // hidden column counts as missing, since the user cannot see it.
            int column = -1;
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->headerData(c, Qt::Horizontal).toString() == heading &&
                    !header->isSectionHidden(c))
                    column = c;
            const QString where =
                view->objectName() + QStringLiteral(" \"") + heading + QStringLiteral("\"");
            if (column < 0) {
                faults << where + QStringLiteral(": no such column");
                // Without a column there is no position or width to check.
                continue;
            }
            // The position already includes horizontal scrolling: a negative value means that the
            // column starts left of the visible part. At 620 with a width of 100 it would end at
            // 720 and be reported in a viewport 700 wide.
            const int left = header->sectionViewportPosition(column);
            const int size = header->sectionSize(column);
            if (left < 0 || left + size > view->viewport()->width())
                faults << where + QStringLiteral(": outside the list's viewport");
            // The column that takes the room left may cut its cells, not its heading.
            int need = header->fontMetrics().horizontalAdvance(heading);
            // Goes through the rows of the model and not just those in sight, with the view's
            // font, as the header may have another. The widest text wins: 94 pixels need a column
            // of at least 100 with the margins below.
            if (header->sectionResizeMode(column) != QHeaderView::Stretch)
                for (int row = 0; row < model->rowCount(); ++row)
                    need = std::max(need, view->fontMetrics().horizontalAdvance(
                                              model->index(row, column).data().toString()));
            // The item view's text margins: 3 pixels on each side.
            if (need + 6 > size)
                faults << where + QStringLiteral(": %1 wide for a text of %2").arg(size).arg(need);
        }
    }
    return faults;
}

// One window or dialog of the table: made, shown and prepared in the given till.
struct Screen {
    // Makes the window (shown); the returned widget is checked, owner keeps it alive.
    std::function<QWidget*(TestHome&, QSize, std::unique_ptr<QWidget>& owner)> make;
};

// Opens the office for operator "1". The session is prepared before the window is constructed on
// it, and the till has to outlive the window, which keeps using that session.
OfficeWindow* office(TestHome& t, QSize size, std::unique_ptr<QWidget>& owner) {
    t.session.operatorId = QStringLiteral("1");
    t.session.reconnect = 0;
    auto* w = new OfficeWindow(t.session, false);
    // Handed over at once, so the window is also deleted when the function gives up below.
    owner.reset(w);
    // The hardware window is supplied from outside the office: its entries in the table open it
    // later under this code. The function keeps a reference to the till and the office pointer, so
    // both have to be alive when it runs.
    w->registerChild(OfficeShell::Hardware, [w, &t] { return new HardwareWindow(t.session, w); });
    // Sized before it is shown, so the first layout already happens at the size under test.
    w->resize(size);
    w->show();
    // A null result reaches the test through Shown, which then fails instead of measuring a window
    // that never appeared.
    if (!QTest::qWaitForWindowExposed(w))
        return nullptr;
    return w;
}

// The office at that size with the child of that code; then prepare runs on the child and
// may name a part of it to check alone (a panel that lies over the window).
Screen child(int code, std::function<QWidget*(QWidget*)> prepare = {}) {
    // The function is stored in a static table and runs long after child() has returned, so code
    // and prepare are captured by copy.
    return {[code, prepare](TestHome& t, QSize size, std::unique_ptr<QWidget>& owner) {
        OfficeWindow* w = office(t, size, owner);
        // The cast gives the return statements of the lambda one common type, without which it
        // would not compile.
        if (!w)
            return static_cast<QWidget*>(nullptr);
        if (code == OfficeShell::SupplierImport) {
            // The answer to the file prompt has to be queued before importList() runs, because the
            // import starts from the open suppliers window and asks for its file there. The path
            // is built from the source directory in the environment.
            t.prompts.fileAnswers.enqueue(qEnvironmentVariable("LEERGUT_SOURCE_DIR") +
                                          QStringLiteral("/tests/office/fixtures/quoted.csv"));
            w->openRegistered(OfficeShell::Suppliers);
            static_cast<SuppliersWindow*>(w->currentChild())->importList();
        } else if (code == OfficeShell::Information) {
            w->OpenChild(new InformationWindow(w), code);
        } else {
            w->openRegistered(code);
        }
        // Pending layout events are handled before prepare works on the child, and again
        // afterwards, so that the checks measure the settled state.
        QApplication::processEvents();
        QWidget* part = prepare ? prepare(w->currentChild()) : nullptr;
        QApplication::processEvents();
        return part ? part : static_cast<QWidget*>(w);
    }};
}

// Returns null so that it can serve directly as the result of a prepare function, which makes
// child() hand back the whole office. The window has to contain a settings page.
QWidget* showTab(QWidget* window, int tab) {
    window->findChild<SettingsPage*>()->showTab(tab);
    return nullptr;
}

// A dialog shown on a screen of that size.
Screen dialog(std::function<QWidget*(TestHome&)> make) {
    return {[make](TestHome& t, QSize size, std::unique_ptr<QWidget>& owner) {
        QWidget* d = make(t);
        owner.reset(d);
        QScreen* screen = nullptr;
        // The loop looks for an exact match in size; the entry's size therefore selects the screen
        // and does not resize the dialog.
        for (QScreen* s : QGuiApplication::screens())
            if (s->size() == size)
                screen = s;
        if (screen) {
            // Both calls come before show(). Choosing the screen alone does not place the window,
            // so it is also moved to that screen's corner, for example to x 800 for the larger
            // one.
            d->setScreen(screen);
            d->move(screen->availableGeometry().topLeft());
        }
        d->show();
        if (!QTest::qWaitForWindowExposed(d))
            return static_cast<QWidget*>(nullptr);
        QApplication::processEvents();
        return d;
    }};
}

// The names become part of the row titles, and fingerSizedControls_data() finds four entries by
// them, so a renamed entry has to be renamed there too. The table is built once, which keeps an
// index valid between the data function and its test.
const QList<QPair<QString, Screen>>& screens() {
    static const QList<QPair<QString, Screen>> table = {
        {QStringLiteral("Kassensturz"), child(OfficeShell::TakingsOverview)},
        {QStringLiteral("Kassenjournal"), child(OfficeShell::CashJournal)},
        {QStringLiteral("Kassenjournal, Zeitraum"),
         child(OfficeShell::CashJournal,
               [](QWidget* w) {
                   static_cast<CashJournalWindow*>(w)->openPeriodPanel();
                   return nullptr;
               })},
        {QStringLiteral("Leergutabgabe"), child(OfficeShell::EmptiesReturns)},
        {QStringLiteral("Leergutabgabe, Lieferanten"),
         child(OfficeShell::EmptiesReturns,
               [](QWidget* w) {
                   static_cast<EmptiesReturnWindow*>(w)->showSupplierChooser();
                   // Checked together with the rest, the open panel would be reported as
                   // overlapping the controls beneath it.
                   return w->findChild<QWidget*>(QStringLiteral("pbLieferant"));
               })},
        {QStringLiteral("Leergut - Historie"), child(OfficeShell::EmptiesReturns,
                                                     [](QWidget* w) {
                                                         auto* e =
                                                             static_cast<EmptiesReturnWindow*>(w);
                                                         // The history is opened first; then its first
                                                         // return, the one fillTill() booked, is chosen so
                                                         // that the detail list has contents to measure.
                                                         e->toggleHistory();
                                                         e->chooseReturn(0);
                                                         return nullptr;
                                                     })},
        {QStringLiteral("Programm - Darstellung"), child(OfficeShell::ProgramSettings)},
        {QStringLiteral("Programm - Firmendaten"),
         child(OfficeShell::ProgramSettings, [](QWidget* w) { return showTab(w, 2); })},
        {QStringLiteral("Funktionseinstellungen"), child(OfficeShell::FunctionSettings)},
        {QStringLiteral("Personalverwaltung"), child(OfficeShell::Personnel)},
        {QStringLiteral("Geräte Manager, Bondrucker"), child(OfficeShell::Hardware)},
        {QStringLiteral("Geräte Manager, Kundendisplay"),
         child(OfficeShell::Hardware, [](QWidget* w) { return showTab(w, 2); })},
        {QStringLiteral("Sondernzeichen"), child(OfficeShell::SpecialCharacters)},
        {QStringLiteral("Pfand und Leergut"), child(OfficeShell::Deposits)},
        {QStringLiteral("Lieferanten"), child(OfficeShell::Suppliers)},
        {QStringLiteral("Lieferanten importieren"), child(OfficeShell::SupplierImport)},
        {QStringLiteral("Information"), child(OfficeShell::Information)},
        {QStringLiteral("Datenbank - Einstellungen"),
         dialog([](TestHome& t) { return new DatabaseSettingsWindow(t.session, QString()); })},
        {QStringLiteral("Datenbank-Sicherungskopie"),
         dialog([](TestHome& t) { return new BackupDialog(t.session, true); })},
        {QStringLiteral("Drucker - weitere Einstellungen"),
         dialog([](TestHome& t) { return new PrinterSettingsDialog(t.session, 1); })},
        {QStringLiteral("Kundendisplay - Einstellungen"),
         dialog([](TestHome& t) { return new DisplaySettingsWindow(*t.settings, t.prompts); })},
        {QStringLiteral("Neuen Code wählen"), dialog([](TestHome&) {
             return new TouchSecretPrompt(QStringLiteral("Neuen Code wählen"),
                                          QStringLiteral("Neuen Code wiederholen:"));
         })},
        {QStringLiteral("Meldung"), dialog([](TestHome&) {
             // dialog() shows the box as soon as it gets it, so text, icon and buttons are set
             // here first.
             auto* box = new TouchMessageBox;
             box->setup(QStringLiteral("Wollen Sie wirklich den Lieferanten löschen?"),
                        QStringLiteral("Lieferant löschen..."), PromptService::Icon::Question, 1,
                        false, {QStringLiteral("OK"), QStringLiteral("Abbrechen")});
             return box;
         })},
    };
    return table;
}

// A window of the table, shown in a till filled with the fixture's figures.
struct Shown {
    // When the till could not be set up, the window stays null. The tests therefore check t.ok()
    // first, to report the till's own error.
    Shown(int index, QSize size) {
        if (!t.ok())
            return;
        // Filled before the window is made, so its lists find the data when they first load.
        fillTill(t);
        window = screens().at(index).second.make(t, size, owner);
    }
    // The order of the members matters: they are destroyed from last to first, so owner deletes
    // the window while the till and its session still exist.
    TestHome t;
    std::unique_ptr<QWidget> owner;
    QWidget* window = nullptr;
};

// Makes one row for each pair of entry and size, titled like "Kassensturz 800x600": 23 entries in
// two sizes give 46 rows.
void addScreenRows(const QList<QSize>& sizes) {
    QTest::addColumn<int>("index");
    QTest::addColumn<QSize>("size");
    for (int i = 0; i < screens().size(); ++i)
        for (const QSize& s : sizes)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3")
                                         .arg(screens().at(i).first)
                                         .arg(s.width())
                                         .arg(s.height())))
                << i << s;
}

// What assistive technology hears of a label: its name, or what its text interface holds.
QString exposed(QLabel* label) {
    // Without an interface the label exposes nothing. The empty result then fails the comparison
    // in labelFaults(), as it should for a label with visible text.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
    if (!a)
        return QString();
    // The text interface is preferred because it holds the full contents, while the name may be
    // set separately.
    if (QAccessibleTextInterface* text = a->textInterface())
        return text->text(0, text->characterCount());
    return a->text(QAccessible::Name);
}

QString shown(const QLabel* label) {
    QString text = plain(label->text());
    // In a label an ampersand marks a shortcut only when the label has a buddy. Without one it is
    // drawn, so "Obst & Co" has to keep it.
    if (label->buddy())
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    // Line breaks and runs of spaces become single spaces. The other side is treated alike, so the
    // words are compared and not their layout.
    return text.simplified();
}

QStringList labelFaults(QWidget* root) {
    QStringList faults;
    for (QLabel* l : root->findChildren<QLabel*>()) {
        // An empty text has to be skipped, since it is contained in whatever is exposed and would
        // prove nothing.
        if (!l->isVisibleTo(root) || shown(l).isEmpty())
            continue;
        const QString heard = exposed(l).simplified();
        // The exposed text may say more than the label shows, but the shown text has to be in it
        // unbroken.
        if (!heard.contains(shown(l)))
            faults << QStringLiteral("%1 '%2' shows \"%3\" but exposes \"%4\"")
                          .arg(QLatin1String(l->metaObject()->className()), l->objectName(),
                               shown(l), heard);
    }
    return faults;
}
} // namespace

// Qt Test calls a slot ending in _data first and then the slot of the same name once per row. The
// rows share no till, so what one window changes does not reach the next.
class TstOfficeScreens : public QObject {
    Q_OBJECT
private slots:
    void fitsTheScreen_data() { addScreenRows({kSmall, kMedium}); }
    void fitsTheScreen();
    // Here texts are compared and not places, so one size is enough.
    void labelsExposeWhatTheyShow_data() { addScreenRows({kSmall}); }
    void labelsExposeWhatTheyShow();
    void labelsOfTheTillExposeWhatTheyShow();
    void fingerSizedControls_data();
    void fingerSizedControls();
    void firstStartWarningIsOneLine_data();
    void firstStartWarningIsOneLine();
};

void TstOfficeScreens::fitsTheScreen() {
    QFETCH(int, index);
    QFETCH(QSize, size);
    Shown shown(index, size);
    QVERIFY2(shown.t.ok(), qPrintable(shown.t.error()));
    QWidget* w = shown.window;
    QVERIFY(w);
    if (qobject_cast<OfficeWindow*>(w)) {
        // resize() cannot go below a window's minimum size. If a child needs more room than the
        // screen has, the office grows and this comparison shows it.
        QCOMPARE(w->size(), size);
    } else if (!w->isWindow()) { // a panel over its window
        // The panel's place is relative to its parent, so it is mapped to the window that holds it
        // before the two are compared.
        QVERIFY(w->window()->rect().contains(QRect(w->mapTo(w->window(), QPoint()), w->size())));
    } else {
        // The frame geometry includes a title bar and borders, which also have to fit on the
        // screen the dialog was placed on.
        const QRect area = w->screen()->availableGeometry();
        QVERIFY2(area.contains(w->frameGeometry()),
                 qPrintable(QStringLiteral("%1 x %2 does not fit the screen")
                                .arg(w->frameGeometry().width())
                                .arg(w->frameGeometry().height())));
    }
    // Both lists are joined before the check, so a failure shows cut texts and hidden columns
    // together.
    const QStringList faults = layoutFaults(w) + columnFaults(w);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
}

void TstOfficeScreens::labelsExposeWhatTheyShow() {
    QFETCH(int, index);
    QFETCH(QSize, size);
    Shown shown(index, size);
    QVERIFY2(shown.t.ok(), qPrintable(shown.t.error()));
    QVERIFY(shown.window);
    const QStringList faults = labelFaults(shown.window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
}

// The windows outside the office: the login (also while it makes a wrong code wait), the
// register, the receipt history and the customer window.
void TstOfficeScreens::labelsOfTheTillExposeWhatTheyShow() {
    // One till serves the four windows in turn. Each has its own block, so it is closed before the
    // next one opens.
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    fillTill(t);
    QStringList faults;
    {
        LoginWindow login(t.session);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        auto* code = login.findChild<QLineEdit*>(QStringLiteral("txtPasswort"));
        // Six wrong codes in a row bring the login to its waiting message. setText() replaces
        // whatever the field holds, so an attempt does not depend on the one before.
        for (int i = 0; i < 6; ++i) {
            code->setText(QStringLiteral("9999"));
            QTest::keyClick(code, Qt::Key_Return);
        }
        // Makes sure that the waiting message is really on show; otherwise the label check would
        // cover just the ordinary login.
        QVERIFY(login.errorText().contains(QStringLiteral("warten")));
        faults << labelFaults(&login);
    }
    // The same operator to whom fillTill() books its sales, set before the register and the
    // history are constructed.
    t.session.operatorId = QStringLiteral("2");
    {
        RegisterWindow reg(t.session);
        reg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reg));
        faults << labelFaults(&reg);
    }
    {
        ReceiptHistoryWindow history(t.session);
        history.show();
        QVERIFY(QTest::qWaitForWindowExposed(&history));
        faults << labelFaults(&history);
    }
    {
        // Declared before the window that refers to it, so it is destroyed after it.
        CustomerScreen screen;
        CustomerWindow customer(screen, *t.settings);
        customer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&customer));
        faults << labelFaults(&customer);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
}

void TstOfficeScreens::fingerSizedControls_data() {
    // There is no size column, as the test uses the small screen throughout.
    QTest::addColumn<int>("index");
    for (const char* name :
         {"Leergutabgabe", "Leergut - Historie", "Lieferanten", "Lieferanten importieren"})
        for (int i = 0; i < screens().size(); ++i)
            if (screens().at(i).first == QString::fromUtf8(name))
                QTest::newRow(name) << i;
}

// The empties, suppliers and import windows are built from the touch kit like the rest of the
// office: buttons 600 twips high, fields and choosers 480, list rows 480.
void TstOfficeScreens::fingerSizedControls() {
    QFETCH(int, index);
    Shown shown(index, kSmall);
    QVERIFY2(shown.t.ok(), qPrintable(shown.t.error()));
    auto* office = qobject_cast<OfficeWindow*>(shown.window);
    QVERIFY(office);
    // The check is limited to the child window; the office's own bars around it are not measured.
    QWidget* w = office->currentChild();
    // With the usual 1440 twips to the inch, 600 twips are 40 pixels at 96 dots per inch and 480
    // are 32.
    const Twips twips = Twips::of(*w);
    QStringList small;
    for (QWidget* c : controls(w)) {
        // Controls of other kinds, such as labels and check boxes, get a need of 0 and therefore
        // pass.
        const int need = qobject_cast<QPushButton*>(c) ? twips.toPixels(600)
                         : qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c)
                             ? twips.toPixels(480)
                             : 0;
        if (c->height() < need)
            small << nameOf(c) + QStringLiteral(": %1 high").arg(c->height());
    }
    for (QTreeView* list : w->findChildren<QTreeView*>()) {
        // An empty list has no row whose height could be measured.
        if (!list->isVisibleTo(w) || !list->model() || list->model()->rowCount() == 0)
            continue;
        // The first row stands for the rest, read in the second column. An index that is not in
        // view as a cell gives an empty rectangle, which is then reported as too low.
        const int row = list->visualRect(list->model()->index(0, 1)).height();
        if (row < twips.toPixels(480))
            small << list->objectName() + QStringLiteral(": rows %1 high").arg(row);
    }
    QVERIFY2(small.isEmpty(), qPrintable(small.join(QStringLiteral("\n"))));
}

void TstOfficeScreens::firstStartWarningIsOneLine_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("800x600") << kSmall;
    QTest::newRow("1024x768") << kMedium;
}

// The warning about first-start codes is one line high: the window keeps its room.
void TstOfficeScreens::firstStartWarningIsOneLine() {
    QFETCH(QSize, size);
    // The till is left as set up, without fillTill(), and is declared before owner so that it
    // outlives the window.
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    std::unique_ptr<QWidget> owner;
    OfficeWindow* w = office(t, size, owner);
    QVERIFY(w);
    QWidget* warning = w->firstStartWarning();
    QVERIFY(warning->isVisible());
    auto* text = warning->findChild<QLabel*>(QStringLiteral("lblErstcode"));
    QVERIFY(text);
    // One line of text beside a button a finger hits; before, the wrapped sentence took a
    // fifth of the height.
    QVERIFY(!text->wordWrap());
    // The division is in whole numbers: at most 60 pixels on the small screen and 76 on the larger
    // one.
    QVERIFY2(warning->height() <= size.height() / 10,
             qPrintable(QString::number(warning->height())));
    QVERIFY(!text->text().isEmpty());
}

int main(int argc, char** argv) {
    // Has to come before QApplication, which reads the platform's configuration when it is
    // constructed. The screens lie side by side, the second starting where the first ends, at x
    // 800.
    const OffscreenScreens screens(
        {{"klein", QRect(0, 0, 800, 600)}, {"mittel", QRect(800, 0, 1024, 768)}});
    // Without the two screens the results would mean nothing, so the program ends with an error
    // before a test runs.
    if (!screens.ok())
        return 1;
    QApplication app(argc, argv);
    TstOfficeScreens test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_officescreens.moc"
