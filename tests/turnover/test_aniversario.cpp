// The birthday list of a month: students, parents and teachers.
#include "ListasTeste.h"

#include "platform/printing/Printer.h"

#include <QtTest>

using namespace qvtest;

// Tests of the "Aniversario" window. Each test fills tblCadastro or tblProfessores in a fresh
// program folder, prints one month through imprimeLista and then reads the captured print job back
// from PrinterSeam by exact x and y positions.
class TestAniversario : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;
    // The address line expected for every student that aluno inserts. The stored parts carry
    // blanks (' Rua A ', 'Centro '), and the expected line holds them trimmed, joined by ", ", " -
    // ", " - CEP: " and " -".
    const QString endereco = QStringLiteral("Endereço: Rua A, 12 - Centro - CEP: 13.480-000 -Zizidovo");

    // Inserts one active student with surname Lima. The father José Lima and the mother Rosa Lima
    // always come with telephones and the same address, but their birth dates default to null, so
    // a parent appears only when nascPai or nascMae is given. A null QVariant for telephone stores
    // a null telephone.
    void aluno(int rm, const QString &nome, const QVariant &nasc, const QVariant &telefone = QStringLiteral("3333-0000"),
               const QVariant &nascPai = {}, const QVariant &nascMae = {}) {
        fx->exec(QStringLiteral(
                     "Insert Into tblCadastro (Rm, Nome, SobreNome, Data_Nasc, Telefone, Pai, Fone_Pai, Nasc_Pai, Mae, "
                     "Fone_Mae, Nasc_Mae, endereco, Numero, Bairro, CEP, Cidade, status) Values "
                     "(?, ?, 'Lima', ?, ?, 'José Lima', '1111-1111', ?, 'Rosa Lima', '2222-2222', ?, ' Rua A ', '12', "
                     "'Centro ', '13.480-000', 'Zizidovo', 'Ativo')"),
                 {rm, nome, nasc, telefone, nascPai, nascMae});
    }
    // Inserts a teacher with a fixed telephone and address. A null nasc leaves the birth date
    // empty, and listsStudentsParentsAndTeachersOfTheMonth shows that such a teacher, Prof. Edu,
    // is listed in no month.
    void professor(const QString &nome, const QVariant &nasc) {
        fx->exec(QStringLiteral("Insert Into tblProfessores (proNome, proDataNascimento, proTelefone, proEndereco, "
                                "Bairro, proCEP, Cidade) Values (?, ?, '4444-4444', 'Av. B', 'Vila', '13480-000', 'Zizidovo')"),
                 {nome, nasc});
    }
    // Chooses month mes (1 to 12) and prints. It returns whether the window stayed open: the tests
    // expect false after a good print and true after a printer failure.
    bool imprime(int mes = 3) {
        return imprimeLista(QStringLiteral("Aniversario"), [&](qv::FormWindow *w) {
            QComboBox *c = lista(w, QStringLiteral("Combo2"));
            // A failing QCOMPARE here returns only from the lambda. The month is then left unset
            // but the print still runs, and the test is still marked failed.
            QCOMPARE(c->count(), 12);
            QCOMPARE(c->itemText(2), QStringLiteral("03 - março"));
            // The combo lists the months from index 0, so March (mes 3) is index 2, matching the
            // item text checked above.
            c->setCurrentIndex(mes - 1);
        });
    }
    // Text items in column x from y 35 down, which leaves out the logo, the title and anything
    // else above the first section. Since x is compared exactly, it must be the exact column the
    // window prints at.
    static QList<qv::PrintItem> emX(const qv::PrintJob &job, double x) {
        QList<qv::PrintItem> r;
        for (const qv::PrintItem &i : job.items)
            if (i.kind == qv::PrintItem::Text && i.x == x && i.y >= 35) r << i;
        return r;
    }

private slots:
    // Each test gets its own program folder, so rows inserted by one test never reach another.
    void init() { fx = std::make_unique<ProgramFolderFixture>(); }
    void cleanup() {
        // The windows are unloaded first, while the folder and its database still exist.
        descarregaTudo();
        fx.reset();
    }

    // Names another program stored with blanks, marks or control characters are printed as they
    // are seen.
    void namesStoredByAnotherProgram() {
        // alunosDeOutroPrograma stores birth dates 2015-03-11 to 2015-03-16, so all six students
        // fall in the default month, March.
        alunosDeOutroPrograma(*fx, QStringLiteral("01 - 1ª Série A"));
        QVERIFY(!imprime());
        QStringList nomes;
        for (const qv::PrintItem &i : emX(qv::PrinterSeam::lastJob(), 50)) nomes << i.text;
        // The printed names are sorted in Portuguese order before comparing, so the test holds
        // whatever order the window prints them in.
        qv::sortPortuguese(nomes);
        QCOMPARE(nomes, nomesDeOutroPrograma);
    }

    void emptyMonthPrintsTheSectionsOnOnePage() {
        // Ana is born in April while March is printed, so all three sections are empty. Each
        // heading ("* * *" at y 35, 48 and 64) is still followed by its rule line, and everything
        // fits on one page.
        aluno(1, QStringLiteral("Ana"), QDate(2015, 4, 2));
        QVERIFY(!imprime());
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(job.pages, 1);
        QStringList linhas;
        // Each row becomes "y, then the first five characters", for example "35 * * *" or "40
        // -----".
        for (const qv::PrintItem &i : emX(job, 5)) linhas << QStringLiteral("%1 %2").arg(i.y).arg(i.text.left(5));
        QCOMPARE(linhas, QStringList({"35 * * *", "40 -----", "48 * * *", "56 -----", "64 * * *", "72 -----"}));
        QCOMPARE(job.findText(QStringLiteral("* * * Pais"))->y, 48.0);
        QCOMPARE(job.findText(QStringLiteral("* * * Professores"))->y, 64.0);
        const qv::PrintItem *titulo = job.findText(QStringLiteral("Relação de Aniversariantes do Mês de março"));
        QCOMPARE(QPointF(titulo->x, titulo->y), QPointF(65, 27));
        bool logo = false;
        // The logo is looked for as a picture at (5, 0). The failure message says that Logo.gif
        // must be found under the name logo.gif, which differs only in case.
        for (const qv::PrintItem &i : job.items) logo |= i.kind == qv::PrintItem::Picture && i.x == 5 && i.y == 0;
        QVERIFY2(logo, "Logo.gif acha logo.gif");
    }

    void listsStudentsParentsAndTeachersOfTheMonth() {
        // Ana and both her parents have March birthdays. Beto is born in March 2014 and has no
        // telephone. Caio has no birth date at all, and of the two teachers only Dora is born in
        // March.
        aluno(1, QStringLiteral("Ana"), QDate(2015, 3, 9), QStringLiteral("3333-0000"), QDate(1980, 3, 1),
              QDate(1982, 3, 30));
        aluno(2, QStringLiteral("Beto"), QDate(2014, 3, 20), QVariant());
        aluno(3, QStringLiteral("Caio"), QVariant(), QStringLiteral("3333-0003"));
        professor(QStringLiteral("Prof. Dora"), QDate(1970, 3, 5));
        professor(QStringLiteral("Prof. Edu"), QVariant());
        QVERIFY(!imprime());
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QStringList nomes;
        for (const qv::PrintItem &i : emX(job, 50)) nomes << i.text;
        // Students come first, then parents (father before mother), then teachers. Caio, who has
        // no birth date, is missing.
        QCOMPARE(nomes, QStringList({"Ana Lima", "Beto Lima", "José Lima", "Rosa Lima", "Prof. Dora"}));
        QCOMPARE(job.findText(QStringLiteral("Ana Lima"))->y, 40.0);
        QCOMPARE(job.findText(QStringLiteral("3333-0000"))->x, 150.0);
        // Beto has no telephone: nothing in its column on his row.
        for (const qv::PrintItem &i : emX(job, 150)) QVERIFY(i.y != 55.0);
        int enderecos = 0;
        for (const qv::PrintItem &i : emX(job, 5)) enderecos += i.text == endereco;
        // Four address lines are expected: Ana's, Beto's, José's and Rosa's, since aluno gives the
        // parents the student's address. The teacher's own address is checked in the next line.
        QCOMPARE(enderecos, 4);
        QVERIFY(job.findText(QStringLiteral("Endereço: Av. B - Vila - CEP: 13480-000 -Zizidovo")));
        QVERIFY(job.findText(QStringLiteral("José Lima"))->y < job.findText(QStringLiteral("Rosa Lima"))->y);
    }

    // A part the record leaves empty prints nothing of its own, separator and label included; a
    // student with no address prints no address line.
    void emptyPartsOfTheAddressPrintNothing_data() {
        // Each row gives the five parts in this order and the single line expected under Ana. An
        // empty string means that no line is expected.
        QTest::addColumn<QVariantList>("partes");   // endereco, Numero, Bairro, CEP, Cidade
        QTest::addColumn<QString>("linha");
        QTest::newRow("sem endereço") << QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), QVariant()} << "";
        // Parts holding only blanks count as empty, just as nulls do.
        QTest::newRow("brancos") << QVariantList{" ", "", " ", "", " "} << "";
        QTest::newRow("só a cidade") << QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), "Cuiabá"}
                                     << "Endereço: Cuiabá";
        // When the CEP is missing, the city keeps its " -" separator with no blank after it. When
        // the city stands alone, it follows "Endereço: " directly.
        QTest::newRow("sem número") << QVariantList{"Rua A", QVariant(), "Centro", QVariant(), "Cuiabá"}
                                    << "Endereço: Rua A - Centro -Cuiabá";
        QTest::newRow("sem bairro") << QVariantList{"Rua A", "12", QVariant(), "78.000-000", "Cuiabá"}
                                    << "Endereço: Rua A, 12 - CEP: 78.000-000 -Cuiabá";
    }
    void emptyPartsOfTheAddressPrintNothing() {
        QFETCH(QVariantList, partes);
        QFETCH(QString, linha);
        // The birth date puts Ana in March, so hers is the only entry and her address row is at y
        // 45.
        fx->exec(QStringLiteral("Insert Into tblCadastro (Rm, Nome, SobreNome, Data_Nasc, endereco, Numero, Bairro, CEP, "
                                "Cidade, status) Values (1, 'Ana', 'Lima', ?, ?, ?, ?, ?, ?, 'Ativo')"),
                 QVariantList{QDate(2015, 3, 9)} + partes);
        QVERIFY(!imprime());
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QStringList enderecos;
        for (const qv::PrintItem &i : emX(job, 5))
            if (i.y == 45) enderecos << i.text;
        QCOMPARE(enderecos, linha.isEmpty() ? QStringList() : QStringList{linha});
    }

    void fourteenEntriesAPage() {
        // Fifteen March students, Aluno01 to Aluno15, born on days 1 to 15. The zero-padded names
        // let each one be found by its exact text.
        for (int i = 1; i <= 15; ++i) aluno(i, QStringLiteral("Aluno%1").arg(i, 2, 10, QLatin1Char('0')), QDate(2015, 3, i));
        QVERIFY(!imprime());
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        for (int i = 1; i <= 14; ++i) {
            const qv::PrintItem *e = job.findText(QStringLiteral("Aluno%1 Lima").arg(i, 2, 10, QLatin1Char('0')));
            QCOMPARE(e->page, 1);
            // Entries are 15 units apart from y 40, so Aluno14 is at 40 + 15 × 13 = 235. The
            // fifteenth entry starts page 2, at y 40 again.
            QCOMPARE(e->y, 40.0 + 15 * (i - 1));
        }
        const qv::PrintItem *e15 = job.findText(QStringLiteral("Aluno15 Lima"));
        QCOMPARE(e15->page, 2);
        QCOMPARE(e15->y, 40.0);
    }

    void printerFailureShowsTheMessage() {
        aluno(1, QStringLiteral("Ana"), QDate(2015, 3, 9));
        // Only the next print fails. The window stays open and shows one message, and every job
        // the seam recorded must be marked cancelled.
        qv::PrinterSeam::failNext();
        QVERIFY(imprime());
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Impressora desligada.")});
        for (const qv::PrintJob &j : qv::PrinterSeam::jobs()) QVERIFY(j.cancelled);
    }

    void closesAfterTheStudentTableFailedToOpen() {
        // With tblCadastro gone, opening the student table fails. Exactly one message, naming the
        // student register, is expected before the lambda closes the window.
        fx->exec(QStringLiteral("Drop Table tblCadastro"));
        abre(QStringLiteral("Aniversario"), [](qv::FormWindow *w) { w->close(); });
        QCOMPARE(qv::MessageBoxSeam::texts().size(), 1);
        QVERIFY2(qv::MessageBoxSeam::texts().first().contains(QStringLiteral("o cadastro de alunos")),
                 qPrintable(qv::MessageBoxSeam::texts().first()));
    }
};

QTEST_MAIN(TestAniversario)
#include "test_aniversario.moc"
