/*
 * Runs pdftotext and pdfinfo as child processes through run(), which turns a failed run into a
 * null string, so text() passes it on and pages() simply finds no match.
 */
#include "PdfText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Also false when the program cannot be started, for example because it is not installed.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

QString PdfText::text(const QString& pdfPath, int first, int last) {
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(first)};
    if (last > 0)
        args << QStringLiteral("-l") << QString::number(last);
    args << pdfPath << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

int PdfText::pages(const QString& pdfPath) {
    const QString info = run(QStringLiteral("pdfinfo"), {pdfPath});
    // Multiline lets ^ match at a later line of the output: "Pages:   3" there gives 3.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

void PdfText::keep(const QString& pdfPath) {
    const QString folder = qEnvironmentVariable("LEERGUT_KEEP_TEST_FILES");
    if (folder.isEmpty())
        return;
    const QString target = QDir(folder).filePath(QFileInfo(pdfPath).fileName());
    // QFile::copy() does not overwrite, so a file kept by an earlier run has to go first.
    QFile::remove(target);
    QFile::copy(pdfPath, target);
}
