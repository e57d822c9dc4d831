#include "IniDocument.h"

#include <QTest>

class TstIniDocument : public QObject {
    Q_OBJECT
private slots:
    void firstMatchOfDuplicates() {
        IniDocument d;
        d.parse("[DRUCKER]\r\nA=1\r\n[DRUCKER]\r\nB=2\r\n");
        QCOMPARE(d.value("DRUCKER", "A"), QString("1"));
        QCOMPARE(d.value("DRUCKER", "B"), QString());
        d.setValue("DRUCKER", "B", "3");
        QCOMPARE(d.serialize(),
                 QByteArray("[DRUCKER]\r\nA=1\r\nB=3\r\n\r\n[DRUCKER]\r\nB=2\r\n\r\n"));
    }
};

QTEST_GUILESS_MAIN(TstIniDocument)
#include "tst_inidocument.moc"
