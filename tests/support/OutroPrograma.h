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

// Another program with one connection kept open until it is let go, as a tool leaves it: each
// line it is given runs as a statement of its own (committed at once), and it answers "ok" and
// what the statement gave, or "erro" and why.
class OutroProgramaAberto {
public:
    explicit OutroProgramaAberto(const QString &arquivo) {
        static const char *const script =
            "import sqlite3, sys\n"
            "c = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=10)\n"
            "for line in sys.stdin:\n"
            "    try:\n"
            "        print('ok', *[r[0] for r in c.execute(line).fetchall()], flush=True)\n"
            "    except Exception as e:\n"
            "        print('erro', e, flush=True)\n";
        m_processo.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), arquivo});
        m_processo.waitForStarted();
    }
    ~OutroProgramaAberto() {
        m_processo.closeWriteChannel();
        m_processo.waitForFinished(10000);
    }
    QString run(const QString &instrucao) {
        m_processo.write(instrucao.toUtf8() + '\n');
        while (!m_processo.canReadLine())
            if (!m_processo.waitForReadyRead(20000)) return QStringLiteral("sem resposta");
        return QString::fromUtf8(m_processo.readLine()).trimmed();
    }

private:
    QProcess m_processo;
};

}  // namespace qvtest
