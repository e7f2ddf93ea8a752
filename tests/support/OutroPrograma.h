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

// Python for `python` above: defines refaz(t, muda, mais='', porNome=False), which makes table t
// anew from its CREATE statement as muda(sql) changes it, with its rows (mais: what the SELECT adds
// for a new field; porNome: each value copied into the field of its name, computed fields left
// out) and its indexes, in one transaction, as a tool that edits a table's definition does; and
// trocaOsDois(sql), the statement with its first two fields swapped.
inline const char *const kRefaz =
    "def refaz(t, muda, mais='', porNome=False):\n"
    "    sql = c.execute(\"SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?\", (t,)).fetchone()[0]\n"
    "    idx = [r[0] for r in c.execute(\"SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? \"\n"
    "                                   \"AND sql IS NOT NULL\", (t,))]\n"
    "    c.execute('BEGIN')\n"
    "    c.execute('ALTER TABLE \"%s\" RENAME TO velha' % t)\n"
    "    c.execute(muda(sql))\n"
    "    if porNome:\n"
    "        f = ', '.join('\"%s\"' % r[1] for r in c.execute('PRAGMA table_xinfo(\"%s\")' % t) if r[6] == 0)\n"
    "        c.execute('INSERT INTO \"%s\" (%s) SELECT %s FROM velha' % (t, f, f))\n"
    "    else:\n"
    "        c.execute('INSERT INTO \"%s\" SELECT *%s FROM velha' % (t, mais))\n"
    "    c.execute('DROP TABLE velha')\n"
    "    for i in idx: c.execute(i)\n"
    "    c.execute('COMMIT')\n"
    "def trocaOsDois(sql):\n"
    "    cabeca, corpo = sql.split('(', 1)\n"
    "    f = corpo[:-1].split(', ')\n"
    "    return cabeca + '(' + ', '.join([f[1], f[0]] + f[2:]) + ')'\n";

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
