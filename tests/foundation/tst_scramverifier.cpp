// Whether a password is the one a PostgreSQL SCRAM-SHA-256 verifier was made from. The
// verifier below was made from "Pfand-2024!" with RFC 5802's steps (salt "0123456789abcdef",
// 4096 rounds); tst_shareddatabase checks verifiers the server made itself.
#include "foundation/ScramVerifier.h"

#include <QTest>

namespace {
// The parts are the mechanism, the rounds, the Base64 salt, then the stored key and the server
// key. Most rows below change one part and leave the rest intact, so a failure points at the part
// that was not checked.
const QString kVerifier = QStringLiteral("SCRAM-SHA-256$4096:MDEyMzQ1Njc4OWFiY2RlZg==$"
                                         "hIDZxL4bTLFs5lREoRGFiWijGcnJ5V/LQvCjC3CzZqQ=:"
                                         "oSamR0TCaKhe5iBhzSVmlcZHCupzsDcpI6Htxzt2SA4=");
} // namespace

class TstScramVerifier : public QObject {
    Q_OBJECT
private slots:
    void matches_data() {
        QTest::addColumn<QString>("verifier");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("expected");
        QTest::newRow("its password") << kVerifier << QString("Pfand-2024!") << true;
        QTest::newRow("another password") << kVerifier << QString("Pfand-2024?") << false;
        QTest::newRow("empty password") << kVerifier << QString() << false;
        QString salt = kVerifier;
        // Changes one Base64 character, so the salt still decodes but the keys derived from it
        // differ.
        salt.replace("MDEy", "MTEy");
        QTest::newRow("other salt") << salt << QString("Pfand-2024!") << false;
        QString rounds = kVerifier;
        rounds.replace("$4096:", "$4097:");
        QTest::newRow("other rounds") << rounds << QString("Pfand-2024!") << false;
        QString serverKey = kVerifier;
        // Salt, rounds and stored key are untouched, so the password still fits the stored key.
        // Expecting false here demands that the server key is compared as well.
        serverKey.replace("oSam", "oSaM");
        QTest::newRow("other server key") << serverKey << QString("Pfand-2024!") << false;
        QTest::newRow("MD5 hash") << QString("md5a3556571e93b0d20722ba62be61e8c2d")
                                  << QString("Pfand-2024!") << false;
        QTest::newRow("no password stored") << QString() << QString("Pfand-2024!") << false;
        // Text that is not valid Base64 has to end in a plain false.
        QTest::newRow("damaged") << QString("SCRAM-SHA-256$4096:@@@$x:y") << QString("Pfand-2024!")
                                 << false;
        // Zero rounds is no valid count and must be refused. The copy is needed because replace()
        // changes the string in place and kVerifier is const.
        QTest::newRow("no rounds")
            << QString(kVerifier).replace("$4096:", "$0:") << QString("Pfand-2024!") << false;
    }
    void matches() {
        QFETCH(QString, verifier);
        QFETCH(QString, password);
        QFETCH(bool, expected);
        QCOMPARE(ScramVerifier::matches(verifier, password), expected);
    }
};

QTEST_GUILESS_MAIN(TstScramVerifier)
#include "tst_scramverifier.moc"
