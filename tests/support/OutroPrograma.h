#pragma once
// Another program acting on a database file: python3's own sqlite3 module, in a process of its
// own, as a tool the school runs beside the program would.
#include <QProcess>
#include <QString>
#include <QTest>

namespace qvtest {

// Runs Python code on the file: `c` is its connection, in autocommit. Fails the test when the
// code fails, with what it printed.
inline void python(const QString &arquivo, const QString &codigo) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                        QStringLiteral("import sqlite3, sys, re\n"
                                                       "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                                       "exec(sys.argv[2])\n"
                                                       "c.close()\n"),
                                        arquivo, codigo});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAll().constData());
}

}  // namespace qvtest
