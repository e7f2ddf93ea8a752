/*
 * Carries out the year turnover against the database: it builds one class's plan from the student
 * register and the year's outcomes, stores and deletes plan rows in RemGeral, corrects single
 * rows, applies the plan to tblCadastro and rewrites roll numbers. Each service that writes runs
 * its checks and writes inside one db.transaction, and it reads the applied flag again there, so a
 * Recusa thrown by a rule leaves nothing written. aplica first reads the plan, the class register
 * and the students into memory and decides every row. Only then does it write, moving each
 * destination's students in batches through mudaDeTurma and handing the real classes to Numeracao
 * for renumbering. gravaPlano and mudaDestino refuse an applied year, and aplica refuses a year
 * with no plan rows.
 */
#include "turnover/PlanoTurmas.h"

#include "common/NomeCompleto.h"
#include "common/Numeracao.h"
#include "common/RotuloTurma.h"
#include "platform/database/Query.h"
#include "platform/basics/Text.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace PlanoTurmas {

using Numeracao::Recusa;
using qv::RecordsetKind;
using qv::RecordsetPtr;

namespace {

// A null column reads as an empty string, so callers compare text without checking for null.
QString texto(const qv::Query &rs, const QString &campo) {
    const QVariant v = rs.value(campo);
    return v.isNull() ? QString() : v.toString();
}

// A null column reads as 0, which cannot be told from a real 0; montaGrade checks a null Rm before
// it calls this.
int inteiro(const qv::Query &rs, const QString &campo) {
    const QVariant v = rs.value(campo);
    return v.isNull() ? 0 : v.toInt();
}

// Only `a` is trimmed, so " ativo " matches "Ativo".
bool igualSemCaixa(const QString &a, const char *b) {
    return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

int conta(qv::Database &db, const QString &select, const QVariantList &params) {
    return db.scalar(select, params).toInt();
}

// Counts a null Aplicado as not applied; every caller binds the placeholder to false.
const QString NaoAplicado = QStringLiteral("(Aplicado Is Null Or Aplicado = ?)");

// One student's move in mudaDeTurma: the Rm and the roll number planned for the new class.
struct Mudanca {
    int rm = 0;
    int numero = 0;
};

// Puts the students into the class of that label with their planned numbers, written with two
// digits so that the class's renumbering afterwards rewrites only the numbers that change; the
// graduates, in a label that is no class, keep the numbers they have. A class's students go in a
// few statements, not one each: a school turns over in well under a second.
void mudaDeTurma(qv::Database &db, const QString &rotulo, const QList<Mudanca> &alunos) {
    // Caps each statement at 100 students; with numbering that is 1 + 2×100 + 100 = 301
    // parameters. For example, 230 students go in three statements of 100, 100 and 30.
    constexpr int PorVez = 100;
    // For the graduates' label this is false, so only Turma is set and numOrdem is not touched.
    const bool numera = EhTurma(rotulo);
    for (int inicio = 0; inicio < alunos.size(); inicio += PorVez) {
        const QList<Mudanca> parte = alunos.mid(inicio, PorVez);
        QString casos, lista;
        QVariantList numeros, rms;
        for (const Mudanca &m : parte) {
            casos += QStringLiteral(" When ? Then ?");
            lista += lista.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            // Each Rm is bound next to its number in the order of the When clauses, and the Rm
            // list follows later, for the In list.
            if (numera) numeros << m.rm << Numeracao::textoNumOrdem(m.numero);
            rms << m.rm;
        }
        // The parameters must follow the placeholders in the text: the label first, then the When
        // pairs, then the In list.
        if (numera)
            db.execute(QStringLiteral("Update tblCadastro Set Turma = ?, numOrdem = Case Rm") + casos +
                           QStringLiteral(" End Where Rm In (") + lista + QLatin1Char(')'),
                       QVariantList{rotulo} + numeros + rms);
        else
            db.execute(QStringLiteral("Update tblCadastro Set Turma = ? Where Rm In (") + lista + QLatin1Char(')'),
                       QVariantList{rotulo} + rms);
    }
}

}  // namespace

QString rotuloFormandos(int ano) {
    return RotuloTurma(CodigoTurmaReservado, QStringLiteral("Formandos %1").arg(ano));
}

QString rotuloTransferidos() { return RotuloTurma(CodigoTurmaReservado, QStringLiteral("Transferidos")); }

// --- The plan of one class ------------------------------------------------------------------

Grade montaGrade(qv::Database &db, const QString &rotuloOrigem, int ano) {
    Grade g;
    // Counts every record in the register, not only the students of this class.
    g.processados = conta(db, QStringLiteral("Select Count(*) From tblCadastro"), {});

    // Each student of the class with the outcome of the year beside him (the outcome table holds
    // one row per student and year).
    qv::Query rs(db,
                 QStringLiteral("Select c.Rm, c.Nome, c.SobreNome, c.Turma, c.status, s.Situacao From tblCadastro c "
                                "Left Join Situacao s On s.Rm = c.Rm And s.Ano = ? Where c.Turma = ? "
                                "Order By c.Nome, c.SobreNome"),
                 {ano, rotuloOrigem});
    // If the outcome table has two rows for a student, the first row read decides whether he is
    // held back; later rows are skipped.
    QSet<int> vistos;
    while (rs.next()) {
        // The condition ignores letter case; class labels are told apart exactly.
        if (texto(rs, QStringLiteral("Turma")) != rotuloOrigem) continue;
        // Only students whose status is "Ativo", ignoring blanks and letter case, are listed or
        // held back.
        if (!igualSemCaixa(texto(rs, QStringLiteral("status")), "Ativo")) continue;
        // Checked before inteiro, which would turn a null Rm into student 0.
        if (rs.value(QStringLiteral("Rm")).isNull()) continue;
        const int rm = inteiro(rs, QStringLiteral("Rm"));
        if (vistos.contains(rm)) continue;   // listed once, whatever the outcome table holds
        vistos.insert(rm);
        const QString nome = Padrao::nomeCompleto(texto(rs, QStringLiteral("Nome")), texto(rs, QStringLiteral("SobreNome")));
        // A student with no outcome row gets a null Situacao through the left join. That reads as
        // empty text, so he is listed.
        if (igualSemCaixa(texto(rs, QStringLiteral("Situacao")), "Reprovado"))
            g.naoTransferidos.append(nome + QStringLiteral("- RM: ") + QLatin1Char(' ') + QString::number(rm));
        else
            g.listados.append({rm, nome, int(g.listados.size()) + 1});
    }
    return g;
}

EstadoDoPlano estado(qv::Database &db, int ano, int origem, int destino) {
    // Gets four counts in one statement; the parameters are paired with the subqueries in order:
    // (ano, true), (ano, origem), (ano, destino), (ano).
    qv::Query rs(db,
                 QStringLiteral("Select (Select Count(*) From RemGeral Where Ano = ? And Aplicado = ?) As Aplicados, "
                                "(Select Count(*) From RemGeral Where Ano = ? And Origem = ?) As Origens, "
                                "(Select Count(*) From RemGeral Where Ano = ? And Destino = ?) As Destinos, "
                                "(Select Count(*) From Situacao Where Ano = ?) As Fechados"),
                 {ano, true, ano, origem, ano, destino, ano});
    rs.next();   // an aggregate gives its one row
    // Each flag is true when its count is above zero.
    return {inteiro(rs, QStringLiteral("Aplicados")) > 0, inteiro(rs, QStringLiteral("Origens")) > 0,
            inteiro(rs, QStringLiteral("Destinos")) > 0, inteiro(rs, QStringLiteral("Fechados")) > 0};
}

// A single applied row makes the whole year applied; aplica marks all of a year's rows together.
bool aplicado(qv::Database &db, int ano) {
    return conta(db, QStringLiteral("Select Count(*) From RemGeral Where Ano = ? And Aplicado = ?"), {ano, true}) > 0;
}

bool temPlano(qv::Database &db, int ano) {
    return conta(db, QStringLiteral("Select Count(*) From RemGeral Where Ano = ?"), {ano}) > 0;
}

bool origemPlanejada(qv::Database &db, int ano, int origem) {
    return conta(db, QStringLiteral("Select Count(*) From RemGeral Where Ano = ? And Origem = ?"), {ano, origem}) > 0;
}

bool destinoPlanejado(qv::Database &db, int ano, int destino) {
    return conta(db, QStringLiteral("Select Count(*) From RemGeral Where Ano = ? And Destino = ?"), {ano, destino}) > 0;
}

QString textoJaAplicado(int ano) { return QStringLiteral("O remanejamento de %1 já foi aplicado.").arg(ano); }
QString textoSemPlano(int ano) { return QStringLiteral("Não há remanejamento de %1.").arg(ano); }

QString recusaDoPlano(qv::Database &db, int ano) {
    // A year with no plan is reported before the applied check, and an empty string means the plan
    // may be worked on.
    if (!temPlano(db, ano)) return textoSemPlano(ano);
    if (aplicado(db, ano)) return textoJaAplicado(ano);
    return QString();
}

void gravaPlano(qv::Database &db, int ano, int origem, int destino, const QList<Listado> &listados) {
    db.transaction([&] {
        // Checked inside the transaction, so a plan applied since the class was listed is still
        // refused.
        if (aplicado(db, ano)) throw Recusa(textoJaAplicado(ano));
        // Another running copy may have planned the class since it was listed here.
        if (origemPlanejada(db, ano, origem)) throw Recusa(QStringLiteral("Turma origem já foi remanejada!"));
        // A class of more than 255 students is refused before any row is written.
        if (listados.size() > 255)
            throw Recusa(QStringLiteral("A turma %1 tem %2 alunos: o remanejamento numera só até 255.")
                             .arg(origem)
                             .arg(listados.size()));
        // The declared size of RemGeral.Nome. It stays 0 when the column or its size is not found,
        // and the name is then stored whole.
        int tamanhoNome = 0;
        for (const qv::FieldInfo &f : db.fields(QStringLiteral("RemGeral")))
            if (f.name.compare(QLatin1String("Nome"), Qt::CaseInsensitive) == 0) tamanhoNome = f.size;
        // One table recordset for the class's rows: a statement per row costs several times more.
        RecordsetPtr linhas = db.openRecordset(QStringLiteral("RemGeral"), RecordsetKind::Table);
        for (const Listado &l : listados) {
            linhas->addNew();
            linhas->setValue(QStringLiteral("Rm"), l.rm);
            linhas->setValue(QStringLiteral("Nome"), tamanhoNome > 0 ? qv::leftWhole(l.nome, tamanhoNome) : l.nome);
            linhas->setValue(QStringLiteral("Origem"), origem);
            linhas->setValue(QStringLiteral("Destino"), destino);
            linhas->setValue(QStringLiteral("NumOrdem"), l.numero);
            linhas->setValue(QStringLiteral("Ano"), ano);
            // Written as false, not left null, so the row counts as not applied under every check
            // here.
            linhas->setValue(QStringLiteral("Aplicado"), false);
            linhas->update();
        }
        linhas->close();
    });
}

int apagaPlano(qv::Database &db, int ano) {
    int apagadas = 0;
    db.transaction([&] {
        if (aplicado(db, ano)) throw Recusa(textoJaAplicado(ano));
        // Deletes the rows of every class of the year and returns what execute reports, 0 when
        // there were none.
        apagadas = db.execute(QStringLiteral("Delete From RemGeral Where Ano = ?"), {ano});
    });
    return apagadas;
}

// --- Maintenance of single rows -------------------------------------------------------------

std::optional<LinhaPlano> linhaDoAluno(qv::Database &db, int rm) {
    qv::Query rs(db,
                 QStringLiteral("Select Rm, Nome, Destino, NumOrdem, Ano From RemGeral Where Rm = ? And Ano Is Not Null And ") +
                     NaoAplicado + QStringLiteral(" Order By Ano Desc"),
                 {rm, false});
    if (!rs.next()) return std::nullopt;
    return LinhaPlano{inteiro(rs, QStringLiteral("Rm")), texto(rs, QStringLiteral("Nome")),
                      inteiro(rs, QStringLiteral("Destino")), inteiro(rs, QStringLiteral("NumOrdem")),
                      inteiro(rs, QStringLiteral("Ano"))};
}

std::optional<QString> nomeDoDestino(qv::Database &db, int codigo, int ano) {
    // The graduates' code is answered without reading tblTurmas, so it is a valid destination even
    // with no class row.
    if (codigo == CodigoTurmaReservado) return QStringLiteral("Formandos %1").arg(ano);
    qv::Query rs(db, QStringLiteral("Select TurNome From tblTurmas Where TurCodigo = ?"), {codigo});
    if (!rs.next()) return std::nullopt;
    return texto(rs, QStringLiteral("TurNome"));
}

void mudaDestino(qv::Database &db, int rm, int ano, int destino) {
    db.transaction([&] {
        // The checks run in this order and the first one that fails throws its Recusa, before
        // anything is updated.
        if (conta(db, QStringLiteral("Select Count(*) From RemGeral Where Rm = ? And Ano = ? And ") + NaoAplicado,
                  {rm, ano, false}) == 0)
            throw Recusa(QStringLiteral("Aluno não localizado."));
        // The destination must already be the destination of some row of the year that is not yet
        // applied. A class that is in tblTurmas but planned for no one is refused.
        if (conta(db, QStringLiteral("Select Count(*) From RemGeral Where Destino = ? And Ano = ? And ") + NaoAplicado,
                  {destino, ano, false}) == 0)
            throw Recusa(QStringLiteral("Não há Turma com este código, já remanejada."));
        if (!nomeDoDestino(db, destino, ano)) throw Recusa(QStringLiteral("Turma não localizada. Tente novamente."));
        db.execute(QStringLiteral("Update RemGeral Set Destino = ? Where Rm = ? And Ano = ?"), {destino, rm, ano});
    });
}

// --- Application ----------------------------------------------------------------------------

Aplicacao aplica(qv::Database &db, int ano, const std::function<void(int, int)> &progresso) {
    Aplicacao r;
    db.transaction([&] {
        r = Aplicacao{};
        if (aplicado(db, ano)) throw Recusa(textoJaAplicado(ano));

        struct Linha {
            int rm, origem, destino, numOrdem;
            QString nome;
        };
        QList<Linha> plano;
        // Ordered by destination and then number, which keeps each destination's rows together for
        // the header lines further down.
        qv::Query rs(db,
                     QStringLiteral("Select Rm, Nome, Origem, Destino, NumOrdem From RemGeral Where Ano = ? "
                                    "Order By Destino, NumOrdem"),
                     {ano});
        while (rs.next())
            plano.append({inteiro(rs, QStringLiteral("Rm")), inteiro(rs, QStringLiteral("Origem")),
                          inteiro(rs, QStringLiteral("Destino")), inteiro(rs, QStringLiteral("NumOrdem")),
                          texto(rs, QStringLiteral("Nome"))});
        // No row for the year means nothing is applied and nothing is written.
        if (plano.isEmpty()) throw Recusa(textoSemPlano(ano));

        // The class names are read once, so each plan row is looked up in memory.
        QHash<int, QString> turmas;
        qv::Query tur(db, QStringLiteral("Select TurCodigo, TurNome From tblTurmas"));
        while (tur.next()) turmas.insert(inteiro(tur, QStringLiteral("TurCodigo")), texto(tur, QStringLiteral("TurNome")));

        struct Aluno {
            QString turma, status;
        };
        // Keyed by Rm. If two records share an Rm, QHash::insert keeps the one read last.
        QHash<int, Aluno> alunos;
        qv::Query cad(db, QStringLiteral("Select Rm, Turma, status From tblCadastro Where Rm Is Not Null"));
        while (cad.next())
            alunos.insert(inteiro(cad, QStringLiteral("Rm")),
                          {texto(cad, QStringLiteral("Turma")), texto(cad, QStringLiteral("status"))});

        const auto textoDaTurma = [&](int codigo, const QString &nome) {
            return QString::number(codigo) + QLatin1Char('-') + nome;
        };
        QStringList destinos;
        QHash<QString, QList<Mudanca>> mudancas;
        int destinoAnterior = 0;
        for (int i = 0; i < plano.size(); ++i) {
            const Linha &l = plano[i];
            const auto aluno = alunos.find(l.rm);
            // The graduates take "Formandos <ano>". Any other code takes its tblTurmas name, and
            // an unknown code gives no name.
            const std::optional<QString> nomeDestino =
                l.destino == CodigoTurmaReservado ? std::optional<QString>(QStringLiteral("Formandos %1").arg(ano))
                                                  : (turmas.contains(l.destino) ? std::optional<QString>(turmas.value(l.destino))
                                                                                : std::nullopt);
            // A row is refused for the first reason that applies: the student is missing, has left
            // the origin or is no longer active, or the destination is unknown. Each refused row
            // adds one to naoTransferidos.
            if (aluno == alunos.end()) {
                r.linhas.append({false, QStringLiteral("Aluno(a) ") + l.nome +
                                            QStringLiteral(" não encontrado(a) na apuração do ano anterior.")});
                ++r.naoTransferidos;
            } else if (CodigoDaTurma(aluno->turma) != l.origem || !igualSemCaixa(aluno->status, "Ativo")) {
                r.linhas.append({false, QStringLiteral("Aluno(a) ") + l.nome +
                                            QStringLiteral(" não está mais ativo(a) na turma de origem.")});
                ++r.naoTransferidos;
            } else if (!nomeDestino) {
                r.linhas.append({false, QStringLiteral("Turma %1 não localizada.").arg(l.destino)});
                ++r.naoTransferidos;
            } else {
                const QString rotulo = RotuloTurma(l.destino, *nomeDestino);
                aluno->turma = rotulo;   // a second row of the same student finds him moved
                ++r.transferidos;
                // Destinations are kept in the order first seen, which is the order in which they
                // are written.
                if (!destinos.contains(rotulo)) destinos.append(rotulo);
                mudancas[rotulo].append({l.rm, l.numOrdem});
                // destinoAnterior starts at 0, so the first applied row gets a header. Rows going
                // to 5, 5 and 7 print a header before the first 5 and another before the 7.
                // Refused rows do not change it.
                if (l.destino != destinoAnterior) {
                    // An origin missing from tblTurmas is shown by its code alone.
                    const QString origem = turmas.contains(l.origem) ? textoDaTurma(l.origem, turmas.value(l.origem))
                                                                     : QString::number(l.origem);
                    r.linhas.append({true, QStringLiteral("Turma anterior :> ") + origem +
                                               QStringLiteral("  -  Turma Constituída:> ") +
                                               textoDaTurma(l.destino, *nomeDestino)});
                    destinoAnterior = l.destino;
                }
            }
            // Reported after every row, refused ones too: (1, n) up to (n, n).
            if (progresso) progresso(i + 1, int(plano.size()));
        }
        // The register is written only after every row has been decided.
        for (const QString &rotulo : destinos) mudaDeTurma(db, rotulo, mudancas.value(rotulo));
        // Marks every row of the year, the refused ones included, so the whole plan counts as
        // applied.
        db.execute(QStringLiteral("Update RemGeral Set Aplicado = ? Where Ano = ?"), {true, ano});
        // Two origins into one class, or students who stayed, make one alphabetical run.
        destinos.removeIf([](const QString &rotulo) { return !EhTurma(rotulo); });
        Numeracao::renumeraTurmas(db, destinos);
    });
    return r;
}

// --- Renumbering ----------------------------------------------------------------------------

void renumeraTudo(qv::Database &db) {
    db.transaction([&] {
        // Moves the records whose status is "Transf" first, so renumeraTodas already finds them
        // under the transferred label.
        db.execute(QStringLiteral("Update tblCadastro Set Turma = ? Where status = ?"),
                   {rotuloTransferidos(), QStringLiteral("Transf")});
        Numeracao::renumeraTodas(db);
    });
}

int organizaNumOrdem(qv::Database &db, const std::function<void(int, int)> &progresso) {
    int lidos = 0;
    db.transaction([&] {
        // The count covers every record; progress is reported only at the start and at the end.
        lidos = db.scalar(QStringLiteral("Select Count(*) From tblCadastro")).toInt();
        if (progresso) progresso(0, lidos);
        // One digit gains its zero; two digits lose the blanks around them; anything else stays.
        db.execute(QStringLiteral("Update tblCadastro Set numOrdem = ? || Trim(numOrdem) Where Trim(numOrdem) Glob ?"),
                   {QStringLiteral("0"), QStringLiteral("[0-9]")});
        // " 12 " trims to "12" and has length 4, so it becomes "12"; a plain "12" has length 2 and
        // is left as it is.
        db.execute(QStringLiteral("Update tblCadastro Set numOrdem = Trim(numOrdem) "
                                  "Where Trim(numOrdem) Glob ? And Length(numOrdem) <> 2"),
                   {QStringLiteral("[0-9][0-9]")});
        if (progresso) progresso(lidos, lidos);
    });
    return lidos;
}

}  // namespace PlanoTurmas
