#include "reportcards/TabelasBoletim.h"

#include "platform/Error.h"
#include "platform/Query.h"
#include "platform/RunningCopy.h"
#include "platform/Text.h"

#include <QMap>
#include <algorithm>

namespace TabelasBoletim {

namespace {

const QString kCampos = QStringLiteral(
    "notCliente, notDisciplina, numOrdem, Num, Ordena, notNota1, notNota2, notNota3, notNota4, "
    "notfalta1, notfalta2, notfalta3, notfalta4");

QString doisDigitos(const QVariant &v) {
    return v.isNull() ? QString() : qv::formatNumber(v.toString().trimmed(), QStringLiteral("00"));
}

bool temNota(const Linha &l) {
    for (const QVariant &n : l.nota)
        if (!n.isNull() && n.toDouble() != 0) return true;
    return false;
}

// Card order: the subject's place, subjects not registered last (by code).
void ordenaDisciplinas(QList<Linha> &linhas) {
    std::stable_sort(linhas.begin(), linhas.end(), [](const Linha &a, const Linha &b) {
        if (a.num.isNull() != b.num.isNull()) return b.num.isNull();
        if (!a.num.isNull() && a.num.toString() != b.num.toString())
            return a.num.toString() < b.num.toString();
        return a.disciplina < b.disciplina;
    });
}

QList<Linha> le(qv::Database &db, const QString &select, const QVariantList &params) {
    QList<Linha> out;
    qv::Query rs(db, select, params);
    while (rs.next()) {
        Linha l;
        l.rm = rs.value(0).toInt();
        l.disciplina = rs.value(1).toInt();
        l.numOrdem = rs.value(2).toString();
        l.num = rs.value(3);
        l.ordena = rs.value(4).toString();
        for (int k = 0; k < 4; ++k) {
            l.nota[k] = rs.value(5 + k);
            l.falta[k] = rs.value(9 + k);
        }
        out.append(l);
    }
    ordenaDisciplinas(out);
    return out;
}

// Writes card rows through one table recordset: one prepared insert for them all.
void grava(qv::Database &db, const QString &tabela, const QList<Linha> &linhas, const QVariant &ano,
           const QVariant &bimestre) {
    static const QStringList campos = kCampos.split(QStringLiteral(", "));
    const QString copia = qv::RunningCopy::id();
    auto rs = db.openRecordset(tabela, qv::RecordsetKind::Table);
    for (const Linha &l : linhas) {
        rs->addNew();
        const QVariant v[] = {l.rm, l.disciplina, l.numOrdem, l.num, l.ordena};
        for (int i = 0; i < 5; ++i) rs->setValue(campos[i], v[i]);
        for (int k = 0; k < 4; ++k) {
            if (!l.nota[k].isNull()) rs->setValue(campos[5 + k], l.nota[k]);
            if (!l.falta[k].isNull()) rs->setValue(campos[9 + k], l.falta[k]);
        }
        if (!ano.isNull()) rs->setValue(QStringLiteral("Ano"), ano);
        if (!bimestre.isNull()) rs->setValue(QStringLiteral("Bimestre"), bimestre);
        rs->setValue(QStringLiteral("Copia"), copia);
        rs->update();
    }
    rs->close();
}

// This copy's rows only (the others' were looked at when the window opened).
void limpaCopia(qv::Database &db, const QString &tabela) {
    db.execute(QStringLiteral("Delete From %1 Where Copia = ?").arg(tabela), {qv::RunningCopy::id()});
}

// Rows of copies that have ended (and rows of no copy) belong to nobody: they go with this
// copy's own.
void esvazia(qv::Database &db, const QString &tabela) {
    qv::RunningCopy::removeRowsOfEndedCopies(db, tabela);
    limpaCopia(db, tabela);
}

// Reads grade rows into card rows keyed by (RM, subject); `numOrdem` gives each student's roll
// number, and a student missing from it is not on the run.
QList<Linha> acumula(qv::RecordsetPtr rs, const QHash<int, QString> &numOrdem,
                     const QHash<int, QVariant> &sequencia, const Progresso &progresso) {
    QMap<QPair<int, int>, Linha> linhas;
    const qint64 total = rs->recordCount();
    qint64 lidas = 0;
    for (; !rs->eof(); rs->moveNext()) {
        ++lidas;
        const int rm = rs->value(0).toInt();
        const auto aluno = numOrdem.constFind(rm);
        if (aluno != numOrdem.cend()) {
            const int disciplina = rs->value(1).toInt();
            Linha &l = linhas[{rm, disciplina}];
            if (l.rm == 0) {
                l.rm = rm;
                l.disciplina = disciplina;
                l.numOrdem = *aluno;
                l.ordena = doisDigitos(*aluno);
                l.num = sequencia.value(disciplina);
            }
            const QVariant bim = rs->value(2);
            const int k = bim.isNull() ? 0 : bim.toInt();
            if (k >= 1 && k <= 4) {
                l.nota[k - 1] = rs->value(3);
                l.falta[k - 1] = rs->value(4);
            }
        }
        if (progresso) progresso(lidas, total);
    }
    rs->close();
    if (progresso && total == 0) progresso(0, 0);
    QList<Linha> out;
    for (const Linha &l : linhas)
        if (temNota(l)) out.append(l);
    return out;
}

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
    db.transaction([&] {
        esvazia(db, QStringLiteral("Indice"));
        esvazia(db, QStringLiteral("tblBoletim"));
    });
}

void montaTurma(qv::Database &db, const QString &turma, int ano, int bimestre,
                const Progresso &progresso) {
    // Text conditions ignore letter case; the class label is matched exactly here.
    QHash<int, QString> numOrdem;
    qv::Query alunos(db, QStringLiteral("Select Rm, Turma, numOrdem From tblCadastro Where Turma = ?"), {turma});
    while (alunos.next())
        if (alunos.value(1).toString() == turma && !alunos.value(0).isNull())
            numOrdem.insert(alunos.value(0).toInt(), alunos.value(2).toString());

    // The grade index begins with the RM: each student's rows of the year are sought, not walked.
    QList<Linha> linhas;
    if (!numOrdem.isEmpty()) {
        QVariantList params{ano};
        QStringList marcas;
        for (auto i = numOrdem.cbegin(); i != numOrdem.cend(); ++i) {
            params << i.key();
            marcas << QStringLiteral("?");
        }
        auto notas = db.openRecordset(
            QStringLiteral("Select Rm, Disciplina, notBimestre, notNota, notFalta From Notas "
                           "Where notAnoLetivo = ? And Rm In (%1)").arg(marcas.join(QStringLiteral(", "))),
            qv::RecordsetKind::Snapshot, params);
        linhas = acumula(notas, numOrdem, sequencias(db), progresso);
    } else if (progresso) {
        progresso(0, 0);
    }

    db.transaction([&] {
        limpaCopia(db, QStringLiteral("Indice"));
        limpaCopia(db, QStringLiteral("tblBoletim"));
        grava(db, QStringLiteral("tblBoletim"), linhas, ano, bimestre);
        QStringList indices;
        auto indice = db.openRecordset(QStringLiteral("Indice"), qv::RecordsetKind::Table);
        for (const Linha &l : linhas) {
            if (indices.contains(l.ordena)) continue;
            indices << l.ordena;
            indice->addNew();
            indice->setValue(QStringLiteral("Indice"), l.ordena);
            indice->setValue(QStringLiteral("Copia"), qv::RunningCopy::id());
            indice->update();
        }
        indice->close();
    });
}

QList<Cartao> cartoes(qv::Database &db) {
    QList<Cartao> out;
    qv::Query rs(db,
        QStringLiteral("Select Distinct Ordena, notCliente From tblBoletim Where Copia = ?"), {qv::RunningCopy::id()});
    while (rs.next()) out.append({rs.value(0).toString(), rs.value(1).toInt()});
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

bool restringe(qv::Database &db, int de, int ate) {
    QStringList fora;
    bool algum = false;
    for (const Cartao &c : cartoes(db)) {
        bool ok = false;
        const int n = c.ordena.toInt(&ok);
        if (ok && n >= de && n <= ate) algum = true;
        else if (!fora.contains(c.ordena)) fora << c.ordena;
    }
    if (!algum) return false;
    db.transaction([&] {
        for (const QString &o : fora)
            db.execute(QStringLiteral("Delete From tblBoletim Where Copia = ? And Ordena = ?"),
                       {qv::RunningCopy::id(), o});
    });
    return true;
}

void preparaAvulsos(qv::Database &db) {
    db.transaction([&] { esvazia(db, QStringLiteral("Avulsos")); });
}

int preencheAvulsos(qv::Database &db, int rm, const QString &numOrdem, int ano,
                    const Progresso &progresso) {
    auto notas = db.openRecordset(
        QStringLiteral("Select Rm, Disciplina, notBimestre, notNota, notFalta From Notas "
                       "Where Rm = ? And notAnoLetivo = ?"),
        qv::RecordsetKind::Snapshot, {rm, ano});
    QList<Linha> linhas = acumula(notas, {{rm, numOrdem}}, sequencias(db), progresso);
    db.transaction([&] {
        limpaCopia(db, QStringLiteral("Avulsos"));
        for (Linha &l : linhas) l.ordena.clear();   // the single card keeps no roll order, year or bimester
        grava(db, QStringLiteral("Avulsos"), linhas, QVariant(), QVariant());
    });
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
    if (rs->eof()) return std::nullopt;
    return Aluno{rs->value(0).toString(), rs->value(1).toString(), rs->value(2).toString(),
                 rs->value(3).toString()};
}

std::optional<std::pair<QVariant, QVariant>> notaFinal(qv::Database &db, int rm, int disciplina,
                                                       int ano) {
    auto rs = db.openRecordset(
        QStringLiteral("Select notNota, notFalta From NotasFinais Where Rm = ? And Disciplina = ? "
                       "And notAnoLetivo = ?"),
        qv::RecordsetKind::Snapshot, {rm, disciplina, ano});
    if (rs->eof()) return std::nullopt;
    return std::make_pair(rs->value(0), rs->value(1));
}

QString resultado(qv::Database &db, int rm, int ano) {
    auto rs = db.openRecordset(QStringLiteral("Select Situacao From Situacao Where Rm = ? And Ano = ?"),
                               qv::RecordsetKind::Snapshot, {rm, ano});
    if (rs->eof()) return QString();
    const QString s = rs->value(0).toString().trimmed();
    return s.compare(QStringLiteral("Reprovado"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Reprovado")
                                                                           : QStringLiteral("Aprovado");
}

}  // namespace TabelasBoletim
