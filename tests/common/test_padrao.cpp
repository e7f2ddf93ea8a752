// The shared module's database side: AbreBanco, AbreTabela and its messages, the shared
// recordsets and variables.
#include "common/Frases.h"
#include "common/Padrao.h"
#include "support/Fixture.h"

#include <QtTest>

#include "support/Errors.h"

using namespace Padrao;

using qvtest::errorOf;

// Every test works on a new fixture with two students, RM 12 and RM 7, in the same class. The
// counts and lookups below rely on exactly those two rows.
class TestPadrao : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        fx->exec(QStringLiteral("Insert Into tblCadastro (Rm, Nome, SobreNome, Turma) Values (?, ?, ?, ?)"),
                 {12, QStringLiteral("Ângela"), QStringLiteral("D'Ávila"), QStringLiteral("01 - 1ª Série")});
        fx->exec(QStringLiteral("Insert Into tblCadastro (Rm, Nome, SobreNome, Turma) Values (?, ?, ?, ?)"),
                 {7, QStringLiteral("Bruno"), QStringLiteral("Lima"), QStringLiteral("01 - 1ª Série")});
    }
    // Dropping the fixture after each test lets the next init start from a fresh folder and
    // database.
    void cleanup() { fx.reset(); }

    // The kind number 1, 2 or 3 becomes the recordset's kind unchanged. The three spellings show
    // the table name is matched without regard to case.
    void abreTabelaOpensEachKind_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("nome");
        QTest::newRow("table") << 1 << "tblCadastro";
        QTest::newRow("dynaset, lower case") << 2 << "tblcadastro";
        QTest::newRow("snapshot, upper case") << 3 << "TBLCADASTRO";
    }
    void abreTabelaOpensEachKind() {
        QFETCH(int, tipo);
        QFETCH(QString, nome);
        AbreBanco();
        QVERIFY(Banco);
        RecordsetPtr rs;
        QVERIFY(AbreTabela(rs, nome, tipo));
        QVERIFY(rs);
        QCOMPARE(int(rs->kind()), tipo);
        // Two rows, the ones inserted by init, whatever the kind.
        QCOMPARE(rs->recordCount(), 2);
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
    }

    // 0 and 4 lie just outside the accepted kinds 1 to 3.
    void abreTabelaRefusesOtherKinds_data() {
        QTest::addColumn<int>("tipo");
        QTest::newRow("0") << 0;
        QTest::newRow("4") << 4;
    }
    void abreTabelaRefusesOtherKinds() {
        QFETCH(int, tipo);
        AbreBanco();
        RecordsetPtr rs;
        QVERIFY(AbreTabela(rs, QStringLiteral("tblTurmas"), 1));
        // The reference is copied before the refused call so the test can show it is left pointing
        // at the earlier recordset, not cleared.
        const RecordsetPtr before = rs;
        QVERIFY(!AbreTabela(rs, QStringLiteral("tblCadastro"), tipo));
        QCOMPARE(rs, before);
        const qv::ShownBox box = qv::MessageBoxSeam::last();
        // The message names what the table holds, here the student register. It is one plain box
        // with only OK, icon value 0 and the application's title.
        QCOMPARE(box.text, QStringLiteral("Problemas com abertura do cadastro de alunos"));
        QCOMPARE(box.buttons, qv::mb::OkOnly);
        QCOMPARE(box.icon, 0);
        QCOMPARE(box.title, qv::applicationTitle());
        QCOMPARE(qv::MessageBoxSeam::shown().size(), 1);
    }

    // An unknown table leaves the recordset null. The message falls back to the generic wording
    // "uma parte dos dados" because the table's contents have no name.
    void abreTabelaMissingTable() {
        AbreBanco();
        RecordsetPtr rs;
        QVERIFY(!AbreTabela(rs, QStringLiteral("tblNada"), 2));
        QVERIFY(!rs);
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Não foi possível ler uma parte dos dados: não está no banco de dados.")});
        QCOMPARE(qv::MessageBoxSeam::last().icon, 0);
    }

    // The words around what a table holds agree with it in gender and number.
    void abreTabelaMissingTableAgrees_data() {
        // Each row drops its table first, so AbreTabela takes the missing-table path. For example,
        // "Notas" gives the feminine plural article "as" and the plural verb "estão", while
        // "tblBairros" gives "o" and "está".
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("feminine plural") << "Notas" << "Não foi possível ler as notas: não estão no banco de dados.";
        QTest::newRow("masculine plural") << "Empresa" << "Não foi possível ler os dados da escola: não estão no banco de dados.";
        QTest::newRow("feminine singular") << "Carga" << "Não foi possível ler a carga horária das turmas: não está no banco de dados.";
        QTest::newRow("masculine singular") << "tblBairros" << "Não foi possível ler o cadastro de bairros: não está no banco de dados.";
    }
    void abreTabelaMissingTableAgrees() {
        QFETCH(QString, tabela);
        QFETCH(QString, esperado);
        fx->exec(QStringLiteral("Drop Table ") + tabela);
        AbreBanco();
        RecordsetPtr rs;
        QVERIFY(!AbreTabela(rs, tabela, 2));
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{esperado});
    }

    // First with no connection ever opened, then with it closed: both calls return false and show
    // nothing.
    void abreTabelaWithoutConnectionFailsQuietly() {
        RecordsetPtr rs;
        QVERIFY(!AbreTabela(rs, QStringLiteral("tblCadastro"), 1));
        AbreBanco();
        Banco->close();
        QVERIFY(!AbreTabela(rs, QStringLiteral("tblCadastro"), 1));
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
    }

    // A shared recordset opened on the first connection survives a second AbreBanco that replaces
    // Banco. Its position stays on RM 12, and an edit through it reaches the file, where the new
    // connection reads it back.
    void recordsetOpenedBeforeSecondAbreBancoStillWorks() {
        AbreBanco();
        const qv::DatabasePtr first = Banco;
        QVERIFY(AbreTabela(rsCadastro, QStringLiteral("tblCadastro"), 1));
        rsCadastro->setIndex(QStringLiteral("RM"));
        // The seek uses the RM index set just before, with "=" and the key 12.
        rsCadastro->seek(QStringLiteral("="), {12});
        AbreBanco();
        QVERIFY(Banco != first);
        QCOMPARE(rsCadastro->value(QStringLiteral("Nome")).toString(), QStringLiteral("Ângela"));
        rsCadastro->edit();
        rsCadastro->setValue(QStringLiteral("Nome"), QStringLiteral("Angélica"));
        rsCadastro->update();
        QCOMPARE(Banco->scalar(QStringLiteral("Select Nome From tblCadastro Where Rm = 12")).toString(),
                 QStringLiteral("Angélica"));
        // Closing the current connection ends only its own recordsets.
        RecordsetPtr rs;
        QVERIFY(AbreTabela(rs, QStringLiteral("tblCadastro"), 2));
        Banco->close();
        // The error object code is what moveNext raises on the recordset whose connection was
        // closed, as captured by errorOf.
        QCOMPARE(errorOf([&] { rs->moveNext(); }), qv::err::ObjectInvalid);
        QCOMPARE(rsCadastro->value(QStringLiteral("Rm")).toInt(), 12);
    }

    // The alias refers to the shared variable itself. Reopening replaces the recordset it holds,
    // so the alias sees the new one at position 0, not the one moved to its last row.
    void lastOpenerWins() {
        AbreBanco();
        RecordsetPtr &shared = rsCadastro;
        QVERIFY(AbreTabela(shared, QStringLiteral("tblCadastro"), 2));
        shared->moveLast();
        QVERIFY(AbreTabela(rsCadastro, QStringLiteral("tblCadastro"), 1));
        QCOMPARE(shared->absolutePosition(), 0);
    }

    // The value is bound as a parameter, so the apostrophe in "D'Ávila" needs no quoting. Moving
    // last beforehand shows findFirst repositions onto the match.
    void findFirstWithApostrophe() {
        AbreBanco();
        QVERIFY(AbreTabela(rsCadastro, QStringLiteral("tblCadastro"), 2));
        rsCadastro->moveLast();
        rsCadastro->findFirst(QStringLiteral("SobreNome = ?"), {QStringLiteral("D'Ávila")});
        QVERIFY(!rsCadastro->noMatch());
        QCOMPARE(rsCadastro->value(QStringLiteral("Rm")).toInt(), 12);
    }

    // The fixture built with false has no database file. AbreBanco then leaves Banco null, shows
    // one critical OK-only box naming the file, asks for exit once, and does not create the file.
    void missingDatabaseEndsTheProgram() {
        fx.reset();
        fx = std::make_unique<qvtest::ProgramFolderFixture>(false);
        AbreBanco();
        QVERIFY(!Banco);
        QCOMPARE(qvtest::ProgramFolderFixture::exitCalls(), 1);
        const qv::ShownBox box = qv::MessageBoxSeam::last();
        QCOMPARE(box.text, QStringLiteral("Arquivo quorvantis.mdb inacessível."));
        QCOMPARE(box.icon, qv::mb::Critical);
        QCOMPARE(box.buttons, qv::mb::OkOnly);
        QVERIFY(!QFile::exists(fx->databasePath()));
    }

    // A file that opens but is not a database takes another path: no message, no exit, and the
    // earlier connection stays in Banco.
    void otherOpenFailureKeepsBanco() {
        AbreBanco();
        const qv::DatabasePtr first = Banco;
        // Not a database file: nothing is shown and Banco stays.
        QFile::remove(fx->databasePath());
        QFile f(fx->databasePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' make the file present but unreadable as a database.
        f.write(QByteArray(4096, 'x'));
        f.close();
        AbreBanco();
        QCOMPARE(Banco, first);
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        QCOMPARE(qvtest::ProgramFolderFixture::exitCalls(), 0);
    }

    // LiberaRecordsets both nulls the shared variables and closes the recordsets. The copy kept
    // beforehand shows the object itself is closed, not just released.
    void liberaRecordsetsClosesShared() {
        AbreBanco();
        QVERIFY(AbreTabela(rsCadastro, QStringLiteral("tblCadastro"), 1));
        QVERIFY(AbreTabela(rsEstados, QStringLiteral("Estados"), 3));
        const RecordsetPtr kept = rsCadastro;
        LiberaRecordsets();
        QVERIFY(!rsCadastro && !rsEstados);
        QVERIFY(!kept->isOpen());
        Banco->close();
        // The second call finds the variables already null and the connection closed.
        LiberaRecordsets();   // twice, with the connection gone, is harmless
    }

    // Usuario holds exactly 15 characters: "Ana" is padded with 12 spaces, and "Maria Aparecida da
    // Silva" is cut to its first 15, "Maria Aparecida". NotaFormatada holds 4: "10,00" loses its
    // last character, and setRight pads "7,5" on the left to " 7,5".
    void fixedLengthVariables() {
        Usuario = QStringLiteral("Ana");
        QCOMPARE(QString(Usuario), QStringLiteral("Ana") + QString(12, QLatin1Char(' ')));
        Usuario = QStringLiteral("Maria Aparecida da Silva");
        QCOMPARE(QString(Usuario), QStringLiteral("Maria Aparecida"));
        NotaFormatada = QStringLiteral("10,00");
        QCOMPARE(QString(NotaFormatada), QStringLiteral("10,0"));
        NotaFormatada.setRight(QStringLiteral("7,5"));
        QCOMPARE(QString(NotaFormatada), QStringLiteral(" 7,5"));
    }

    // ResetaVariaveis zeroes the counters, flag and answer, and refills Usuario with 15 spaces,
    // keeping its fixed length. The sizeof checks pin Pagina to 16 bits and Contador to 32.
    void resetaVariaveisStartsAfresh() {
        Contador = 5;
        Flag = true;
        Resposta = 6;
        LoteAtual = 12;
        ResetaVariaveis();
        QCOMPARE(Contador, 0);
        QVERIFY(!Flag);
        QCOMPARE(Resposta, quint8(0));
        QCOMPARE(LoteAtual, 0);
        QCOMPARE(QString(Usuario), QString(15, QLatin1Char(' ')));
        QCOMPARE(sizeof(Pagina), sizeof(qint16));
        QCOMPARE(sizeof(Contador), sizeof(qint32));
    }

    // The school's name and city as stored; the paper's own text only for an empty field, a
    // missing record or table; read also while the shared connection is closed.
    void escolaDoCadastro_data() {
        QTest::addColumn<QVariant>("nome");
        QTest::addColumn<QVariant>("cidade");
        QTest::addColumn<QString>("comoFica");   // "" no change, "sem linha", "sem tabela"
        QTest::addColumn<bool>("bancoAberto");
        QTest::addColumn<QString>("nomeLido");
        QTest::addColumn<QString>("cidadeLida");
        QTest::newRow("como guardados")
            << QVariant(QStringLiteral("Escola Bom-jesus D'ajuda")) << QVariant(QStringLiteral("São Carlos")) << ""
            << true << "Escola Bom-jesus D'ajuda" << "São Carlos";
        QTest::newRow("banco fechado")
            << QVariant(QStringLiteral("Colégio São José")) << QVariant(QStringLiteral("Campinas")) << ""
            << false << "Colégio São José" << "Campinas";
        // A null name, an empty one and one of only spaces all count as missing and give the
        // caller's default.
        QTest::newRow("vazios") << QVariant(QString()) << QVariant(QStringLiteral("  ")) << "" << true << "padrão"
                                << "cidade padrão";
        QTest::newRow("nulos") << QVariant() << QVariant() << "" << true << "padrão" << "cidade padrão";
        QTest::newRow("sem linha") << QVariant(QStringLiteral("X")) << QVariant(QStringLiteral("Y")) << "sem linha"
                                   << true << "padrão" << "cidade padrão";
        QTest::newRow("sem tabela") << QVariant(QStringLiteral("X")) << QVariant(QStringLiteral("Y")) << "sem tabela"
                                    << true << "padrão" << "cidade padrão";
    }
    void escolaDoCadastro() {
        QFETCH(QVariant, nome);
        QFETCH(QVariant, cidade);
        QFETCH(QString, comoFica);
        QFETCH(bool, bancoAberto);
        QFETCH(QString, nomeLido);
        QFETCH(QString, cidadeLida);
        // The update sets every row of Empresa. The next two lines then remove the row or the
        // whole table when the case asks for it.
        fx->exec(QStringLiteral("Update Empresa Set Nome = ?, Cidade = ?"), {nome, cidade});
        if (comoFica == QLatin1String("sem linha")) fx->exec(QStringLiteral("Delete From Empresa"));
        if (comoFica == QLatin1String("sem tabela")) fx->exec(QStringLiteral("Drop Table Empresa"));
        AbreBanco();
        // Closing right after opening shows both readers still get the stored values without the
        // shared connection.
        if (!bancoAberto) Banco->close();
        QCOMPARE(NomeDaEscola(QStringLiteral("padrão")), nomeLido);
        QCOMPARE(CidadeDaEscola(QStringLiteral("cidade padrão")), cidadeLida);
        // No case shows a message, not even a missing table.
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
    }

    // A sentence naming the school reads as Portuguese whatever the school is called.
    // Real names of schools, classes and courses, as the papers join them to "de" and "em"; the
    // kind noun is used only when the name's first word does not tell its article.
    void nameJoinedWithItsArticle_data() {
        // For example, "A Escola Viva" with "de" merges the name's own article into "da" and drops
        // it from the name. "Santa Maria" tells no article, so the kind noun comes in: "da escola
        // Santa Maria". Acronyms take their gender from what they abbreviate: EMEF gives "na",
        // CIEP gives "do".
        QTest::addColumn<QString>("preposicao");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("seIncerto");
        QTest::addColumn<QString>("junto");
        const QString escola = QStringLiteral("escola"), turma = QStringLiteral("turma"), curso = QStringLiteral("curso");
        QTest::newRow("colégio") << "de" << "Colégio Pelvarindo" << escola << "do Colégio Pelvarindo";
        QTest::newRow("colegio sem acento") << "em" << "Colegio São Bento" << escola << "no Colegio São Bento";
        QTest::newRow("escola") << "de" << "Escola Santa Luzia" << escola << "da Escola Santa Luzia";
        QTest::newRow("escola em") << "em" << "Escola Santa Luzia" << escola << "na Escola Santa Luzia";
        QTest::newRow("creche") << "de" << "Creche Pequeno Príncipe" << escola << "da Creche Pequeno Príncipe";
        QTest::newRow("instituto em") << "em" << "Instituto São José" << escola << "no Instituto São José";
        QTest::newRow("centro educacional") << "de" << "Centro Educacional Sesi 402" << escola
                                            << "do Centro Educacional Sesi 402";
        QTest::newRow("educandário") << "em" << "Educandário Nossa Senhora" << escola << "no Educandário Nossa Senhora";
        QTest::newRow("liceu") << "de" << "Liceu de Artes e Ofícios" << escola << "do Liceu de Artes e Ofícios";
        QTest::newRow("fundação") << "de" << "Fundação Bradesco" << escola << "da Fundação Bradesco";
        QTest::newRow("faculdade") << "em" << "Faculdade Livre" << escola << "na Faculdade Livre";
        QTest::newRow("sigla E.E.") << "de" << "E.E. Prof. Ari" << escola << "da E.E. Prof. Ari";
        QTest::newRow("sigla EMEF") << "em" << "EMEF Monteiro Lobato" << escola << "na EMEF Monteiro Lobato";
        QTest::newRow("sigla de centro") << "de" << "CIEP 201" << escola << "do CIEP 201";
        QTest::newRow("sistema") << "de" << "Sistema Objetivo de Ensino" << escola << "do Sistema Objetivo de Ensino";
        QTest::newRow("sem cadastro") << "de" << "Nome do Colégio" << escola << "do Nome do Colégio";
        QTest::newRow("maiúsculas") << "de" << "EXTERNATO SÃO LUÍS" << escola << "do EXTERNATO SÃO LUÍS";
        QTest::newRow("com artigo") << "de" << "A Escola Viva" << escola << "da Escola Viva";
        QTest::newRow("com artigo o") << "em" << "O Pequeno Polegar" << escola << "no Pequeno Polegar";
        QTest::newRow("nome próprio") << "em" << "Objetivo" << escola << "no Objetivo";
        QTest::newRow("nome de santa") << "de" << "Santa Maria" << escola << "da escola Santa Maria";
        QTest::newRow("ano") << "em" << "6º Ano A" << turma << "no 6º Ano A";
        QTest::newRow("série") << "em" << "5ª Série A" << turma << "na 5ª Série A";
        QTest::newRow("ano sem o sinal") << "em" << "1 ano B" << turma << "no 1 ano B";
        QTest::newRow("pré") << "em" << "Pré II" << turma << "no Pré II";
        // "Infantil" does not tell the article, so "turma" is put before it and decides "na".
        QTest::newRow("turma incerta") << "em" << "Infantil 4" << turma << "na turma Infantil 4";
        QTest::newRow("educação infantil") << "de" << "Educação Infantil" << curso << "da Educação Infantil";
        QTest::newRow("ensino fundamental") << "de" << "Ensino Fundamental" << curso << "do Ensino Fundamental";
        QTest::newRow("sigla de curso") << "de" << "EJA" << curso << "da EJA";
        // Likewise "Normal" brings in "curso", giving "do curso Normal Superior".
        QTest::newRow("curso incerto") << "de" << "Normal Superior" << curso << "do curso Normal Superior";
    }
    void nameJoinedWithItsArticle() {
        QFETCH(QString, preposicao);
        QFETCH(QString, nome);
        QFETCH(QString, seIncerto);
        QFETCH(QString, junto);
        QCOMPARE(ComArtigo(preposicao, nome, seIncerto), junto);
    }

    // The queued No answers the next box. MsgBox returns it as 7, and the box keeps the text, its
    // leading space included, the question icon and the given title.
    void msgBoxAnswersThroughTheSeam() {
        qv::MessageBoxSeam::queue(qv::mb::No);
        QCOMPARE(MsgBox(QStringLiteral(" Tem Certeza?"), qv::mb::YesNo | qv::mb::Question, QStringLiteral("Aviso")), 7);
        const qv::ShownBox box = qv::MessageBoxSeam::last();
        QCOMPARE(box.text, QStringLiteral(" Tem Certeza?"));
        QCOMPARE(box.icon, qv::mb::Question);
        QCOMPARE(box.title, QStringLiteral("Aviso"));
    }
};

QTEST_MAIN(TestPadrao)
#include "test_padrao.moc"
