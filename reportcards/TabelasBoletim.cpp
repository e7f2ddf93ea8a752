/*
 * Fills and reads the per-copy work tables behind the report cards. montaTurma and preencheAvulsos
 * read grade rows from Notas, fold them through acumula into one row per (RM, subject) and write
 * them with grava, tagged with the RunningCopy id. cartoes, boletins, linhasDoCartao and
 * linhasAvulsas read those rows back in card order, and restringe trims a run to a range of roll
 * numbers. The remaining readers fetch subject names, student records, final grades and outcomes.
 * preparaTurma or preparaAvulsos empties this copy's rows, and those of ended copies, before a
 * fill; each fill and each delete runs in one transaction.
 */
#include "reportcards/TabelasBoletim.h"

#include "platform/basics/Error.h"
#include "platform/database/Query.h"
#include "platform/database/RunningCopy.h"
#include "platform/database/TableInsert.h"
#include "platform/basics/Text.h"

#include <QMap>
#include <deque>
#include <algorithm>
#include <vector>

namespace TabelasBoletim {

namespace {

// The order here is load-bearing. linhaLida reads these columns by position 0 to 12, and grava
// splits this text on ", " to name its insert columns, matching its value list one for one.
const QString kCampos = QStringLiteral(
    "notCliente, notDisciplina, numOrdem, Num, Ordena, notNota1, notNota2, notNota3, notNota4, "
    "notfalta1, notfalta2, notfalta3, notfalta4");

QString doisDigitos(const QVariant &v) {
    // A Null value stays an empty string. Anything else is trimmed and formatted with the "00"
    // pattern, which gives the two-digit form such as "04".
    return v.isNull() ? QString() : qv::formatNumber(v.toString().trimmed(), QStringLiteral("00"));
}

// A row counts only when some bimester holds a non-Null grade other than 0. Text that does not
// convert to a number reads as 0, so a row of zeros or Nulls is dropped.
bool temNota(const Linha &l) {
    for (const QVariant &n : l.nota)
        if (!n.isNull() && n.toDouble() != 0) return true;
    return false;
}

// Card order: the subject's place, subjects not registered last (by code).
void ordenaDisciplinas(QList<Linha> &linhas) {
    std::stable_sort(linhas.begin(), linhas.end(), [](const Linha &a, const Linha &b) {
        // Rows with a Null place go after all placed ones. Places compare as text, which orders
        // "02" before "10" because both have two digits. Ties, and two Null places, fall back to
        // the subject code, and stable_sort keeps read order for full ties.
        if (a.num.isNull() != b.num.isNull()) return b.num.isNull();
        if (!a.num.isNull() && a.num.toString() != b.num.toString())
            return a.num.toString() < b.num.toString();
        return a.disciplina < b.disciplina;
    });
}

Linha linhaLida(const qv::Query &rs) {
    Linha l;
    // Positions mirror kCampos: 0 to 4 are identity and order fields, 5 to 8 the grades, and 9 to
    // 12 the absences.
    l.rm = rs.value(0).toInt();
    l.disciplina = rs.value(1).toInt();
    l.numOrdem = rs.value(2).toString();
    l.num = rs.value(3);
    l.ordena = rs.value(4).toString();
    for (int k = 0; k < 4; ++k) {
        l.nota[k] = rs.value(5 + k);
        l.falta[k] = rs.value(9 + k);
    }
    return l;
}

QList<Linha> le(qv::Database &db, const QString &select, const QVariantList &params) {
    QList<Linha> out;
    qv::Query rs(db, select, params);
    while (rs.next()) out.append(linhaLida(rs));
    ordenaDisciplinas(out);
    return out;
}

// Writes card rows through one prepared insert.
void grava(qv::Database &db, const QString &tabela, const QList<Linha> &linhas, const QVariant &ano,
           const QVariant &bimestre) {
    // The list is built once and names 16 columns: the 13 of kCampos plus Ano, Bimestre and Copia.
    // The value list below must keep that exact order.
    static const QStringList campos = kCampos.split(QStringLiteral(", "))
                                      + QStringList{QStringLiteral("Ano"), QStringLiteral("Bimestre"), QStringLiteral("Copia")};
    const QString copia = qv::RunningCopy::id();
    qv::TableInsert insere(db, tabela, campos);
    for (const Linha &l : linhas)
        insere.add({l.rm, l.disciplina, l.numOrdem, l.num, l.ordena, l.nota[0], l.nota[1], l.nota[2], l.nota[3],
                    l.falta[0], l.falta[1], l.falta[2], l.falta[3], ano, bimestre, copia});
}

// This copy's rows only (the others' were looked at when the window opened).
void limpaCopia(qv::Database &db, const QString &tabela) {
    // The table name is pasted into the text, while the copy id is bound as a parameter.
    db.execute(QStringLiteral("Delete From %1 Where Copia = ?").arg(tabela), {qv::RunningCopy::id()});
}

// Rows of copies that have ended (and rows of no copy) belong to nobody: they go with this
// copy's own.
void esvazia(qv::Database &db, const QString &tabela) {
    // Rows of ended copies are removed first, then this copy's own rows.
    qv::RunningCopy::removeRowsOfEndedCopies(db, tabela);
    limpaCopia(db, tabela);
}

// Reads grade rows (Rm, Disciplina, notBimestre, notNota, notFalta) into card rows keyed by
// (RM, subject); `numOrdem` gives each student's roll number, and a student missing from it is not
// on the run. The rows are read whole first, so the progress knows their count.
QList<Linha> acumula(qv::Query &rs, const QHash<int, QString> &numOrdem, const QHash<int, QVariant> &sequencia,
                     const Progresso &progresso) {
    struct Nota {
        int rm, disciplina, bimestre;
        QVariant nota, falta;
    };
    // A deque grows by blocks: a class's thousands of rows are never copied to a larger array.
    std::deque<Nota> notas;
    while (rs.next()) {
        const QVariant bim = rs.value(2);
        // A Null bimester becomes 0, which the 1-to-4 check below skips.
        notas.push_back({rs.value(0).toInt(), rs.value(1).toInt(), bim.isNull() ? 0 : bim.toInt(), rs.value(3), rs.value(4)});
    }
    QHash<int, QString> ordena;   // the roll number with two digits, worked out once per student
    // Keyed by (RM, subject), every bimester row of a pair lands in the same card row. The map
    // also yields the output in RM, then subject, order.
    QMap<QPair<int, int>, Linha> linhas;
    const qint64 total = qint64(notas.size());
    qint64 lidas = 0;
    for (const Nota &n : std::as_const(notas)) {
        ++lidas;
        const auto aluno = numOrdem.constFind(n.rm);
        // A row of a student outside numOrdem is skipped but still counts toward the progress.
        if (aluno != numOrdem.cend()) {
            Linha &l = linhas[{n.rm, n.disciplina}];
            // A default-built entry has RM 0, so the identity fields are set only on the pair's
            // first grade row.
            if (l.rm == 0) {
                l.rm = n.rm;
                l.disciplina = n.disciplina;
                l.numOrdem = *aluno;
                auto o = ordena.constFind(n.rm);
                if (o == ordena.cend()) o = ordena.insert(n.rm, doisDigitos(*aluno));
                l.ordena = *o;
                l.num = sequencia.value(n.disciplina);
            }
            const int k = n.bimestre;
            if (k >= 1 && k <= 4) {
                // A repeated bimester row for the same pair overwrites the earlier one.
                l.nota[k - 1] = n.nota;
                l.falta[k - 1] = n.falta;
            }
        }
        // Progress is reported after each row, so three rows give (1,3), (2,3) and (3,3).
        if (progresso) progresso(lidas, total);
    }
    // With no rows at all, one (0,0) call still tells the listener the read has ended.
    if (progresso && total == 0) progresso(0, 0);
    QList<Linha> out;
    out.reserve(linhas.size());
    // Entries are moved out because the map is not used after this loop.
    for (Linha &l : linhas)
        if (temNota(l)) out.append(std::move(l));
    return out;
}

// Maps each subject code to its two-digit place, or to Null when Sequencia is Null.
QHash<int, QVariant> sequencias(qv::Database &db) {
    QHash<int, QVariant> out;
    qv::Query rs(db, QStringLiteral("Select discodigo, Sequencia From tblDisciplinas"));
    while (rs.next()) {
        const QVariant s = rs.value(1);
        out.insert(rs.value(0).toInt(), s.isNull() ? QVariant() : QVariant(doisDigitos(s)));
    }
    return out;
}

}  // namespace

void preparaTurma(qv::Database &db) {
    // Both tables are emptied in one transaction, so neither is left half cleared.
    db.transaction([&] {
        esvazia(db, QStringLiteral("Indice"));
        esvazia(db, QStringLiteral("tblBoletim"));
    });
}

void montaTurma(qv::Database &db, const QString &turma, int ano, int bimestre,
                const Progresso &progresso) {
    // The class label is matched exactly: compared as stored, the condition is answered from the
    // class index instead of a pass over the whole register (text conditions otherwise ignore
    // letter case, which no stored index can follow).
    QHash<int, QString> numOrdem;
    qv::Query alunos(db, QStringLiteral("Select Rm, Turma, numOrdem From tblCadastro Where Turma Collate Binary = ?"),
                     {turma});
    // Any row whose stored label differs from `turma`, or whose RM is Null, is left out. A
    // repeated RM keeps the last roll number read.
    while (alunos.next())
        if (alunos.value(1).toString() == turma && !alunos.value(0).isNull())
            numOrdem.insert(alunos.value(0).toInt(), alunos.value(2).toString());

    // The grade index begins with the RM: each student's rows of the year are sought, not walked.
    QList<Linha> linhas;
    // An empty class skips the grade query, but the write below still runs, so this copy's earlier
    // cards are cleared.
    if (!numOrdem.isEmpty()) {
        QVariantList params{ano};
        QStringList marcas;
        // The first parameter is the year, then one marker per RM: three students give "In (?, ?,
        // ?)" with {ano, r1, r2, r3}.
        for (auto i = numOrdem.cbegin(); i != numOrdem.cend(); ++i) {
            params << i.key();
            marcas << QStringLiteral("?");
        }
        const QHash<int, QVariant> sequencia = sequencias(db);
        qv::Query notas(db,
                        QStringLiteral("Select Rm, Disciplina, notBimestre, notNota, notFalta From Notas "
                                       "Where notAnoLetivo = ? And Rm In (%1)").arg(marcas.join(QStringLiteral(", "))),
                        params);
        linhas = acumula(notas, numOrdem, sequencia, progresso);
    } else if (progresso) {
        progresso(0, 0);
    }

    // Clearing and writing share one transaction, so the tables hold either the old cards or all
    // of the new ones.
    db.transaction([&] {
        limpaCopia(db, QStringLiteral("Indice"));
        limpaCopia(db, QStringLiteral("tblBoletim"));
        grava(db, QStringLiteral("tblBoletim"), linhas, ano, bimestre);
        QStringList indices;
        qv::TableInsert indice(db, QStringLiteral("Indice"), {QStringLiteral("Indice"), QStringLiteral("Copia")});
        for (const Linha &l : linhas) {
            // Every subject row of a student carries the same roll number, so only the first one
            // adds an Indice row.
            if (indices.contains(l.ordena)) continue;
            indices << l.ordena;
            indice.add({l.ordena, qv::RunningCopy::id()});
        }
    });
}

QList<Cartao> cartoes(qv::Database &db) {
    QList<Cartao> out;
    qv::Query rs(db,
        QStringLiteral("Select Distinct Ordena, notCliente From tblBoletim Where Copia = ?"), {qv::RunningCopy::id()});
    while (rs.next()) out.append({rs.value(0).toString(), rs.value(1).toInt()});
    // Roll numbers compare as text, then by RM for cards that share one.
    std::sort(out.begin(), out.end(), [](const Cartao &a, const Cartao &b) {
        return a.ordena != b.ordena ? a.ordena < b.ordena : a.rm < b.rm;
    });
    return out;
}

QList<Linha> linhasDoCartao(qv::Database &db, const Cartao &c) {
    return le(db,
              QStringLiteral("Select %1 From tblBoletim Where Copia = ? And Ordena = ? And notCliente = ?")
                  .arg(kCampos),
              {qv::RunningCopy::id(), c.ordena, c.rm});
}

QList<Boletim> boletins(qv::Database &db) {
    // The (roll number, RM) map key gives the same card order as cartoes(). Each card's rows are
    // then sorted with ordenaDisciplinas.
    QMap<QPair<QString, int>, QList<Linha>> porCartao;
    qv::Query rs(db, QStringLiteral("Select %1 From tblBoletim Where Copia = ?").arg(kCampos), {qv::RunningCopy::id()});
    while (rs.next()) {
        Linha l = linhaLida(rs);
        porCartao[{l.ordena, l.rm}].append(std::move(l));
    }
    QList<Boletim> out;
    for (auto i = porCartao.begin(); i != porCartao.end(); ++i) {
        ordenaDisciplinas(i.value());
        out.append({{i.key().first, i.key().second}, i.value()});
    }
    return out;
}

bool restringe(qv::Database &db, int de, int ate) {
    QStringList fora;
    bool algum = false;
    for (const Cartao &c : cartoes(db)) {
        bool ok = false;
        // A roll number that is not a whole number fails the conversion and counts as out of
        // range. With de 5 and ate 10, "07" stays while "12" and "" are deleted.
        const int n = c.ordena.toInt(&ok);
        if (ok && n >= de && n <= ate) algum = true;
        else if (!fora.contains(c.ordena)) fora << c.ordena;
    }
    // When no card lies in the range, nothing is deleted and false is returned.
    if (!algum) return false;
    db.transaction([&] {
        for (const QString &o : fora)
            db.execute(QStringLiteral("Delete From tblBoletim Where Copia = ? And Ordena = ?"),
                       {qv::RunningCopy::id(), o});
    });
    return true;
}

void preparaAvulsos(qv::Database &db) {
    // The empty-out runs in one transaction.
    db.transaction([&] { esvazia(db, QStringLiteral("Avulsos")); });
}

int preencheAvulsos(qv::Database &db, int rm, const QString &numOrdem, int ano,
                    const Progresso &progresso) {
    const QHash<int, QVariant> sequencia = sequencias(db);
    qv::Query notas(db,
                    QStringLiteral("Select Rm, Disciplina, notBimestre, notNota, notFalta From Notas "
                                   "Where Rm = ? And notAnoLetivo = ?"),
                    {rm, ano});
    // A one-entry roll map makes acumula keep this student's rows.
    QList<Linha> linhas = acumula(notas, {{rm, numOrdem}}, sequencia, progresso);
    db.transaction([&] {
        limpaCopia(db, QStringLiteral("Avulsos"));
        // Year and bimester are written as Null.
        for (Linha &l : linhas) l.ordena.clear();   // the single card keeps no roll order, year or bimester
        grava(db, QStringLiteral("Avulsos"), linhas, QVariant(), QVariant());
    });
    // The count is taken after acumula has dropped the rows without a grade.
    return int(linhas.size());
}

QList<Linha> linhasAvulsas(qv::Database &db, int rm) {
    return le(db, QStringLiteral("Select %1 From Avulsos Where Copia = ? And notCliente = ?").arg(kCampos),
              {qv::RunningCopy::id(), rm});
}

QHash<int, Disciplina> disciplinas(qv::Database &db) {
    QHash<int, Disciplina> out;
    auto rs = db.openRecordset(QStringLiteral("Select discodigo, Nome, disNomeResumido From tblDisciplinas"),
                               qv::RecordsetKind::Snapshot);
    for (; !rs->eof(); rs->moveNext())
        out.insert(rs->value(0).toInt(), {rs->value(1).toString(), rs->value(2).toString()});
    rs->close();
    return out;
}

std::optional<Aluno> aluno(qv::Database &db, int rm) {
    auto rs = db.openRecordset(
        QStringLiteral("Select Nome, SobreNome, Turma, numOrdem From tblCadastro Where Rm = ?"),
        qv::RecordsetKind::Snapshot, {rm});
    // Only the first matching row is used.
    if (rs->eof()) return std::nullopt;
    return Aluno{rs->value(0).toString(), rs->value(1).toString(), rs->value(2).toString(),
                 rs->value(3).toString()};
}

namespace {

// Limits a query to the RMs with rows of this copy. Because it is appended last, the copy id must
// be the last parameter.
const QString kAlunosDaTurma = QStringLiteral("Rm In (Select notCliente From tblBoletim Where Copia = ?)");

NotasFinais leNotasFinais(qv::Database &db, const QString &condicao, const QVariantList &params) {
    NotasFinais out;
    qv::Query rs(db, QStringLiteral("Select Rm, Disciplina, notNota, notFalta From NotasFinais Where ") + condicao,
                 params);
    while (rs.next()) {
        const QPair<int, int> chave{rs.value(0).toInt(), rs.value(1).toInt()};
        // Only the first row of each (RM, subject) pair is kept; later duplicates are ignored.
        if (!out.contains(chave)) out.insert(chave, {rs.value(2), rs.value(3)});
    }
    return out;
}

QString palavraDoResultado(const QVariant &situacao) {
    // " reprovado " yields "Reprovado"; any other text, including an empty value, yields
    // "Aprovado".
    return situacao.toString().trimmed().compare(QStringLiteral("Reprovado"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("Reprovado")
               : QStringLiteral("Aprovado");
}

}  // namespace

QHash<int, Aluno> alunosDaTurma(qv::Database &db) {
    QHash<int, Aluno> out;
    qv::Query rs(db, QStringLiteral("Select Rm, Nome, SobreNome, Turma, numOrdem From tblCadastro Where ") + kAlunosDaTurma,
                 {qv::RunningCopy::id()});
    while (rs.next())
        out.insert(rs.value(0).toInt(), Aluno{rs.value(1).toString(), rs.value(2).toString(), rs.value(3).toString(),
                                              rs.value(4).toString()});
    return out;
}

NotasFinais notasFinaisDoAluno(qv::Database &db, int rm, int ano) {
    return leNotasFinais(db, QStringLiteral("Rm = ? And notAnoLetivo = ?"), {rm, ano});
}

NotasFinais notasFinaisDaTurma(qv::Database &db, int ano) {
    // Parameters follow the markers: the year first, then the copy id used by kAlunosDaTurma.
    return leNotasFinais(db, QStringLiteral("notAnoLetivo = ? And ") + kAlunosDaTurma, {ano, qv::RunningCopy::id()});
}

QString resultado(qv::Database &db, int rm, int ano) {
    auto rs = db.openRecordset(QStringLiteral("Select Situacao From Situacao Where Rm = ? And Ano = ?"),
                               qv::RecordsetKind::Snapshot, {rm, ano});
    // With no row the result is "", and otherwise the first row decides.
    if (rs->eof()) return QString();
    return palavraDoResultado(rs->value(0));
}

QHash<int, QString> resultadosDaTurma(qv::Database &db, int ano) {
    QHash<int, QString> out;
    qv::Query rs(db, QStringLiteral("Select Rm, Situacao From Situacao Where Ano = ? And ") + kAlunosDaTurma,
                 {ano, qv::RunningCopy::id()});
    while (rs.next())
        if (!out.contains(rs.value(0).toInt())) out.insert(rs.value(0).toInt(), palavraDoResultado(rs.value(1)));
    return out;
}

}  // namespace TabelasBoletim
