// A register that runs all day: one process books receipts through the register window as the
// program opens it (the navigator, the register wiring, the window's deposit buttons and
// " Bon drucken", printing into a file: printer), changes the operator every 500 receipts
// ("Bediener wechseln", then a sign-on) and opens and closes the receipt history and the
// X report every 1,000. Sampled every 1,000 receipts: resident memory (and the heap in use), open
// file descriptors, database connections and the Qt objects alive under the application and its
// windows. Target after the first 2,000 receipts: memory grows by at most 2 MB; descriptors,
// connections and objects not at all.
//
//   bench_soak [receipts]     (default 20000)
#include "BenchSupport.h"
#include "foundation/Session.h"
#include "foundation/TillServices.h"
#include "register/windows/ReceiptHistoryWindow.h"
#include "register/windows/RegisterWiring.h"
#include "register/windows/XReportPanel.h"
#include "signon/ProgramStart.h"
#include "signon/SignOn.h"
#include "signon/windows/AppNavigator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>
#include <malloc.h>
#include <unistd.h>

namespace {
QTextStream out(stdout);

struct Sample {
    int receipts = 0;
    double rssMb = 0;
    double heapMb = 0; // allocated and not freed (glibc), apart from what the heap keeps
    int descriptors = 0;
    int connections = 0;
    int objects = 0;
    int widgets = 0;
};

double residentMb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * double(sysconf(_SC_PAGESIZE)) / 1048576.0
                             : 0;
}

int treeSize(const QObject* root) {
    return 1 + int(root->findChildren<QObject*>().size());
}

Sample sample(int receipts, const AppNavigator& navigator) {
    // Windows closed since the last sample go as they would in the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Sample s;
    s.receipts = receipts;
    s.rssMb = residentMb();
    s.heapMb = double(mallinfo2().uordblks) / 1048576.0;
    s.descriptors = int(QDir(QStringLiteral("/proc/self/fd"))
                            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                            .size());
    s.connections = int(QSqlDatabase::connectionNames().size());
    s.objects = treeSize(qApp) + treeSize(&navigator);
    for (const QWidget* w : QApplication::topLevelWidgets())
        s.objects += treeSize(w);
    s.widgets = int(QApplication::allWidgets().size());
    return s;
}

void print(const Sample& s) {
    out << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7")
               .arg(s.receipts, 8)
               .arg(s.rssMb, 7, 'f', 2)
               .arg(s.heapMb, 7, 'f', 2)
               .arg(s.descriptors, 3)
               .arg(s.connections, 11)
               .arg(s.objects, 7)
               .arg(s.widgets, 7)
        << Qt::endl;
}

// The register on screen, driven by its buttons.
class Register {
public:
    Register(Session& session, AppNavigator& navigator) : m_session(session), m_nav(navigator) {}

    bool signOn() {
        const SignOn::Result r = SignOn(m_session).signOn(QStringLiteral("2000"));
        if (r.outcome != SignOn::Outcome::SignedOn)
            return false;
        m_nav.route(r.route);
        QCoreApplication::processEvents();
        return button(QStringLiteral("cmdBonDrucken")) != nullptr;
    }
    void changeOperator() { click(QStringLiteral("cmdBediener")); }

    void bookReceipt(int n) {
        for (int i = 0; i < 3; ++i)
            click(QStringLiteral("cmdPfand%1").arg(1 + (n + i) % 5));
        click(QStringLiteral("cmdBonDrucken"));
        QCoreApplication::processEvents();
    }

    void historyAndXReport() {
        click(QStringLiteral("cmdBonHistorie"));
        QCoreApplication::processEvents();
        for (ReceiptHistoryWindow* h : window()->findChildren<ReceiptHistoryWindow*>())
            h->close();
        click(QStringLiteral("cmdXAbschlag"));
        QCoreApplication::processEvents();
        for (XReportPanel* x : window()->findChildren<XReportPanel*>())
            x->cancel();
        QCoreApplication::processEvents();
    }

private:
    QWidget* window() const { return m_nav.currentWindow(); }
    QPushButton* button(const QString& name) const {
        return window() ? window()->findChild<QPushButton*>(name) : nullptr;
    }
    void click(const QString& name) {
        if (QPushButton* b = button(name))
            b->click();
        else
            out << "no button " << name << Qt::endl;
    }

    Session& m_session;
    AppNavigator& m_nav;
};
} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int receipts = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;

    QTemporaryDir dir;
    BenchSupport::QuietPrompts prompts;
    TillServices till(HomeFolder(dir.path()), prompts);
    Session& session = till.session;
    ProgramStart start(session);
    ProgramStart::Hooks hooks;
    hooks.showSplash = [] {};
    hooks.locale = QLocale(QLocale::German, QLocale::Germany);
    if (start.run(hooks) != ProgramStart::Outcome::Continue)
        return 1;
    till.settings.writeConfigValue(QStringLiteral("DRUCKER"), QStringLiteral("BonPrinter"),
                                   QStringLiteral("file:") +
                                       dir.filePath(QStringLiteral("bon.prn")));
    AppNavigator navigator(session);
    navigator.setLocale(hooks.locale);
    navigator.setRegisterFactory(&RegisterWiring::createRegister);
    navigator.showLogin();
    Register reg(session, navigator);
    if (!reg.signOn()) {
        out << "sign-on failed" << Qt::endl;
        return 1;
    }

    out << "receipts |  RSS MB | heap MB | fds | connections | objects | widgets" << Qt::endl;
    QList<Sample> samples{sample(0, navigator)};
    print(samples.first());
    QElapsedTimer timer;
    timer.start();
    for (int n = 1; n <= receipts; ++n) {
        reg.bookReceipt(n);
        if (n % 500 == 0 && n < receipts) {
            reg.changeOperator();
            QCoreApplication::processEvents();
            if (!reg.signOn()) {
                out << "sign-on failed after " << n << " receipts" << Qt::endl;
                return 1;
            }
        }
        if (n % 1000 == 0) {
            reg.historyAndXReport();
            samples << sample(n, navigator);
            print(samples.last());
        }
    }
    const double seconds = timer.elapsed() / 1000.0;
    // Growth after the first 2,000 receipts (the caches of the first ones are warm by then).
    const Sample* base = nullptr;
    for (const Sample& s : samples)
        if (s.receipts == 2000)
            base = &s;
    const Sample& last = samples.last();
    if (!base) {
        out << "too few receipts for a growth figure" << Qt::endl;
        return 0;
    }
    const double growMb = last.rssMb - base->rssMb;
    const bool met = growMb <= 2.0 && last.descriptors <= base->descriptors &&
                     last.connections <= base->connections && last.objects <= base->objects;
    out << receipts << " receipts in " << seconds << " s; growth from 2000 to " << last.receipts
        << " receipts: memory " << QString::number(growMb, 'f', 2) << " MB (target 2; heap in use "
        << QString::number(last.heapMb - base->heapMb, 'f', 2) << " MB), descriptors "
        << last.descriptors - base->descriptors << ", connections "
        << last.connections - base->connections << ", objects " << last.objects - base->objects
        << " (target 0 each)" << (met ? "" : "  NOT MET") << Qt::endl;
    navigator.closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return met ? 0 : 3;
}
