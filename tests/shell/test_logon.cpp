// The login: lookups in any letter case, attempts, the armed registration, UltLote.
#include "support/Janelas.h"

#include "shell/Logon.h"

#include <QApplication>
#include <QGroupBox>
#include <QProcess>

using namespace qvtest;
using qvtest::ProgramFolderFixture;

// Each test opens the login through noLogin with a callback that types and presses OK, then reads
// the message boxes recorded by MessageBoxSeam; requests to end the program are counted by
// ProgramFolderFixture::exitCalls, and the test goes on after them, so it can check the state they
// leave.
class TestLogon : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> f;

    // Reads the text of the line edit that caixa finds by object name.
    static QString texto(qv::FormWindow *w, const char *nome) { return caixa(w, nome)->text(); }
    // The name and password typed key by key into emptied boxes.
    static void digitaTecla(qv::FormWindow *w, const QString &usuario, const QString &senha) {
        // Each box is emptied through key events (select all, then Delete) and then filled one key
        // press per character, the way a user types.
        for (const auto &[nome, conteudo] : {std::pair{"txtUsuario", usuario}, std::pair{"txtSenha", senha}}) {
            QLineEdit *c = caixa(w, nome);
            c->setFocus();
            c->selectAll();
            QTest::keyClick(c, Qt::Key_Delete);
            QTest::keyClicks(c, conteudo);
        }
    }

private slots:
    void init() {
        f = std::make_unique<ProgramFolderFixture>();
        iteracoesRapidas();
    }
    void cleanup() {
        descarregaTudo();
        f.reset();
    }

    // Each row stores a user and types the name and password in another letter case; usuario is
    // the expected Padrao::Usuario, the stored spelling padded to 15 characters, e.g. "Maria" plus
    // ten blanks or "Ana Lima" plus seven.
    void storedUserLogsInInAnyCase_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("senhaDigitada");
        QTest::addColumn<QString>("usuario");
        QTest::newRow("all upper") << "Maria"
                                   << "abc12"
                                   << "MARIA"
                                   << "ABC12"
                                   << "Maria          ";
        QTest::newRow("mixed") << "Maria"
                               << "abc12"
                               << "mArIa"
                               << "AbC12"
                               << "Maria          ";
        QTest::newRow("five letters lower") << "Paulo"
                                            << "Xy9"
                                            << "paulo"
                                            << "xy9"
                                            << "Paulo          ";
        QTest::newRow("two words") << "Ana Lima"
                                   << "s"
                                   << "ana lima"
                                   << "S"
                                   << "Ana Lima       ";
    }
    // A successful login must show no message box, set Padrao::Usuario to the stored spelling,
    // close the database and unload Logon; the splash then leads to the main window, whose panel 3
    // shows the same padded name, with no exit requested.
    void storedUserLogsInInAnyCase() {
        QFETCH(QString, nome);
        QFETCH(QString, senha);
        QFETCH(QString, digitado);
        QFETCH(QString, senhaDigitada);
        QFETCH(QString, usuario);
        adicionaUsuario(*f, nome, senha);
        bool bancoAberto = true;
        noLogin([&](qv::FormWindow *w) {
            digita(w, digitado, senhaDigitada);
            clicaOk(w);
            // The database state is read inside the callback, right after OK has been handled.
            bancoAberto = Padrao::Banco && Padrao::Banco->isOpen();
        });
        QVERIFY(qv::MessageBoxSeam::texts().isEmpty());
        QCOMPARE(QString(Padrao::Usuario), usuario);
        QVERIFY2(!bancoAberto, "the login closes the database");
        QVERIFY(!qv::Forms::find(QStringLiteral("Logon")));
        Principal *p = passaPeloSplash();
        QVERIFY(p);
        QCOMPARE(p->panelText(1), QStringLiteral("Ativo"));
        QCOMPARE(p->panelText(3), usuario);
        QCOMPARE(ProgramFolderFixture::exitCalls(), 0);
    }

    // A working file written by a newer version of the program: the login says so and ends the
    // program; the file is left as it is.
    void newerDatabaseIsRefusedAtTheLogin() {
        // The file's SQLite user_version is set far above its usual value, to stand for a file
        // written by a newer program.
        f->exec(QStringLiteral("PRAGMA user_version = 100000"));
        bool abriu = false;
        qv::FormsSeam::onModal(QStringLiteral("Logon"), [&](qv::FormWindow *) { abriu = true; });
        qv::Forms::showModal(QStringLiteral("Logon"));
        // Exactly one critical box mentioning the newer version and one exit request; reopening
        // the file shows its user_version untouched.
        const QStringList textos = qv::MessageBoxSeam::texts();
        QVERIFY2(textos.size() == 1 && textos.first().contains(QStringLiteral("versão mais nova do programa")),
                 qPrintable(textos.join(" | ")));
        QCOMPARE(qv::MessageBoxSeam::last().icon, int(qv::mb::Critical));
        QCOMPARE(ProgramFolderFixture::exitCalls(), 1);
        auto db = qv::Database::open(f->databasePath());
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA user_version")).toInt(), 100000);
        db->close();
        Q_UNUSED(abriu);
    }

    // An upgrade that fails (a unique index over rows that repeat, in an older file) is said in
    // Portuguese with its cause, and the program ends before anything is written: the file keeps
    // its version and its rows, and no login goes on over it.
    void failedUpgradeEndsTheLoginSayingWhat() {
        // Dropping the Estados index lets a second 'SP' row go in; dropping UltLote and setting
        // user_version to 439 turn the file into an older one, which the login tries to upgrade
        // and fails on the repeated rows.
        f->exec(QStringLiteral("Drop Index Estados on Estados"));
        f->exec(QStringLiteral("Insert Into Estados (Sigla, Estado) Values ('SP', 'Outro')"));
        f->exec(QStringLiteral("Drop Table UltLote"));
        f->exec(QStringLiteral("PRAGMA user_version = 439"));
        qv::FormsSeam::onModal(QStringLiteral("Logon"), [](qv::FormWindow *) {});
        qv::Forms::showModal(QStringLiteral("Logon"));
        const QStringList textos = qv::MessageBoxSeam::texts();
        // The message must begin with the fixed sentence about the failed upgrade and must also
        // carry the cause, the repeated state code.
        QVERIFY2(textos.size() == 1 &&
                     textos.first().startsWith(QStringLiteral("O banco de dados quorvantis.mdb não pôde ser atualizado "
                                                              "para esta versão do programa")) &&
                     textos.first().contains(QStringLiteral("já existe um estado com esta sigla")),
                 qPrintable(textos.join(" | ")));
        QCOMPARE(qv::MessageBoxSeam::last().icon, int(qv::mb::Critical));
        QCOMPARE(ProgramFolderFixture::exitCalls(), 1);
        // The exit is requested once, with code 1.
        QCOMPARE(ProgramFolderFixture::lastExitCode(), 1);
        auto db = qv::Database::open(f->databasePath());
        // The version stays 439, UltLote is still missing and both 'SP' rows remain, so none of
        // the upgrade's steps stayed in the file.
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA user_version")).toInt(), 439);
        QVERIFY(!db->hasTable(QStringLiteral("UltLote")));
        QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From Estados Where Sigla = 'SP'")).toInt(), 2);
        db->close();
    }

    // Another program holding the file (a write under way in python3's sqlite3, in a process of
    // its own): the login has nothing typed and no "Gravar"; it says which program holds the
    // file and what to do, and ends the program, leaving the file as it was.
    void fileHeldByAnotherProgramSaysWhatToDo_data() {
        // trava holds the SQL statements the child process runs, separated by ';'.
        QTest::addColumn<QString>("trava");
        QTest::addColumn<bool>("antigo");   // a file the login must bring up to date
        // The first row locks a current file with BEGIN EXCLUSIVE; the second makes the file an
        // old one and holds a write transaction with an uncommitted insert.
        QTest::newRow("ninguém lê") << "BEGIN EXCLUSIVE" << false;
        QTest::newRow("arquivo antigo, outra gravação em andamento")
            << "BEGIN IMMEDIATE; INSERT INTO Estados (Sigla, Estado) VALUES ('XX', 'Outro')" << true;
    }
    void fileHeldByAnotherProgramSaysWhatToDo() {
        QFETCH(QString, trava);
        QFETCH(bool, antigo);
        if (antigo) {
            f->exec(QStringLiteral("Drop Table UltLote"));
            f->exec(QStringLiteral("PRAGMA user_version = 439"));
        }
        // The child connects with isolation_level=None so its BEGIN statements are sent as
        // written, runs each statement, prints "preso" and then blocks on stdin, holding the lock
        // until its stdin closes, when it rolls back.
        QProcess outro;
        outro.start(QStringLiteral("python3"),
                    {QStringLiteral("-c"), QStringLiteral("import sqlite3, sys\n"
                                                          "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                                          "for s in sys.argv[2].split(';'): c.execute(s)\n"
                                                          "print('preso', flush=True)\n"
                                                          "sys.stdin.read()\n"
                                                          "c.execute('ROLLBACK')\n"),
                     f->databasePath(), trava});
        QVERIFY(outro.waitForStarted());
        const qint64 pid = outro.processId();
        // Waiting for "preso" ensures the lock is held before the login tries the file.
        QVERIFY(outro.waitForReadyRead(20000));
        QCOMPARE(outro.readLine().trimmed(), QByteArray("preso"));

        qv::FormsSeam::onModal(QStringLiteral("Logon"), [](qv::FormWindow *) {});
        qv::Forms::showModal(QStringLiteral("Logon"));
        // Closing the child's stdin ends its read, so it rolls back and exits; waiting for that
        // ensures the file is free before it is reopened below.
        outro.closeWriteChannel();
        QVERIFY(outro.waitForFinished(20000));

        const QStringList textos = qv::MessageBoxSeam::texts();
        QCOMPARE(textos.size(), 1);
        // The expected text names the child by its process id, which is taken from QProcess.
        const QString esperado = QStringLiteral("O banco de dados quorvantis.mdb está em uso por outro programa "
                                                "(python3, processo %1), que não deixa o sistema abri-lo. Feche esse "
                                                "programa (ou espere que ele termine o que está fazendo no banco de "
                                                "dados) e abra o sistema de novo. O sistema será encerrado agora; "
                                                "nada foi alterado no banco de dados.")
                                     .arg(pid);
        QCOMPARE(textos.first(), esperado);
        QCOMPARE(qv::MessageBoxSeam::last().icon, int(qv::mb::Critical));
        QCOMPARE(ProgramFolderFixture::exitCalls(), 1);
        auto db = qv::Database::open(f->databasePath());
        // The version is 439 exactly when the file was old, so the login upgraded nothing; UltLote
        // is there only for the current file, and the child's 'XX' row was rolled back.
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA user_version")).toInt() == 439, antigo);
        QCOMPARE(db->hasTable(QStringLiteral("UltLote")), !antigo);
        QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From Estados Where Sigla = 'XX'")).toInt(), 0);
        db->close();
    }

    // The form's caption, the 10-character limit of both boxes, the masked password and the
    // tooltips are checked; Padrao::Resposta starts at 7 when the form opens.
    void captionAndLimits() {
        noLogin([&](qv::FormWindow *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("QUORVANTIS- Versão 1.0"));
            QCOMPARE(caixa(w, "txtUsuario")->maxLength(), 10);
            QCOMPARE(caixa(w, "txtSenha")->maxLength(), 10);
            QCOMPARE(caixa(w, "txtSenha")->echoMode(), QLineEdit::Password);
            QCOMPARE(caixa(w, "txtUsuario")->toolTip(),
                     QStringLiteral("Digite até 10 letras ou números"));
            QCOMPARE(caixa(w, "txtSenha")->toolTip(),
                     QStringLiteral("Digite até 7 letras ou números"));
            QCOMPARE(w->findChild<QPushButton *>("cmdOK")->text(), QStringLiteral("&OK"));
            QCOMPARE(w->findChild<QPushButton *>("cmdCancelar")->text(), QStringLiteral("&Sair"));
            QCOMPARE(w->findChild<QGroupBox *>("Frame1")->title(),
                     QStringLiteral("   Identificação do usuário"));
            QCOMPARE(Padrao::Resposta, quint8(7));
        });
        QCOMPARE(ProgramFolderFixture::exitCalls(), 1);  // closing it by its frame leaves
    }

    // Five OKs with an empty password each show "Senha inválida!" as information and return focus
    // to the name box, yet the attempt count stays 0 and no exit is requested.
    void emptyPasswordNeverEnds() {
        adicionaUsuario(*f, "Maria", "abc");
        noLogin([&](qv::FormWindow *w) {
            for (int i = 0; i < 5; ++i) {
                digita(w, QStringLiteral("Maria"), QString());
                clicaOk(w);
                QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Senha inválida!"));
                QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Information);
                QCOMPARE(w->focusWidget(), caixa(w, "txtUsuario"));
            }
            QCOMPARE(static_cast<Logon *>(w)->tentativas(), quint8(0));
            QCOMPARE(ProgramFolderFixture::exitCalls(), 0);
            // The empty tries counted nothing: two refusals still leave the right pair a chance.
            digita(w, QStringLiteral("Maria"), QStringLiteral("x"));
            clicaOk(w);
            clicaOk(w);
            digita(w, QStringLiteral("Maria"), QStringLiteral("abc"));
            clicaOk(w);
            // The third counted attempt, made here with the right pair, is answered with " Tempo
            // Esgotado!" and not with a login.
            QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral(" Tempo Esgotado!"));
        });
    }

    // Two wrong tries (wrong password, then unknown user) get critical refusals; the third, with
    // the right pair, gets " Tempo Esgotado!" as information and an exit request while the window
    // is still open, and no user is set.
    void thirdAttemptEndsEvenWhenRight() {
        adicionaUsuario(*f, "Maria", "abc");
        int saidasNaJanela = -1;
        noLogin([&](qv::FormWindow *w) {
            digita(w, QStringLiteral("Maria"), QStringLiteral("errada"));
            clicaOk(w);
            digita(w, QStringLiteral("Joao"), QStringLiteral("abc"));
            clicaOk(w);
            QCOMPARE(ProgramFolderFixture::exitCalls(), 0);
            QCOMPARE(texto(w, "txtSenha"), QStringLiteral("abc"));  // boxes keep their text
            digita(w, QStringLiteral("Maria"), QStringLiteral("abc"));
            clicaOk(w);
            saidasNaJanela = ProgramFolderFixture::exitCalls();
        });
        const QList<qv::ShownBox> caixas = qv::MessageBoxSeam::shown();
        QCOMPARE(caixas.size(), 3);
        QCOMPARE(caixas[0].text, QStringLiteral("Senha inválida!"));
        QCOMPARE(caixas[0].icon, qv::mb::Critical);
        QCOMPARE(caixas[1].text, QStringLiteral("Senha inválida!"));
        QCOMPARE(caixas[2].text, QStringLiteral(" Tempo Esgotado!"));
        QCOMPARE(caixas[2].icon, qv::mb::Information);
        QCOMPARE(saidasNaJanela, 1);
        QCOMPARE(QString(Padrao::Usuario).trimmed(), QString());
    }

    // The registration is offered only for the exact code (6402 unless Cadastro/Codigo sets
    // another, which then replaces it) together with the phrase in any letter case; "6402 " with a
    // trailing blank, or a different phrase, is refused as a wrong password.
    void registrationOffer_data() {
        QTest::addColumn<QString>("codigoConfigurado");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("oferece");
        QTest::newRow("code and phrase") << QString() << "6402"
                                         << "Lume Cravo" << true;
        QTest::newRow("phrase lower case") << QString() << "6402"
                                           << "lume cravo" << true;
        QTest::newRow("phrase upper case") << QString() << "6402"
                                           << "LUME CRAVO" << true;
        QTest::newRow("code with trailing space") << QString() << "6402 "
                                                  << "lume cravo" << false;
        QTest::newRow("other phrase") << QString() << "6402"
                                      << "Lume" << false;
        QTest::newRow("code from the settings") << "7788"
                                                << "7788"
                                                << "Lume Cravo" << true;
        QTest::newRow("default code replaced") << "7788"
                                               << "6402"
                                               << "Lume Cravo" << false;
    }
    void registrationOffer() {
        QFETCH(QString, codigoConfigurado);
        QFETCH(QString, nome);
        QFETCH(QString, senha);
        QFETCH(bool, oferece);
        if (!codigoConfigurado.isEmpty())
            qv::Settings::setValue(QStringLiteral("Cadastro/Codigo"), codigoConfigurado);
        // The offer, when it comes, is answered No.
        qv::MessageBoxSeam::queue(qv::mb::No);
        noLogin([&](qv::FormWindow *w) {
            digita(w, nome, senha);
            clicaOk(w);
        });
        const QStringList textos = qv::MessageBoxSeam::texts();
        if (oferece) {
            QCOMPARE(textos.value(0), QStringLiteral("Cadastrar novo usuário?"));
            // The offer is a Yes/No box with no icon.
            QCOMPARE(qv::MessageBoxSeam::shown().value(0).buttons, qv::mb::YesNo);
            QCOMPARE(qv::MessageBoxSeam::shown().value(0).icon, 0);
        } else {
            QCOMPARE(textos, QStringList{QStringLiteral("Senha inválida!")});
            qv::MessageBoxSeam::clear();
        }
    }

    // A code or phrase set longer than the boxes' usual 10 characters is typed key by key whole
    // and arms the registration; the help then tells the password's rule, never the phrase.
    void longCodeOrPhraseCanBeTyped_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("frase");
        QTest::newRow("phrase of 11") << "6402" << "Lume Cravo!";
        QTest::newRow("phrase of 24") << "6402" << "Secretaria da Escola 24";
        QTest::newRow("code of 12") << "123456789012" << "Lume Cravo";
        QTest::newRow("short phrase") << "6402" << "abc";
    }
    // Code and phrase are written to the settings and typed key by key; the boxes must hold them
    // whole even past 10 characters, and after Yes, Resposta is 6 and the password box is limited
    // to 7.
    void longCodeOrPhraseCanBeTyped() {
        QFETCH(QString, codigo);
        QFETCH(QString, frase);
        qv::Settings::setValue(QStringLiteral("Cadastro/Codigo"), codigo);
        qv::Settings::setValue(QStringLiteral("Cadastro/Frase"), frase);
        qv::MessageBoxSeam::queue(qv::mb::Yes);
        noLogin([&](qv::FormWindow *w) {
            digitaTecla(w, codigo, frase);
            QCOMPARE(texto(w, "txtUsuario"), codigo);
            QCOMPARE(texto(w, "txtSenha"), frase);
            clicaOk(w);
            QCOMPARE(Padrao::Resposta, quint8(6));
            QCOMPARE(caixa(w, "txtSenha")->maxLength(), 7);
        });
        const QStringList textos = qv::MessageBoxSeam::texts();
        QCOMPARE(textos.value(0), QStringLiteral("Cadastrar novo usuário?"));
        // The second box is the help, which states the 7-character rule and must not contain the
        // phrase.
        QVERIFY2(textos.value(1).contains(QStringLiteral("a) Senha  -> Até 07 caracteres;")), qPrintable(textos.value(1)));
        QVERIFY(!textos.value(1).contains(frase));
    }

    // The boxes keep their text, so each OK resubmits the code and phrase and brings the offer
    // again; declining it counts as an attempt (1, then 2), and the third OK gets " Tempo
    // Esgotado!" and one exit request.
    void noToRegistrationCountsAsAttempt() {
        // Each refusal's OK box takes its answer from the queue as well.
        qv::MessageBoxSeam::queue({qv::mb::No, qv::mb::Ok, qv::mb::No, qv::mb::Ok, qv::mb::No});
        noLogin([&](qv::FormWindow *w) {
            digita(w, QStringLiteral("6402"), QStringLiteral("Lume Cravo"));
            clicaOk(w);
            QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Senha inválida!"));
            QCOMPARE(static_cast<Logon *>(w)->tentativas(), quint8(1));
            clicaOk(w);
            QCOMPARE(static_cast<Logon *>(w)->tentativas(), quint8(2));
            clicaOk(w);  // the question comes before the count of attempts
            QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral(" Tempo Esgotado!"));
            QCOMPARE(ProgramFolderFixture::exitCalls(), 1);
        });
    }

    // Yes arms the registration: Resposta becomes 6, both boxes are emptied, the help is shown and
    // focus goes to the name box.
    void yesArmsRegistration() {
        qv::MessageBoxSeam::queue(qv::mb::Yes);
        bool bancoAberto = true;
        noLogin([&](qv::FormWindow *w) {
            digita(w, QStringLiteral("6402"), QStringLiteral("lume cravo"));
            clicaOk(w);
            QCOMPARE(Padrao::Resposta, quint8(6));
            QCOMPARE(texto(w, "txtUsuario"), QString());
            QCOMPARE(texto(w, "txtSenha"), QString());
            const qv::ShownBox ajuda = qv::MessageBoxSeam::last();
            QCOMPARE(ajuda.icon, qv::mb::Information);
            QCOMPARE(ajuda.text,
                     QStringLiteral("Redigite os dados do Usuário\r\n"
                                    "---------------------------------------------\r\n\r"
                                    "a) Senha  -> Até 07 caracteres;\r\n\r\n"
                                    "b) Novo usuário  -> Até 10 caracteres."));
            QCOMPARE(w->focusWidget(), caixa(w, "txtUsuario"));
            // Typed key by key, the name is cut at 10 characters ("ana beatri") and the password
            // at 7 ("segredo").
            QTest::keyClicks(caixa(w, "txtUsuario"), QStringLiteral("ana beatriz souza"));
            QTest::keyClicks(caixa(w, "txtSenha"), QStringLiteral("segredo123"));
            QCOMPARE(texto(w, "txtUsuario"), QStringLiteral("ana beatri"));
            QCOMPARE(texto(w, "txtSenha"), QStringLiteral("segredo"));
            clicaOk(w);
            bancoAberto = Padrao::Banco && Padrao::Banco->isOpen();
        });
        // Only the offer and the help were shown; the new row stores the name with each word
        // capitalised and the password as a hash that verifies in any letter case.
        QCOMPARE(qv::MessageBoxSeam::texts().size(), 2);
        QCOMPARE(f->scalar(QStringLiteral("Select Count(*) From Usuarios")).toInt(), 1);
        QCOMPARE(f->scalar(QStringLiteral("Select Nome From Usuarios")).toString(),
                 QStringLiteral("Ana Beatri"));
        const QString guardada = f->scalar(QStringLiteral("Select senha From Usuarios")).toString();
        QVERIFY(qv::password::isHashed(guardada));
        QVERIFY(!guardada.contains(QStringLiteral("segredo"), Qt::CaseInsensitive));
        QVERIFY(qv::password::verify(guardada, QStringLiteral("SeGrEdO")));
        // After registering, the new user is logged in (padded to 15), Resposta is back to 7 and
        // the database is closed.
        QCOMPARE(QString(Padrao::Usuario), QStringLiteral("Ana Beatri     "));
        QCOMPARE(Padrao::Resposta, quint8(7));
        QVERIFY(!bancoAberto);
        QVERIFY(passaPeloSplash());
    }

    // Registering a pair that already exists, typed in another case, shows "Usuário / Senha já
    // cadastrados.", disarms the registration (Resposta 7), sets no user and adds no row.
    void registeringExistingPairRefused() {
        adicionaUsuario(*f, "Maria", "abc");
        qv::MessageBoxSeam::queue(qv::mb::Yes);
        noLogin([&](qv::FormWindow *w) {
            digita(w, QStringLiteral("6402"), QStringLiteral("Lume Cravo"));
            clicaOk(w);
            digita(w, QStringLiteral("MARIA"), QStringLiteral("ABC"));
            clicaOk(w);
            QCOMPARE(qv::MessageBoxSeam::last().text,
                     QStringLiteral("Usuário / Senha já cadastrados."));
            QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Information);
            QCOMPARE(Padrao::Resposta, quint8(7));
            QVERIFY(QString(Padrao::Usuario).trimmed().isEmpty());
            QCOMPARE(f->scalar(QStringLiteral("Select Count(*) From Usuarios")).toInt(), 1);
            // The boxes still hold MARIA/ABC, so the next OK is an ordinary login as the stored
            // "Maria".
            clicaOk(w);  // now an ordinary login
        });
        QCOMPARE(QString(Padrao::Usuario), QStringLiteral("Maria          "));
        QVERIFY(passaPeloSplash());
    }

    // A known name with a different password is refused as a duplicate, and the stored password
    // still verifies as "abc".
    void registeringKnownNameWithOtherPasswordRefused() {
        adicionaUsuario(*f, "Maria", "abc");
        qv::MessageBoxSeam::queue(qv::mb::Yes);
        noLogin([&](qv::FormWindow *w) {
            digita(w, QStringLiteral("6402"), QStringLiteral("Lume Cravo"));
            clicaOk(w);
            digita(w, QStringLiteral("maria"), QStringLiteral("outra"));
            clicaOk(w);
            QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Usuário em duplicidade."));
            QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Information);
            QCOMPARE(Padrao::Resposta, quint8(7));
        });
        QVERIFY(QString(Padrao::Usuario).trimmed().isEmpty());
        QCOMPARE(f->scalar(QStringLiteral("Select Count(*) From Usuarios")).toInt(), 1);
        const QString guardada = f->scalar(QStringLiteral("Select senha From Usuarios")).toString();
        QVERIFY(qv::password::verify(guardada, QStringLiteral("abc")));
    }

    // A name is one user however it is typed: letter case, accents and the blanks around it tell
    // no users apart, at the registration as at the login.
    void registeringFoldedNameRefused_data() {
        // Each row stores a name and then tries to register a variant of it; the last row types
        // the stored password too, which gives the "already registered" message instead of the
        // duplicate one.
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("mensagem");
        const QString duplicidade = QStringLiteral("Usuário em duplicidade.");
        QTest::newRow("acute accent") << "María" << "Maria" << "outra" << duplicidade;
        QTest::newRow("tilde") << "João" << "Joao" << "outra" << duplicidade;
        QTest::newRow("accent typed") << "Joao" << "JOÃO" << "outra" << duplicidade;
        QTest::newRow("trailing blank") << "Ana" << "Ana " << "outra" << duplicidade;
        QTest::newRow("blanks around, upper case") << "Ana" << " ANA " << "outra" << duplicidade;
        QTest::newRow("same password") << "João" << "joao " << "abc" << "Usuário / Senha já cadastrados.";
    }
    // Whatever is typed, the table keeps its single row with the name as first stored, and no user
    // is set.
    void registeringFoldedNameRefused() {
        QFETCH(QString, guardado);
        QFETCH(QString, digitado);
        QFETCH(QString, senha);
        QFETCH(QString, mensagem);
        adicionaUsuario(*f, guardado, "abc");
        qv::MessageBoxSeam::queue(qv::mb::Yes);
        noLogin([&](qv::FormWindow *w) {
            digitaTecla(w, QStringLiteral("6402"), QStringLiteral("Lume Cravo"));
            clicaOk(w);
            digitaTecla(w, digitado, senha);
            clicaOk(w);
            QCOMPARE(qv::MessageBoxSeam::last().text, mensagem);
            QVERIFY(QString(Padrao::Usuario).trimmed().isEmpty());
        });
        QCOMPARE(f->scalar(QStringLiteral("Select Count(*) From Usuarios")).toInt(), 1);
        QCOMPARE(f->scalar(QStringLiteral("Select Nome From Usuarios")).toString(), guardado);
    }

    // Stored and typed names differ only in accents, letter case or surrounding blanks, and the
    // login must still succeed.
    void loginFoldsName_data() {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("digitado");
        QTest::newRow("accent left out") << "João" << "joao";
        QTest::newRow("accent typed") << "Maria" << "MARÍA";
        QTest::newRow("blanks around") << "Ana" << " ana ";
    }
    void loginFoldsName() {
        QFETCH(QString, guardado);
        QFETCH(QString, digitado);
        adicionaUsuario(*f, guardado, "abc");
        noLogin([&](qv::FormWindow *w) {
            digitaTecla(w, digitado, QStringLiteral("abc"));
            clicaOk(w);
        });
        QVERIFY2(qv::MessageBoxSeam::texts().isEmpty(), qPrintable(qv::MessageBoxSeam::texts().join(QLatin1Char('\n'))));
        // The name as stored, not as typed.
        QCOMPARE(QString(Padrao::Usuario).trimmed(), guardado);
        QVERIFY(passaPeloSplash());
    }

    // A blank name (blanks, characters of no width) is nobody: the registration refuses it,
    // saying so, and stays armed for a name; the login never finds it, not even a row an earlier
    // installation stored so. A name typed with such characters is stored and shown without them.
    void blankNameIsNobody_data() {
        // Empty, only blanks, only zero-width characters (U+200B), and blanks mixed with U+2060
        // and U+FEFF.
        QTest::addColumn<QString>("digitado");
        QTest::newRow("vazio") << "";
        QTest::newRow("espaços") << "   ";
        QTest::newRow("largura zero") << QStringLiteral("\u200B\u200B");
        QTest::newRow("espaço e largura zero") << QStringLiteral(" \u2060\uFEFF ");
    }
    // A blank name is refused with its own message, no row is written, Resposta stays 6 and focus
    // returns to the name box, so another name can be tried at once.
    void blankNameIsNobody() {
        QFETCH(QString, digitado);
        qv::MessageBoxSeam::queue(qv::mb::Yes);
        noLogin([&](qv::FormWindow *w) {
            digita(w, QStringLiteral("6402"), QStringLiteral("Lume Cravo"));
            clicaOk(w);
            digita(w, digitado, QStringLiteral("abc"));
            clicaOk(w);
            QCOMPARE(qv::MessageBoxSeam::last().text,
                     QStringLiteral("O nome do novo usuário está em branco. Digite um nome de até 10 letras ou números."));
            QCOMPARE(f->scalar(QStringLiteral("Select Count(*) From Usuarios")).toInt(), 0);
            QCOMPARE(Padrao::Resposta, quint8(6));
            QCOMPARE(w->focusWidget(), caixa(w, "txtUsuario"));
            digita(w, QStringLiteral(" ana\u200B  bia"), QStringLiteral("abc"));
            clicaOk(w);
        });
        QCOMPARE(f->scalar(QStringLiteral("Select Nome From Usuarios")).toString(), QStringLiteral("Ana Bia"));
        QCOMPARE(QString(Padrao::Usuario), QStringLiteral("Ana Bia        "));
        QVERIFY(passaPeloSplash());
    }
    // Reuses the same blank names as the registration test.
    void blankNameNeverLogsIn_data() { blankNameIsNobody_data(); }
    // A stored row with an empty name is never matched by any blank typing: the try is refused as
    // a wrong password and counted as attempt 1, and the form is unloaded to end the test.
    void blankNameNeverLogsIn() {
        QFETCH(QString, digitado);
        adicionaUsuario(*f, "", "abc");   // as an earlier installation may have stored it
        noLogin([&](qv::FormWindow *w) {
            digita(w, digitado, QStringLiteral("abc"));
            clicaOk(w);
            QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Senha inválida!"));
            QCOMPARE(static_cast<Logon *>(w)->tentativas(), quint8(1));
            w->unload();
        });
        QVERIFY(QString(Padrao::Usuario).trimmed().isEmpty());
    }

    // After a login, the stored password is a hash that verifies "TESTE" and rejects "outra".
    void passwordAsTypedIsRewrittenOneWay() {
        adicionaUsuario(*f, "Jose", "Teste", true);
        noLogin([&](qv::FormWindow *w) {
            digita(w, QStringLiteral("JOSE"), QStringLiteral("teste"));
            clicaOk(w);
        });
        QCOMPARE(QString(Padrao::Usuario), QStringLiteral("Jose           "));
        const QString guardada = f->scalar(QStringLiteral("Select senha From Usuarios")).toString();
        QVERIFY(qv::password::isHashed(guardada));
        QVERIFY(qv::password::verify(guardada, QStringLiteral("TESTE")));
        QVERIFY(!qv::password::verify(guardada, QStringLiteral("outra")));
        QVERIFY(passaPeloSplash());
    }

    // With UltLote dropped, the table exists again by the time the form is open, and it is still
    // empty after the login and the splash.
    void ultLoteCreatedWhenMissing() {
        f->exec(QStringLiteral("Drop Table UltLote"));
        adicionaUsuario(*f, "Maria", "abc");
        noLogin([&](qv::FormWindow *w) {
            QVERIFY(Padrao::Banco->hasTable(QStringLiteral("UltLote")));
            digita(w, QStringLiteral("maria"), QStringLiteral("abc"));
            clicaOk(w);
        });
        QCOMPARE(QString(Padrao::Usuario), QStringLiteral("Maria          "));
        QVERIFY(passaPeloSplash());
        QCOMPARE(f->scalar(QStringLiteral("Select Count(*) From UltLote")).toInt(), 0);
    }

    // An existing UltLote row with Lote 40 is left as it is: one row, same value, and no message
    // box.
    void ultLoteKeptWhenPresent() {
        f->exec(QStringLiteral("Update UltLote Set Lote = ?"), {40});
        adicionaUsuario(*f, "Maria", "abc");
        noLogin([&](qv::FormWindow *w) {
            digita(w, QStringLiteral("maria"), QStringLiteral("abc"));
            clicaOk(w);
        });
        QVERIFY(qv::MessageBoxSeam::texts().isEmpty());
        QCOMPARE(QString(Padrao::Usuario), QStringLiteral("Maria          "));
        QVERIFY(passaPeloSplash());
        QCOMPARE(f->scalar(QStringLiteral("Select Count(*) From UltLote")).toInt(), 1);
        QCOMPARE(f->scalar(QStringLiteral("Select Lote From UltLote")).toInt(), 40);
    }

    // Return moves focus from the name box to the password box and from there to OK; Return on OK
    // presses it.
    void enterMovesFocusAndPasswordBoxHandsToOk() {
        noLogin([&](qv::FormWindow *w) {
            // The form is made the active window so that QApplication::focusWidget reports its
            // focus.
            QApplication::setActiveWindow(w);
            QLineEdit *usuario = caixa(w, "txtUsuario");
            QLineEdit *senha = caixa(w, "txtSenha");
            auto *ok = w->findChild<QPushButton *>("cmdOK");
            usuario->setFocus();
            QTest::keyClick(usuario, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), senha);
            QTest::keyClick(senha, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), ok);
            QVERIFY(senha->text().isEmpty());
            // Enter on the focused button presses it (an empty password is refused).
            QTest::keyClick(ok, Qt::Key_Return);
            QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Senha inválida!")});
            // Leaving the password box by any means lands on the button.
            senha->setFocus();
            // Focus moved from the password box to the name box by the mouse still lands on OK.
            usuario->setFocus(Qt::MouseFocusReason);
            QCOMPARE(QApplication::focusWidget(), ok);
        });
    }

    // Sair requests the exit once, while the window is still open, and shows no message.
    void sairEndsAtOnce() {
        int saidas = -1;
        noLogin([&](qv::FormWindow *w) {
            w->findChild<QPushButton *>("cmdCancelar")->click();
            saidas = ProgramFolderFixture::exitCalls();
        });
        QCOMPARE(saidas, 1);
        QVERIFY(qv::MessageBoxSeam::texts().isEmpty());
    }

    // The fixture built with false makes the login report quorvantis.mdb as inaccessible when the
    // form opens; after that, OK shows nothing and sets no user.
    void withoutDatabaseOnlySairWorks() {
        f.reset();
        f = std::make_unique<ProgramFolderFixture>(false);
        noLogin([&](qv::FormWindow *w) {
            QCOMPARE(qv::MessageBoxSeam::texts(),
                     QStringList{QStringLiteral("Arquivo quorvantis.mdb inacessível.")});
            qv::MessageBoxSeam::clear();
            digita(w, QStringLiteral("Maria"), QStringLiteral("abc"));
            clicaOk(w);
            QVERIFY(qv::MessageBoxSeam::texts().isEmpty());
        });
        QVERIFY(QString(Padrao::Usuario).trimmed().isEmpty());
    }
};

QTEST_MAIN(TestLogon)
#include "test_logon.moc"
