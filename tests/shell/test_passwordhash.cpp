// The one-way form of the users' passwords.
#include "shell/PasswordHash.h"

#include "platform/basics/Environment.h"
#include "support/Fixture.h"

#include <QtTest>

using qvtest::ProgramFolderFixture;

// Every test gets a new fixture whose iteration setting is 1000.
class TestPasswordHash : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> f;

private slots:
    void init() {
        f = std::make_unique<ProgramFolderFixture>(false);
        qv::Settings::setValue(QStringLiteral("Cadastro/Iteracoes"), 1000);
    }
    void cleanup() { f.reset(); }

    void saltedAndOneWay() {
        const QString a = qv::password::hash(QStringLiteral("segredo"));
        const QString b = qv::password::hash(QStringLiteral("segredo"));
        QVERIFY(qv::password::isHashed(a));
        QVERIFY2(a != b, "each hash carries its own salt");
        QVERIFY(!a.contains(QStringLiteral("segredo"), Qt::CaseInsensitive));
        // The hash is made of '$'-separated fields, with the iteration count in field 1, as in
        // "pbkdf2$1000$…": this is the setting that init stored.
        QCOMPARE(a.section(QLatin1Char('$'), 1, 1), QStringLiteral("1000"));
    }

    void verifies_data() {
        // Rows marked "#" are hashed at run time, because the salt changes on every call. Unmarked
        // rows are stored as typed and still match in any letter case.
        QTest::addColumn<QString>("guardada");  // "#" + password: hashed here
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<bool>("confere");
        QTest::newRow("same") << "#Abc12" << "Abc12" << true;
        QTest::newRow("other case") << "#Abc12" << "aBC12" << true;
        QTest::newRow("accented letters in other case") << "#ação" << "AÇÃO" << true;
        QTest::newRow("other password") << "#Abc12" << "Abc13" << false;
        QTest::newRow("prefix") << "#Abc12" << "Abc1" << false;
        QTest::newRow("as typed, any case") << "Teste" << "tEsTe" << true;
        QTest::newRow("as typed, other") << "Teste" << "Testes" << false;
        // A hash with empty salt and key, or with a count that isn't a number, must just fail to
        // match.
        QTest::newRow("damaged hash") << "pbkdf2$1000$$" << "x" << false;
        QTest::newRow("bad count") << "pbkdf2$abc$AAAA$AAAA" << "x" << false;
    }
    void verifies() {
        QFETCH(QString, guardada);
        QFETCH(QString, digitada);
        QFETCH(bool, confere);
        if (guardada.startsWith(QLatin1Char('#')))
            guardada = qv::password::hash(guardada.mid(1));
        QCOMPARE(qv::password::verify(guardada, digitada), confere);
    }

    // A stored hash is checked with its own count, whatever the setting says now.
    void keepsItsOwnIterationCount() {
        const QString guardada = qv::password::hash(QStringLiteral("abc"));
        qv::Settings::setValue(QStringLiteral("Cadastro/Iteracoes"), 2000);
        QVERIFY(qv::password::verify(guardada, QStringLiteral("ABC")));
        QCOMPARE(qv::password::hash(QStringLiteral("abc")).section(QLatin1Char('$'), 1, 1),
                 QStringLiteral("2000"));
        qv::Settings::setValue(QStringLiteral("Cadastro/Iteracoes"), 5);
        // A setting of 5 lies below the floor, so 1000 is used instead.
        QCOMPARE(qv::password::iterations(), 1000);  // never weaker than this
    }
};

QTEST_MAIN(TestPasswordHash)
#include "test_passwordhash.moc"
