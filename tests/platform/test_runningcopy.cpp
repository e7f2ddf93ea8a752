// The identity of a running copy, and whether a copy named by it may still be running: rows of
// the typing work table are removed only for copies that have ended.
#include "platform/database/RunningCopy.h"

#include <QProcess>
#include <QSysInfo>
#include <QtTest>

class TestRunningCopy : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { qv::RunningCopySeam::release(); }

    void identidadeEstavel() {
        const QString id = qv::RunningCopy::id();
        QCOMPARE(qv::RunningCopy::id(), id);
        QVERIFY(id.startsWith(QSysInfo::machineHostName().left(40) + QLatin1Char('|')));
        QVERIFY(qv::RunningCopy::mayBeRunning(id));
        qv::RunningCopySeam::setId(QStringLiteral("outra"));
        QCOMPARE(qv::RunningCopy::id(), QStringLiteral("outra"));
        QVERIFY(qv::RunningCopy::mayBeRunning(id));   // this process's own rows stay
        qv::RunningCopySeam::release();
        QCOMPARE(qv::RunningCopy::id(), id);
    }

    // Another process of this machine counts as running until it ends.
    void outroProcesso() {
        QProcess outro;
        outro.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(outro.waitForStarted());
        const QString id = QStringLiteral("%1|%2|1").arg(QSysInfo::machineHostName().left(40)).arg(outro.processId());
        QVERIFY(qv::RunningCopy::mayBeRunning(id));
        outro.kill();
        QVERIFY(outro.waitForFinished());
        QVERIFY(!qv::RunningCopy::mayBeRunning(id));
    }

    void identidadesQueNaoSeJulgam_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("outra máquina") << "outra-maquina|999999999|1";
        QTest::newRow("nome de teste") << "copia-A";
        QTest::newRow("processo inválido") << QSysInfo::machineHostName().left(40) + "|x|1";
    }
    void identidadesQueNaoSeJulgam() {
        QFETCH(QString, id);
        QVERIFY(qv::RunningCopy::mayBeRunning(id));
    }
};

QTEST_MAIN(TestRunningCopy)
#include "test_runningcopy.moc"
