/*
 * Runs the final tally for a school year. Each grade row of the year is classed as approved or
 * recovery against a grade band and a 25% absence limit, the changed words are written back, and a
 * report is printed. apura loads students and disciplines into memory and walks the year's rows
 * once. Rows with an unknown student or discipline are collected as warnings, and the changed
 * words are written in one transaction after the read. imprime lists the unknown RMs page by page
 * and ends with the counts. The Apuracao form reads the year and band, shows a progress bar while
 * apura runs, then shows the discipline warnings and prints.
 */
#include "results/Apuracao.h"

#include "common/AnoLetivo.h"
#include "common/Padrao.h"
#include "platform/windows/FormHelpers.h"
#include "platform/printing/Printer.h"
#include "platform/database/Query.h"
#include "platform/database/TableInsert.h"
#include "platform/basics/Text.h"
#include "results/CabecalhoRelatorio.h"
#include "results/CaixaComRotulo.h"
#include "students/AvisoImpressora.h"

#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <algorithm>
#include <vector>

using namespace Padrao;

namespace ApuracaoFinal {

namespace {

// Kept at namespace level so apura's write list can hold pointers to these strings after its loop
// ends.
const QString Aprovado = QStringLiteral("Aprovado");
const QString Recuperacao = QStringLiteral("Recuperação");

// Below this row a page takes no more lines.
constexpr int FimDaPagina = 260;

// Prints the header lines at rows 24 and 34 and leaves LinhaAtual at 39, the first body row.
void cabecalho(const QString &escola) {
    CabecalhoRelatorio::imprime(QStringLiteral("RESULTADO DA APURAÇÃO FINAL"), 170);
    ImprimeEm(24, 5, QStringLiteral("RELATÓRIO DE AVISOS - ALUNOS SEM APURAÇÃO"));
    ImprimeEm(34, 5, QStringLiteral("Instituição: ") + escola);
    LinhaAtual = 39;
}

// Every page break goes through here, so Pagina counts the pages and each page gets the header.
void novaPagina(const QString &escola) {
    qv::Printer::instance().newPage();
    ++Pagina;
    cabecalho(escola);
}

}  // namespace

// Approval needs a non-null grade within the band, both ends included. When absences and classes
// are both known and classes are non-zero, absences may be at most a quarter of classes. For
// example, grade 6 in band 5..10 with 11 absences in 40 classes gives 0.275 and Recuperação, while
// 10 absences give exactly 0.25 and Aprovado. A null grade always gives Recuperação.
QString palavra(const QVariant &nota, const QVariant &falta, const QVariant &aulas, Faixa faixa) {
    bool dentro = false;
    if (!nota.isNull()) {
        const double n = nota.toDouble();
        dentro = n >= faixa.minima && n <= faixa.maxima;
    }
    if (dentro && !falta.isNull() && !aulas.isNull() && aulas.toInt() != 0 &&
        falta.toDouble() / aulas.toDouble() > 0.25)
        dentro = false;
    return dentro ? Aprovado : Recuperacao;
}

// Sizes the progress bar in Apuracao::cmdConfirma_Click.
int linhasDoAno(qv::Database &db, int ano) {
    return db.scalar(QStringLiteral("Select Count(*) From NotasFinais Where notAnoLetivo = ?"), {ano})
        .toInt();
}

// Students and disciplines are loaded in full first, so each grade row is checked by a hash lookup
// and not a query. A row with a null RM counts as having no student.
Resultado apura(qv::Database &db, int ano, Faixa faixa, const std::function<void(qint32)> &progresso) {
    Resultado r;
    QHash<int, QString> alunos;
    {
        qv::Query rs(db, QStringLiteral("Select Rm, Nome From tblCadastro"));
        while (rs.next()) {
            const QVariant rm = rs.value(0);
            if (!rm.isNull()) alunos.insert(rm.toInt(), rs.value(1).toString());
        }
    }
    QSet<int> disciplinas;
    {
        qv::Query rs(db, QStringLiteral("Select discodigo From tblDisciplinas"));
        while (rs.next())
            if (!rs.value(0).isNull()) disciplinas.insert(rs.value(0).toInt());
    }

    // The rows whose word changes, written after the read through one prepared update.
    struct Escrita {
        int rm, disciplina;
        // Points at Aprovado or Recuperacao, which outlive the list.
        const QString *palavra;
    };
    QList<Escrita> escritas;
    // The year's rows come through its index; the warnings keep the table's order (its rowid).
    std::vector<std::pair<qint64, QVariant>> semAluno;
    std::vector<std::pair<qint64, QString>> avisos;
    qv::Query rs(db, QStringLiteral("Select Rm, Disciplina, notNota, notFalta, Aulas, Situacao, Rowid From NotasFinais "
                       "Where notAnoLetivo = ?"), {ano});
    while (rs.next()) {
        const QVariant rm = rs.value(0);
        const QVariant disciplina = rs.value(1);
        const auto aluno = rm.isNull() ? alunos.constEnd() : alunos.constFind(rm.toInt());
        // A row with no student is listed by its RM alone, whatever its discipline.
        if (aluno == alunos.constEnd()) {
            semAluno.emplace_back(rs.value(6).toLongLong(), rm);
        } else if (disciplina.isNull() || !disciplinas.contains(disciplina.toInt())) {
            // The code as a signed number is printed: a blank stands before a positive one.
            const QString codigo = disciplina.isNull() ? QString()
                                   : disciplina.toInt() >= 0 ? QLatin1Char(' ') + disciplina.toString()
                                                             : disciplina.toString();
            // Code 12 gives "Disciplina  12 aluno …", -3 gives "Disciplina -3 aluno …", and a null
            // code gives "Disciplina  aluno …".
            avisos.emplace_back(rs.value(6).toLongLong(), QStringLiteral("Disciplina ") + codigo + QStringLiteral(" aluno ") +
                                                              aluno.value() + QStringLiteral(" não identificada."));
        } else {
            const QString p = palavra(rs.value(2), rs.value(3), rs.value(4), faixa);
            const bool aprovado = p == Aprovado;
            // Only classified rows count as approved or recovery, while processados below counts
            // every row, warnings included.
            if (aprovado) ++r.aprovados;
            else ++r.recuperacao;
            // A row that already holds its word needs no write.
            const QVariant atual = rs.value(5);
            if (atual.isNull() || atual.toString() != p)
                escritas.append({rm.toInt(), disciplina.toInt(), aprovado ? &Aprovado : &Recuperacao});
        }
        ++r.processados;
        // Called once per row with the running count, for example 1, 2 and 3 for three rows.
        if (progresso) progresso(r.processados);
    }
    const auto porLinha = [](const auto &a, const auto &b) { return a.first < b.first; };
    // Sorting by rowid restores table order; for example, rows read as 7, 3, 5 come out as 3, 5,
    // 7.
    std::sort(semAluno.begin(), semAluno.end(), porLinha);
    std::sort(avisos.begin(), avisos.end(), porLinha);
    for (const auto &s : semAluno) r.rmsSemAluno.append(s.second);
    for (const auto &a : avisos) r.avisosDisciplina.append(a.second);

    // Every write runs after the read has finished, inside one transaction. Each update is matched
    // on RM, discipline and year.
    db.transaction([&] {
        qv::TableUpdate situacao(db, QStringLiteral("NotasFinais"), {QStringLiteral("Situacao")},
                                 {QStringLiteral("Rm"), QStringLiteral("Disciplina"), QStringLiteral("notAnoLetivo")});
        for (const Escrita &e : std::as_const(escritas)) situacao.set({*e.palavra}, {e.rm, e.disciplina, ano});
    });
    return r;
}

// Pagina restarts at 1 and Contador takes the row count before the first header is printed.
void imprime(const Resultado &r, const QString &escola) {
    qv::Printer &p = qv::Printer::instance();
    Pagina = 1;
    Contador = r.processados;
    cabecalho(escola);
    bool cabecasImpressas = false;
    for (const QVariant &rm : r.rmsSemAluno) {
        // Checked before each entry, so an entry that starts on row 260 still prints. Past that
        // row the page breaks and the column heads are printed again.
        if (LinhaAtual > FimDaPagina) {
            novaPagina(escola);
            cabecasImpressas = false;
        }
        if (!cabecasImpressas) {
            ImprimeEm(LinhaAtual, 5, QStringLiteral("Nome"));
            ImprimeEm(LinhaAtual, 170, QStringLiteral("RM"));
            LinhaAtual += 4;
            ImprimeEm(LinhaAtual, 5, QString(50, QLatin1Char('-')));
            ImprimeEm(LinhaAtual, 170, QStringLiteral("--"));
            cabecasImpressas = true;
        }
        // Each RM takes one 4-row step before it and one after. From 43, just after the heads, the
        // first RM prints at 47 and leaves LinhaAtual at 51.
        LinhaAtual += 4;
        ImprimeEm(LinhaAtual, 170, rm.isNull() ? QString() : rm.toString());
        LinhaAtual += 4;
    }
    // The summary needs its own room: past the page's last row it goes under a fresh header.
    if (LinhaAtual > FimDaPagina) novaPagina(escola);
    const QString regua(200, QLatin1Char('='));
    // Counts are zero-padded to five digits; for example, 42 prints as 00042.
    const auto contagem = [](qint32 n) { return qv::formatNumber(n, QStringLiteral("00000")); };
    p.print(regua);
    p.setCurrentX(80);
    p.print(QStringLiteral("Resultado do processo"));
    p.print(QStringLiteral("Processados: ") + contagem(r.processados));
    p.print(QStringLiteral("Aprovados..: ") + contagem(r.aprovados));
    p.print(QStringLiteral("Recuperação: ") + contagem(r.recuperacao));
    p.print(regua);
    p.endDoc();
}

}  // namespace ApuracaoFinal

namespace {

// The window's outer height, without and with its progress bar in view, less its caption bar:
// the bar stands just below the closed window's edge.
constexpr int BarraDeTitulo = 210;
// 2760 - 210 = 2550 is the bar's top, so the closed window stops where the bar begins; the open
// height adds 600 twips for the bar.
constexpr int AlturaFechada = 2760 - BarraDeTitulo;
constexpr int AlturaAberta = 3360 - BarraDeTitulo;

// A band end as typed: a number rounded half to even, within 0..10.
std::optional<int> notaDaFaixa(const QString &texto) {
    // Any text that toNumber rejects gives nullopt. With rounding half to even, "6.5" gives 6 and
    // "7.5" gives 8, while "10.6" rounds to 11 and is refused.
    try {
        const qint64 n = qv::roundHalfEven(qv::toNumber(texto));
        if (n < 0 || n > 10) return std::nullopt;
        return int(n);
    } catch (const qv::Error &) {
        return std::nullopt;
    }
}

}  // namespace

// The window has a fixed size in twips and starts closed; the progress bar sits below the closed
// height, out of view until the window grows.
Apuracao::Apuracao() {
    setObjectName(QStringLiteral("Apuracao"));
    setWindowTitle(QStringLiteral(" - Apuração final ( Todas as Turmas )"));
    setFixedSize(twips(4800), twips(AlturaFechada));

    txtAno = caixaComRotulo(this, QStringLiteral("txtAno"), QStringLiteral("Ano Letivo"), 12, 12, 70);

    auto *notas = new QGroupBox(QStringLiteral("Notas"), this);
    notas->setGeometry(110, 4, 190, 70);
    txtNotaMin = caixaComRotulo(notas, QStringLiteral("txtNotaMin"), QStringLiteral("Mínima"), 10, 18, 70);
    txtNotaMax = caixaComRotulo(notas, QStringLiteral("txtNotaMax"), QStringLiteral("Máxima"), 100, 18, 70);

    cmdConfirma = new QPushButton(QStringLiteral("Confirma"), this);
    cmdConfirma->setObjectName(QStringLiteral("cmdConfirma"));
    cmdConfirma->setGeometry(110, 90, 110, 30);
    cmdConfirma->setDefault(true);
    connect(cmdConfirma, &QPushButton::clicked, this, &Apuracao::cmdConfirma_Click);

    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setGeometry(12, twips(2550), twips(4800) - 24, 20);
    barra->setTextVisible(false);
    // Tab order follows the order of entry: year, minimum, maximum, then Confirma.
    setTabOrder(txtAno, txtNotaMin);
    setTabOrder(txtNotaMin, txtNotaMax);
    setTabOrder(txtNotaMax, cmdConfirma);
}

bool Apuracao::formLoad() {
    // Opens the database only when it is missing or closed, and returns false when it is still not
    // open.
    if (!Banco || !Banco->isOpen()) AbreBanco();
    // Each load starts with the bar out of view.
    setFixedHeight(twips(AlturaFechada));
    return Banco && Banco->isOpen();
}

std::optional<ApuracaoFinal::Faixa> Apuracao::faixaDigitada() {
    // Both ends are parsed before either is reported, so one message covers a bad value at either
    // end; equal ends are allowed.
    const std::optional<int> minima = notaDaFaixa(txtNotaMin->text());
    const std::optional<int> maxima = notaDaFaixa(txtNotaMax->text());
    if (!minima || !maxima) {
        MsgBox(QStringLiteral("Notas mínima e máxima devem estar entre 0 e 10."), qv::mb::Critical);
        return std::nullopt;
    }
    if (*maxima < *minima) {
        MsgBox(QStringLiteral("Valores inconsistentes."), qv::mb::Critical);
        return std::nullopt;
    }
    return ApuracaoFinal::Faixa{*minima, *maxima};
}

void Apuracao::cmdConfirma_Click() {
    const std::optional<int> ano = AnoLetivo::lido(txtAno->text());
    if (!ano) return;
    const std::optional<ApuracaoFinal::Faixa> faixa = faixaDigitada();
    if (!faixa) return;

    ApuracaoFinal::Resultado r;
    QString escola;
    {
        qv::WaitCursor ampulheta;
        try {
            // One row tells: the file is not counted through.
            if (Banco->scalar(QStringLiteral("Select 1 From NotasFinais")).isNull()) {
                MsgBox(QStringLiteral("Não há registro(s) no arquivo."), qv::mb::Information);
                return;
            }
            // The range is one more than the year's rows, so a year with no rows still gets 0..1
            // instead of a 0..0 busy indicator; the last row leaves the bar one step short of
            // full.
            barra->setRange(0, ApuracaoFinal::linhasDoAno(*Banco, *ano) + 1);
            barra->setValue(0);
            // Grown only now, so the bar is in view during the tally; the early return for an
            // empty file never grew it.
            setFixedHeight(twips(AlturaAberta));
            r = ApuracaoFinal::apura(*Banco, *ano, *faixa, [this](qint32 n) {
                // Contador follows the running count as the bar moves.
                Contador = n;
                barra->setValue(n);
            });
            // Read here, under the wait cursor and inside the same handler as the tally.
            escola = NomeDaEscola();
        } catch (const qv::Error &) {
            setFixedHeight(twips(AlturaFechada));
            MsgBox(QStringLiteral("Erro na apuração: nada foi alterado."), qv::mb::Critical);
            return;
        }
    }
    // The words are stored: the boxes no longer hold the database up.
    for (const QString &aviso : std::as_const(r.avisosDisciplina)) MsgBox(aviso, qv::mb::Critical);
    // By now each discipline warning has had its own box, shown after the wait cursor ended with
    // its scope. The print goes through ImprimeOuAvisa with the year in the job name.
    try {
        ImprimeOuAvisa(QStringLiteral("Apuração final %1").arg(*ano), [&] { ApuracaoFinal::imprime(r, escola); });
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
    }
    // The bar goes out of view again whether the print succeeded or failed.
    setFixedHeight(twips(AlturaFechada));
}

QV_REGISTER_FORM(Apuracao)
