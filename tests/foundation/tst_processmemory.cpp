// How the till's process takes memory and gives it back over a long day: large blocks keep
// mappings of their own also after a larger one was freed, and the page cache of an SQLite
// connection is one block of its own instead of pages spread over the heap.
#include "foundation/ProcessMemory.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

class TstProcessMemory : public QObject {
    Q_OBJECT
private slots:
    // As in main(): before SQLite is used in the process.
    void initTestCase() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("The address sanitizer replaces glibc's allocator.");
#endif
        ProcessMemory::configure();
    }

    // glibc would raise its threshold to the size of a freed mapped block (here 8 MB); a
    // block of 300 KB would then come from the heap and stay there.
    void largeBlocksKeepTheirOwnMapping() {
        void* big = std::malloc(8 << 20);
        QVERIFY(big);
        std::memset(big, 1, 8 << 20);
        std::free(big);
        const size_t before = mallinfo2().hblks;
        void* block = std::malloc(300 * 1024);
        QVERIFY(block);
        const size_t during = mallinfo2().hblks;
        std::free(block);
        QCOMPARE(during, before + 1);
    }

    // A connection reading a database larger than its cache fills the cache (2 MB); the pages
    // lie in the connection's own block, not in the heap, and go with the connection.
    void pageCacheLivesOutsideTheHeap() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cache.posdb"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fill");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("CREATE TABLE t (a INTEGER, b TEXT)"));
            QVERIFY(q.exec("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                           "WHERE x < 60000) INSERT INTO t SELECT x, hex(randomblob(40)) FROM n"));
            db.close();
        }
        QSqlDatabase::removeDatabase("fill");
        const struct mallinfo2 before = mallinfo2();
        struct mallinfo2 during {};
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "read");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("SELECT Sum(length(b)), Count(*) FROM t"));
            QVERIFY(q.next());
            QCOMPARE(q.value(1).toInt(), 60000);
            during = mallinfo2();
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase("read");
        const qint64 heapGrowth = qint64(during.uordblks) - qint64(before.uordblks);
        const qint64 mappedGrowth = qint64(during.hblkhd) - qint64(before.hblkhd);
        QVERIFY2(heapGrowth < 512 * 1024, qPrintable(QString::number(heapGrowth)));
        QVERIFY2(mappedGrowth >= 1536 * 1024, qPrintable(QString::number(mappedGrowth)));
        QCOMPARE(mallinfo2().hblkhd, before.hblkhd);
    }
};

QTEST_GUILESS_MAIN(TstProcessMemory)
#include "tst_processmemory.moc"
