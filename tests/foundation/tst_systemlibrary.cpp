// Libraries opened when first needed: a missing library or symbol leaves the function unset
// (the caller then does without) and says in German which package is missing.
#include "foundation/SystemLibrary.h"

#include <QTest>

using VersionFunction = const char*();

class TstSystemLibrary : public QObject {
    Q_OBJECT
private slots:
    void resolve_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("major");
        QTest::addColumn<QByteArray>("symbol");
        QTest::addColumn<bool>("found");
        // zlib: every till has it (Qt needs it), and it says its version in one call.
        QTest::newRow("there") << "z" << 1 << QByteArray("zlibVersion") << true;
        QTest::newRow("symbol missing") << "z" << 1 << QByteArray("noSuchFunction") << false;
        QTest::newRow("library missing")
            << "leergut-nirgends" << 7 << QByteArray("zlibVersion") << false;
    }
    void resolve() {
        QFETCH(QString, name);
        QFETCH(int, major);
        QFETCH(QByteArray, symbol);
        QFETCH(bool, found);
        SystemLibrary library(name, major, QStringLiteral("paket-x"));
        VersionFunction* function = reinterpret_cast<VersionFunction*>(1);
        QCOMPARE(library.resolve(function, symbol.constData()), found);
        QCOMPARE(function != nullptr, found);
        if (found)
            QVERIFY(qstrlen(function()) > 0);
        else
            QVERIFY2(library.missingText().contains(
                         QStringLiteral("'lib%1.so.%2' (Paket paket-x)").arg(name).arg(major)),
                     qPrintable(library.missingText()));
    }
};

QTEST_GUILESS_MAIN(TstSystemLibrary)
#include "tst_systemlibrary.moc"
