/*
 * Prints the grades listing and runs the window that asks for it. The window fills its class
 * pickers from ListagemNotas::turmas on load, and Confirma reads the year, bimester and class
 * range, then hands ListagemNotas::imprime to ImprimeOuAvisa. imprime reads the active students of
 * the range and all subject names once, then walks each class in the range. For each class it
 * reads that class's grades in batches and prints one row per grade, below a header repeated on
 * each page. Page state lives in the shared Pagina, Contador and LinhaAtual, which imprime resets
 * and Cabec advances.
 */
#include "results/RelNotas.h"

#include "common/NomeCompleto.h"
#include "common/AnoLetivo.h"
#include "common/Padrao.h"
#include "common/RotuloTurma.h"
#include "platform/windows/FormHelpers.h"
#include "platform/printing/Printer.h"
#include "platform/database/Query.h"
#include "platform/database/TextStarts.h"
#include "platform/basics/Text.h"
#include "results/CabecalhoRelatorio.h"
#include "students/AvisoImpressora.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <optional>

using namespace Padrao;

namespace {

// Rows stand 5 mm apart from row 60; none is printed below row 250.
constexpr int PrimeiraLinha = 60;
// With rows from 60 up to 250 in steps of 5, a page holds 39 grade rows (60, 65, … 250); a row
// reaching 255 forces a new page before it prints.
constexpr int UltimaLinha = 250;
constexpr int Passo = 5;

// A null column reads as an empty text rather than whatever the variant's conversion gives.
QString texto(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// Draws the dashed separator on the current row without moving it; callers step LinhaAtual around
// it.
void regua() { ImprimeEm(LinhaAtual, 0, QString(200, QLatin1Char('-'))); }

// The labels CodigoDaTurma can read one of `codigos` from (its first two characters trimmed of
// white space, then a whole number): "07", "+7" or "7" followed by anything, or any character of
// white space followed by anything when a code has one digit. No label gives a code of three
// digits; a code below 1 is what a label that is no number gives: then every label is read.
std::optional<QList<qv::TextStart>> rotulosDosCodigos(const QList<int> &codigos) {
    // The runs of white space characters QString::trimmed takes away.
    static const QList<qv::TextStart> brancos = [] {
        QList<qv::TextStart> out;
        // Built once: every code point of the basic plane that QChar calls space is grouped into
        // runs of consecutive values, so a block of neighbouring spaces becomes one range rather
        // than one entry each.
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            if (!QChar(char16_t(c)).isSpace()) continue;
            if (!out.isEmpty() && out.last().last + 1 == c) out.last().last = c;
            else out.append({QString(), c, c});
        }
        return out;
    }();
    QList<qv::TextStart> out;
    bool umDigito = false;
    for (const int c : codigos) {
        // A single non-positive code means labels that are no number are in the range, so no
        // narrowing is possible and the caller reads the whole register.
        if (c < 1) return std::nullopt;
        const QString n = QString::number(c);
        // A two-digit code is matched by its two digits, e.g. 12 gives the start "12".
        if (c >= 10 && c <= 99) {
            out.append({n});
        } else if (c <= 9) {
            umDigito = true;
            out << qv::TextStart{QLatin1Char('0') + n} << qv::TextStart{QLatin1Char('+') + n} << qv::TextStart{n};
        }
    }
    // The white space runs are added once however many one-digit codes there are, covering labels
    // such as " 3".
    if (umDigito) out += brancos;
    return out;
}

}  // namespace

namespace ListagemNotas {

QList<Turma> turmas(qv::Database &db) {
    QList<Turma> out;
    qv::Query rs(db, QStringLiteral("Select TurCodigo, TurNome From tblTurmas Order By TurCodigo"));
    while (rs.next()) out.append({rs.value(0).toInt(), texto(rs.value(1))});
    return out;
}

namespace {

void Cabec(const QString &escola) {
    // Pagina counts every header printed in the job, including those of page breaks within a
    // class.
    ++Pagina;
    CabecalhoRelatorio::imprime(QStringLiteral("RELATÓRIO DE NOTAS - POR TURMAS"), 175);
    ImprimeEm(24, 5, QStringLiteral("Instituição: ") + escola + QLatin1Char(' '));
    ImprimeEm(39, 10, QStringLiteral("Turma: "));
    ImprimeEm(39, 110, QStringLiteral("Ano: "));
    ImprimeEm(39, 150, QStringLiteral("Bimestre: "));
    ImprimeEm(44, 0, QString(200, QLatin1Char('-')));
    const std::pair<int, const char *> cabecas[] = {{5, "Nº"},          {10, "Nome"}, {76, "RM"},
                                                    {90, "Disciplina"}, {150, "Nota"}, {165, "Falta"},
                                                    {185, "Lote"}};
    for (const auto &[coluna, cabeca] : cabecas) ImprimeEm(49, coluna, QString::fromUtf8(cabeca));
    ImprimeEm(54, 0, QString(200, QLatin1Char('-')));
    // Resets the writing row below the header's lower ruler at 54, so each page's first grade
    // lands on row 60.
    LinhaAtual = PrimeiraLinha;
}

struct Aluno {
    QVariant rm;
    QString turma, numOrdem, nome;
};

struct Nota {
    QVariant disciplina, nota, falta, lote;
};

// The most students one read names.
constexpr qsizetype AlunosPorLeitura = 500;

// The grades of a class's listed students, each student's in the table's order: one read for
// the class rather than one for each student.
QHash<qint64, QList<Nota>> notasDosAlunos(qv::Database &db, const Escolha &e, const QList<Aluno> &alunos, int turma) {
    // Final grades have no bimester column, so only the bimester query carries the second
    // parameter; the order of parametros must follow the order of the placeholders.
    const QString fonte = e.finais() ? QStringLiteral("NotasFinais Where notAnoLetivo = ?")
                                     : QStringLiteral("Notas Where notAnoLetivo = ? And notBimestre = ?");
    QList<QVariant> rms;
    for (const Aluno &a : alunos)
        if (CodigoDaTurma(a.turma) == turma) rms.append(a.rm);
    QHash<qint64, QList<Nota>> out;
    // Batches keep the In list bounded: 1200 students give reads of 500, 500 and 200; an empty
    // class gives no read at all.
    for (qsizetype inicio = 0; inicio < rms.size(); inicio += AlunosPorLeitura) {
        const QList<QVariant> parte = rms.mid(inicio, AlunosPorLeitura);
        QVariantList parametros{e.ano};
        if (!e.finais()) parametros << e.bimestre();
        parametros += parte;
        // One placeholder per student in the batch: a batch of 3 gives "?, ?, ?". The batch is
        // never empty, since the loop runs only while inicio is below the size.
        const QString marcas = QStringLiteral("?, ").repeated(parte.size() - 1) + QLatin1Char('?');
        qv::Query rs(db,
            QStringLiteral("Select Rm, Disciplina, notNota, notFalta, Lote From %1 And Rm In (%2) Order By Rowid")
                .arg(fonte, marcas), parametros);
        // Rows come in Rowid order and are appended per Rm, so each student's list keeps the
        // table's order even though the read mixes students.
        while (rs.next())
            out[rs.value(0).toLongLong()].append({rs.value(1), rs.value(2), rs.value(3), rs.value(4)});
    }
    return out;
}

void valoresDaTurma(const Turma &t, const Escolha &e) {
    // The widths stop each value before the next header caption on row 39.
    ImprimeEm(39, 30, t.nome, 79.5);
    ImprimeEm(39, 123, e.anoTexto, 26.5);
    ImprimeEm(39, 175, e.bimestreTexto, 25);
}

}  // namespace

void imprime(qv::Database &db, const Escolha &e, const QList<Turma> &turmas, int inicio, int fim) {
    qv::Printer &p = qv::Printer::instance();
    // The register in roll order, the listed students only: of the whole register, only the
    // rows of the classes printed are read (through the index on Turma), in the order the whole
    // would give them.
    QList<int> codigos;
    // Classes outside inicio..fim are skipped here and again in the page loop below.
    for (const Turma &t : turmas)
        if (t.codigo >= inicio && t.codigo <= fim) codigos.append(t.codigo);
    QList<Aluno> alunos;
    {
        const std::optional<QList<qv::TextStart>> rotulos = rotulosDosCodigos(codigos);
        // The narrowing only reduces what is read; the exact class test is still made per student
        // when printing.
        const qv::Narrowing lidos = rotulos ? qv::textStarts(db, QStringLiteral("Turma"), *rotulos) : qv::Narrowing{};
        qv::Query rs(db,
            rotulos ? QStringLiteral("Select Rm, Turma, numOrdem, Nome, status From tblCadastro Where %1 "
                                     "Order By Turma, numOrdem, Rowid").arg(lidos.condition)
                    : QStringLiteral("Select Rm, Turma, numOrdem, Nome, status From tblCadastro Order By Turma, numOrdem, Rowid"),
            lidos.values);
        while (rs.next()) {
            const QString turma = texto(rs.value(1));
            // Rows without a class or an Rm are dropped, and so are those whose status is not
            // "ATIVO" in any letter case.
            if (turma.isEmpty() || rs.value(0).isNull()) continue;
            if (texto(rs.value(4)).toUpper() != QLatin1String("ATIVO")) continue;
            alunos.append({rs.value(0), turma, texto(rs.value(2)), texto(rs.value(3))});
        }
    }
    QHash<int, QString> disciplinas;
    {
        qv::Query rs(db, QStringLiteral("Select discodigo, Nome From tblDisciplinas"));
        // When a subject code repeats, the first name read is kept.
        while (rs.next())
            if (!rs.value(0).isNull() && !disciplinas.contains(rs.value(0).toInt()))
                disciplinas.insert(rs.value(0).toInt(), texto(rs.value(1)));
    }

    const QString escola = NomeDaEscola(EscolaSemCadastro);
    // Contador 0 marks that nothing has been printed yet; it decides both the first class's page
    // start and whether endDoc is called.
    Pagina = 0;
    Contador = 0;
    for (const Turma &t : turmas) {
        if (t.codigo < inicio || t.codigo > fim) continue;
        // The first page begins with the first class: a range without classes prints nothing.
        if (Contador == 0) {
            Cabec(escola);
            Contador = 1;
        } else {
            LinhaAtual += Passo;
            regua();
            p.newPage();
            Cabec(escola);
        }
        valoresDaTurma(t, e);
        const QHash<qint64, QList<Nota>> notasDaTurma = notasDosAlunos(db, e, alunos, t.codigo);
        QVariant ultimoRm;
        bool primeiroAluno = true;
        // Students keep the register order (class, roll number, Rowid), so within a class they
        // print in roll order.
        for (const Aluno &a : std::as_const(alunos)) {
            if (CodigoDaTurma(a.turma) != t.codigo) continue;
            bool primeiraLinha = true;
            if (primeiroAluno) {
                primeiroAluno = false;
            } else if (a.rm != ultimoRm) {
                LinhaAtual += Passo;
                regua();
                LinhaAtual += Passo;
            } else {
                // A row of the same Rm right after the previous one gets no separator and no name,
                // and the same grade list is printed under it.
                primeiraLinha = false;
            }
            ultimoRm = a.rm;
            // A student without grades in this read prints nothing beyond the separator.
            for (const Nota &n : notasDaTurma.value(a.rm.toLongLong())) {
                // A page ends at its last row; the next one carries the class values again.
                if (LinhaAtual > UltimaLinha) {
                    p.newPage();
                    Cabec(escola);
                    valoresDaTurma(t, e);
                }
                if (primeiraLinha) {
                    // Each value in its column, up to the next one.
                    ImprimeEm(LinhaAtual, 4, a.numOrdem, 5.5);
                    ImprimeEm(LinhaAtual, 10, Padrao::nomeCompleto(a.nome, {}), 64.5);
                    ImprimeEm(LinhaAtual, 75, a.rm.toString(), 14.5);
                    primeiraLinha = false;
                }
                const QVariant &codigo = n.disciplina;
                const auto disciplina = codigo.isNull() ? disciplinas.constEnd()
                                                        : disciplinas.constFind(codigo.toInt());
                QString nomeDisciplina;
                // A grade whose subject code is missing or unknown shows an alert for each such
                // grade and prints the raw code (empty when null) in place of the name.
                if (disciplina == disciplinas.constEnd()) {
                    MsgBox(QStringLiteral(" Nota não localizada! "), qv::mb::Critical);
                    nomeDisciplina = texto(codigo);
                } else {
                    nomeDisciplina = disciplina.value();
                }
                ImprimeEm(LinhaAtual, 90, nomeDisciplina, 59.5);
                // A null grade leaves the cell blank; any other value is printed with two
                // decimals.
                ImprimeEm(LinhaAtual, 150,
                          n.nota.isNull() ? QString() : qv::formatNumber(n.nota.toDouble(), QStringLiteral("0.00")), 16.5);
                ImprimeEm(LinhaAtual, 167, texto(n.falta), 18.5);
                ImprimeEm(LinhaAtual, 186, texto(n.lote), 14);
                LinhaAtual += Passo;
            }
        }
    }
    // When no class lies in the range nothing was started, so the document is not ended.
    if (Contador != 0) p.endDoc();
}

}  // namespace ListagemNotas

RelNotas::RelNotas() {
    setObjectName(QStringLiteral("RelNotas"));
    setWindowTitle(QStringLiteral(" - Relatório de Notas"));

    auto *Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *grade = new QGridLayout(Frame1);
    const auto rotulo = [Frame1](const QString &t) { return new QLabel(t, Frame1); };
    cboAno = new QComboBox(Frame1);
    cboAno->setObjectName(QStringLiteral("cboAno"));
    cboAno->setEditable(true);
    cboBimestre = new QComboBox(Frame1);
    cboBimestre->setObjectName(QStringLiteral("cboBimestre"));
    // The texts read back in Escolha: bimestre() takes the first character, so "1º " gives 1, and
    // "Final" selects the final grades instead.
    cboBimestre->addItems({QStringLiteral("1º "), QStringLiteral("2º"), QStringLiteral("3º"),
                           QStringLiteral("4º"), QStringLiteral("Final")});
    cboTurmaInicial = new QComboBox(Frame1);
    cboTurmaInicial->setObjectName(QStringLiteral("cboTurmaInicial"));
    cboTurmaFinal = new QComboBox(Frame1);
    cboTurmaFinal->setObjectName(QStringLiteral("cboTurmaFinal"));
    qv::widenForCharacters(cboTurmaInicial, 26);
    qv::widenForCharacters(cboTurmaFinal, 26);
    cmdConfirma = new QPushButton(QStringLiteral("&Confirma"), Frame1);
    cmdConfirma->setObjectName(QStringLiteral("cmdConfirma"));
    cmdConfirma->setDefault(true);
    cmdCancela = new QPushButton(QStringLiteral("Cancela"), Frame1);
    cmdCancela->setObjectName(QStringLiteral("cmdCancela"));
    grade->addWidget(rotulo(QStringLiteral("Ano ")), 0, 0);
    grade->addWidget(rotulo(QStringLiteral("Bimestre")), 0, 1);
    grade->addWidget(cboAno, 1, 0);
    grade->addWidget(cboBimestre, 1, 1);
    grade->addWidget(rotulo(QStringLiteral("Turma ( Início )")), 2, 0);
    grade->addWidget(rotulo(QStringLiteral("Turma ( Fim )")), 2, 1);
    grade->addWidget(cboTurmaInicial, 3, 0);
    grade->addWidget(cboTurmaFinal, 3, 1);
    grade->addWidget(cmdConfirma, 4, 0);
    grade->addWidget(cmdCancela, 4, 1);
    auto *layout = new QGridLayout(this);
    layout->addWidget(Frame1, 0, 0);
    connect(cmdConfirma, &QPushButton::clicked, this, &RelNotas::cmdConfirma_Click);
    connect(cmdCancela, &QPushButton::clicked, this, &RelNotas::cmdCancela_Click);
}

bool RelNotas::formLoad() {
    // Opens the database only when it is not open yet; if it is still closed afterwards the window
    // refuses to load.
    if (!Banco || !Banco->isOpen()) AbreBanco();
    if (!Banco || !Banco->isOpen()) return false;
    try {
        m_turmas = ListagemNotas::turmas(*Banco);
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    for (const ListagemNotas::Turma &t : std::as_const(m_turmas)) {
        cboTurmaInicial->addItem(RotuloTurma(t.codigo, t.nome));
        cboTurmaFinal->addItem(RotuloTurma(t.codigo, t.nome));
    }
    // The default range runs from the first class to the last, covering every class.
    if (cboTurmaInicial->count() > 0) {
        cboTurmaInicial->setCurrentIndex(0);
        cboTurmaFinal->setCurrentIndex(cboTurmaFinal->count() - 1);
    }
    AnoLetivo::preencheLista(cboAno);
    cboBimestre->setCurrentIndex(0);
    return true;
}

void RelNotas::cmdConfirma_Click() {
    const std::optional<int> ano = AnoLetivo::lido(cboAno->currentText());
    // An unreadable year stops here without printing.
    if (!ano) return;
    const int inicio = CodigoDaTurma(cboTurmaInicial->currentText());
    const int fim = CodigoDaTurma(cboTurmaFinal->currentText());
    // Codes are read back from the picker labels, so the range compares class codes, not list
    // positions.
    if (inicio > fim) {
        MsgBox(QStringLiteral("A turma inicial deve vir antes da final."), qv::mb::Critical);
        return;
    }
    const ListagemNotas::Escolha e{*ano, cboAno->currentText(), cboBimestre->currentText()};
    try {
        const QString bimestre = cboBimestre->currentText().trimmed();
        // The job title uses the trimmed bimester text, e.g. "1º " gives "Notas 1º bimestre "
        // followed by the year text, while "Final" gives "Notas finais " and the year text.
        const QString titulo = bimestre == QLatin1String("Final")
                                   ? QStringLiteral("Notas finais ") + cboAno->currentText()
                                   : QStringLiteral("Notas %1 bimestre %2").arg(bimestre, cboAno->currentText());
        ImprimeOuAvisa(titulo, [&] { ListagemNotas::imprime(*Banco, e, m_turmas, inicio, fim); });
    } catch (const qv::Error &erro) {
        MsgBox(erro.description(), qv::mb::Critical);
    }
}

void RelNotas::cmdCancela_Click() { unload(); }

QV_REGISTER_FORM(RelNotas)
