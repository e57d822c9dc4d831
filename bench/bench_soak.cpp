// A register that runs all day: one process books receipts through the register window as the
// program opens it (the navigator, the register wiring, the window's deposit buttons and
// " Bon drucken", printing into a file: printer, the pole display on a serial line), changes
// the operator every 500 receipts ("Bediener wechseln", then a sign-on) and opens and closes
// the receipt history and the X report every 1,000. It starts on a database holding the week
// before of a busy shop, as a shop's register starts on its history (on an empty database,
// SQLite's page cache of 2 MB fills only over the first 3,000 receipts). Sampled every 1,000
// receipts: resident memory (and the heap in use), open files and sockets (the wake-up
// descriptors of the threads Qt starts and ends for itself are counted apart, with those
// threads), database connections and the Qt objects alive under the application and its
// windows. Target after the first 2,000 receipts: memory grows by at most 2 MB; files,
// connections and objects not at all.
//
//   bench_soak [receipts] [days of history]     (defaults: 20000, 7; 0 days: an empty database)
//
// The pole display is a pseudo-terminal whose bytes socat writes into a file; without socat it
// is left out (and said so).
#include "BenchSupport.h"
#include "YearData.h"
#include "foundation/ProcessMemory.h"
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
#include <QFileInfo>
#include <QProcess>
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
    double heapMb = 0;   // allocated and not freed (glibc), apart from what the heap keeps
    int descriptors = 0; // files, sockets, pipes
    int threads = 0;     // with their wake-up descriptors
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
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd"))
             .entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (!fd.symLinkTarget().endsWith(QLatin1String("anon_inode:[eventfd]")))
            ++s.descriptors;
    s.threads = int(QDir(QStringLiteral("/proc/self/task"))
                        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                        .size());
    s.connections = int(QSqlDatabase::connectionNames().size());
    s.objects = treeSize(qApp) + treeSize(&navigator);
    for (const QWidget* w : QApplication::topLevelWidgets())
        s.objects += treeSize(w);
    s.widgets = int(QApplication::allWidgets().size());
    return s;
}

void print(const Sample& s) {
    out << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 | %8")
               .arg(s.receipts, 8)
               .arg(s.rssMb, 7, 'f', 2)
               .arg(s.heapMb, 7, 'f', 2)
               .arg(s.descriptors, 5)
               .arg(s.threads, 7)
               .arg(s.connections, 11)
               .arg(s.objects, 7)
               .arg(s.widgets, 7)
        << Qt::endl;
}

// The week before the soak's day, as YearData makes a year (the last day left open).
bool fillHistory(const QString& folder, int days) {
    if (days <= 0)
        return true;
    YearData::Shape shape;
    shape.days = days;
    shape.firstDay = QDate::currentDate().addDays(-days);
    FixedClock clock(QDateTime(shape.firstDay, QTime(7, 0)));
    BenchSupport::Home home(clock, folder);
    if (!home.openProtocol() || !home.open(QStringLiteral("sqlite"), QStringLiteral("bench_soak")))
        return false;
    YearData data(home, clock, shape);
    const bool ok = data.prepare() && data.fillDays(0, days);
    data.finish();
    return ok;
}

// A serial line for the pole display: socat makes a pseudo-terminal and writes what arrives
// into a file.
class DisplayLine {
public:
    explicit DisplayLine(const QString& folder)
        : m_port(QDir(folder).filePath(QStringLiteral("ttyDisplay"))),
          m_sink(QDir(folder).filePath(QStringLiteral("display.out"))) {}
    ~DisplayLine() {
        m_socat.kill();
        m_socat.waitForFinished(2000);
    }
    // The port's path, or empty when there is no socat.
    QString start() {
        m_socat.start(QStringLiteral("socat"),
                      {QStringLiteral("-u"), QStringLiteral("pty,raw,echo=0,link=") + m_port,
                       QStringLiteral("OPEN:") + m_sink + QStringLiteral(",creat,append")});
        if (!m_socat.waitForStarted(3000))
            return QString();
        for (int i = 0; i < 100 && !QFileInfo::exists(m_port); ++i)
            m_socat.waitForFinished(50);
        return QFileInfo::exists(m_port) ? m_port : QString();
    }
    qint64 bytes() const { return QFileInfo(m_sink).size(); }

private:
    QString m_port;
    QString m_sink;
    QProcess m_socat;
};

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
    // As the program's main() does first.
    ProcessMemory::configure();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int receipts = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    const int historyDays = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 7;

    QTemporaryDir dir;
    if (!fillHistory(dir.path(), historyDays)) {
        out << "the week before could not be filled" << Qt::endl;
        return 1;
    }
    DisplayLine display(dir.path());
    const QString displayPort = display.start();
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
    if (displayPort.isEmpty())
        out << "no socat: the pole display is left out" << Qt::endl;
    else
        till.settings.writeConfigValue(QStringLiteral("DRUCKER"),
                                       QStringLiteral("CustomerDisplayPort"), displayPort);
    AppNavigator navigator(session);
    navigator.setLocale(hooks.locale);
    navigator.setRegisterFactory(&RegisterWiring::createRegister);
    navigator.showLogin();
    Register reg(session, navigator);
    if (!reg.signOn()) {
        out << "sign-on failed" << Qt::endl;
        return 1;
    }

    out << "receipts |  RSS MB | heap MB | files | threads | connections | objects | widgets"
        << Qt::endl;
    QList<Sample> samples{sample(0, navigator)};
    print(samples.first());
    QElapsedTimer timer;
    timer.start();
    for (int n = 1; n <= receipts; ++n) {
        reg.bookReceipt(n);
        if (n % 500 == 0) {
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
    out << receipts << " receipts in " << seconds << " s on " << historyDays
        << " days of history; pole display " << (displayPort.isEmpty() ? 0 : display.bytes())
        << " bytes; growth from 2000 to " << last.receipts << " receipts: memory "
        << QString::number(growMb, 'f', 2) << " MB (target 2; heap in use "
        << QString::number(last.heapMb - base->heapMb, 'f', 2) << " MB), files "
        << last.descriptors - base->descriptors << " (threads " << last.threads - base->threads
        << "), connections " << last.connections - base->connections << ", objects "
        << last.objects - base->objects << " (target 0 each)" << (met ? "" : "  NOT MET")
        << Qt::endl;
    navigator.closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return met ? 0 : 3;
}
