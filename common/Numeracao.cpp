/*
 * Implements the school's numbering: student RMs from the ControleRm counter, roll numbers from
 * each class's UltNum in tblTurmas, class moves, and alphabetical renumbering. Helpers read and
 * write those counters and rows. Each public service that writes wraps its steps in numaTransacao,
 * so a counter is read and raised in one transaction, and refusals are thrown as Recusa from
 * inside it. remaneja and renumeraTodas call tomaNumOrdem and renumeraTurmas within their own
 * transactions.
 */
#include "common/Numeracao.h"

#include "common/RotuloTurma.h"
#include "platform/database/Query.h"
#include "platform/basics/Text.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <algorithm>

namespace Numeracao {

namespace {

int inteiro(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }

int ultimoRmDado(qv::Database &db) {
    return inteiro(db.scalar(QStringLiteral("Select UltNum From ControleRm")));
}

bool rmDeAluno(qv::Database &db, int rm) {
    // Any non-Null answer means some student already holds that RM.
    return !db.scalar(QStringLiteral("Select Rm From tblCadastro Where Rm = ?"), {rm}).isNull();
}

void gravaUltimoRm(qv::Database &db, int rm) {
    // Update reports the rows it changed; none means ControleRm has no row yet, so one is inserted
    // holding the number.
    if (db.execute(QStringLiteral("Update ControleRm Set UltNum = ?"), {rm}) == 0)
        db.execute(QStringLiteral("Insert Into ControleRm (UltNum) Values (?)"), {rm});
}

struct Turma {
    QString rotulo;
    int ultimo = 0;
};

// The class of that code with its label and last roll number; Recusa when there is none.
Turma turmaDoCodigo(qv::Database &db, int codigo) {
    qv::Query rs(db, QStringLiteral("Select TurCodigo, TurNome, UltNum From tblTurmas Where TurCodigo = ?"), {codigo});
    // A code of 0 or less is refused as missing.
    if (codigo <= 0 || !rs.next()) throw Recusa(QStringLiteral("Turma não cadastrada!"));
    return {RotuloTurma(codigo, rs.value(QStringLiteral("TurNome")).toString()),
            inteiro(rs.value(QStringLiteral("UltNum")))};
}

int seguinte(const Turma &turma) {
    // UltNum 98 gives 99; at 99, the class has no two-digit number left.
    if (turma.ultimo >= MaiorNumOrdem)
        throw Recusa(QStringLiteral("A turma %1 já chegou ao número de ordem %2: não há número para mais um aluno.")
                         .arg(turma.rotulo)
                         .arg(MaiorNumOrdem));
    return turma.ultimo + 1;
}

// Runs fn in a transaction and hands back what it returns.
template <class F> auto numaTransacao(qv::Database &db, F fn) {
    // The result is default-built and then assigned inside the transaction, so fn must return a
    // type that can be default-constructed and assigned.
    decltype(fn()) resultado{};
    db.transaction([&] { resultado = fn(); });
    return resultado;
}

}  // namespace

int rmLivre(qv::Database &db, int aPartirDe) {
    // With counter 120 and aPartirDe 0, 121 is tried first, then 122 if a student holds 121;
    // aPartirDe 200 starts at 200. The search stops past MaiorRm.
    int rm = std::max(aPartirDe, ultimoRmDado(db) + 1);
    while (rm <= MaiorRm && rmDeAluno(db, rm)) ++rm;
    if (rm > MaiorRm) throw Recusa(QStringLiteral("Não há mais números de RM livres."));
    return rm;
}

int tomaRm(qv::Database &db, int proposto) {
    return numaTransacao(db, [&] {
        // Choosing and recording share one transaction; the counter only rises here, since rmLivre
        // returns a number above it.
        const int rm = rmLivre(db, proposto);
        gravaUltimoRm(db, rm);
        return rm;
    });
}

bool defineUltimoRm(qv::Database &db, int numero) {
    return numaTransacao(db, [&] {
        // Unlike tomaRm, this may set the counter lower than it was; only a number a student holds
        // is refused.
        if (rmDeAluno(db, numero)) return false;
        gravaUltimoRm(db, numero);
        return true;
    });
}

// The width is a minimum: 7 gives "07", and 12 stays "12".
QString textoNumOrdem(int numero) { return QStringLiteral("%1").arg(numero, 2, 10, QLatin1Char('0')); }

int proximoNumOrdem(qv::Database &db, int codigoTurma) {
    // Reads without raising UltNum; tomaNumOrdem is what raises it.
    return seguinte(turmaDoCodigo(db, codigoTurma));
}

int tomaNumOrdem(qv::Database &db, int codigoTurma) {
    return numaTransacao(db, [&] {
        // Reading UltNum and storing UltNum + 1 happen in one transaction.
        const int numero = seguinte(turmaDoCodigo(db, codigoTurma));
        db.execute(QStringLiteral("Update tblTurmas Set UltNum = ? Where TurCodigo = ?"), {numero, codigoTurma});
        return numero;
    });
}

Remanejamento remaneja(qv::Database &db, int rm, const QString &turmaAtual, int codigoDestino,
                       const QDate &data) {
    return numaTransacao(db, [&] {
        // Checks run in this order: target class, then same class, then student, and every Recusa
        // comes before anything is written. The roll number is then taken, raising the target's
        // UltNum, before the history row and the student's row are written.
        const Turma destino = turmaDoCodigo(db, codigoDestino);
        const int origem = CodigoDaTurma(turmaAtual);
        if (origem == codigoDestino)
            throw Recusa(QStringLiteral("O aluno já está na turma %1.").arg(destino.rotulo));
        if (!rmDeAluno(db, rm)) throw Recusa(QStringLiteral("Aluno não localizado."));
        const QString numero = textoNumOrdem(tomaNumOrdem(db, codigoDestino));
        db.execute(QStringLiteral("Insert Into Remanejamento (Rm, Origem, Destino, DataReman) Values (?, ?, ?, ?)"),
                   {rm, origem, codigoDestino, qv::fullDate(data)});
        db.execute(QStringLiteral("Update tblCadastro Set Turma = ?, numOrdem = ? Where Rm = ?"),
                   {destino.rotulo, numero, rm});
        return Remanejamento{destino.rotulo, numero};
    });
}

int renumeraTurma(qv::Database &db, const QString &rotulo) { return renumeraTurmas(db, {rotulo}); }

int renumeraTurmas(qv::Database &db, const QStringList &rotulos) {
    return numaTransacao(db, [&] {
        struct Aluno {
            qv::Bookmark linha;
            QString nome, sobrenome;
        };
        // One class is sought by its label; many are read in one pass over the register.
        const bool uma = rotulos.size() == 1;
        // With one label, the query filters on it; otherwise the whole register is read, and rows
        // of other labels are dropped below.
        qv::RecordsetPtr rs = db.openRecordset(
            QStringLiteral("Select Turma, Nome, SobreNome, numOrdem From tblCadastro") +
                (uma ? QStringLiteral(" Where Turma = ?") : QString()),
            qv::RecordsetKind::Dynaset, uma ? QVariantList{rotulos.first()} : QVariantList{});
        QHash<QString, QList<Aluno>> turmas;
        // Every label starts with an empty list, so a label no student holds is still handled (0
        // students) and can set its class's UltNum to 0.
        for (const QString &r : rotulos) turmas.insert(r, {});
        // Stepping starts only when there are rows, so an empty result never calls moveFirst.
        if (rs->recordCount() > 0) {
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                // The condition ignores letter case; class labels are told apart exactly.
                const auto turma = turmas.find(rs->value(QStringLiteral("Turma")).toString());
                if (turma == turmas.end() || rs->value(QStringLiteral("Turma")).isNull()) continue;
                turma->append({rs->bookmark(), rs->value(QStringLiteral("Nome")).toString(),
                               rs->value(QStringLiteral("SobreNome")).toString()});
            }
        }
        int numerados = 0;
        // A class's last number is its highest roll number: that of the largest group its code
        // labels (a class renamed leaves its students under the old label), 0 for none.
        QHash<int, int> ultimos;
        for (const QString &rotulo : rotulos) {
            QList<Aluno> &alunos = turmas[rotulo];
            // Checked before any of this class's rows is touched.
            if (alunos.size() > MaiorNumOrdem)
                throw Recusa(QStringLiteral("A turma %1 tem %2 alunos: os números de ordem vão só até %3.")
                                 .arg(rotulo)
                                 .arg(alunos.size())
                                 .arg(MaiorNumOrdem));
            // Sorts by name, then surname, then stored order: Ana Souza, Ana Lima and Bruno become
            // Ana Lima 01, Ana Souza 02 and Bruno 03.
            std::sort(alunos.begin(), alunos.end(), [](const Aluno &a, const Aluno &b) {
                if (const int c = qv::comparePortuguese(a.nome, b.nome)) return c < 0;
                if (const int c = qv::comparePortuguese(a.sobrenome, b.sobrenome)) return c < 0;
                return a.linha < b.linha;
            });
            for (int i = 0; i < alunos.size(); ++i) {
                // The bookmark brings the recordset back to the student's own row before it is
                // read or edited.
                rs->setBookmark(alunos[i].linha);
                // A number already right is not written again (a second run writes nothing).
                if (rs->value(QStringLiteral("numOrdem")).toString() == textoNumOrdem(i + 1)) continue;
                rs->edit();
                rs->setValue(QStringLiteral("numOrdem"), textoNumOrdem(i + 1));
                rs->update();
            }
            // Labels the program builds itself (code 99) belong to no class row.
            if (EhTurma(rotulo)) {
                int &ultimo = ultimos[CodigoDaTurma(rotulo)];
                // Two labels with code 3, one with 12 students and one with 20, leave UltNum at
                // 20.
                ultimo = std::max(ultimo, int(alunos.size()));
            }
            numerados += int(alunos.size());
        }
        // UltNum is written only after every class has passed the 99-student check.
        for (auto u = ultimos.cbegin(); u != ultimos.cend(); ++u)
            db.execute(QStringLiteral("Update tblTurmas Set UltNum = ? Where TurCodigo = ?"), {u.value(), u.key()});
        return numerados;
    });
}

int renumeraTodas(qv::Database &db) {
    return numaTransacao(db, [&] {
        QStringList rotulos;
        QSet<QString> vistos;
        // Keeps each label once, in the order first met.
        const auto junta = [&](const QString &rotulo) {
            if (!vistos.contains(rotulo)) {
                vistos.insert(rotulo);
                rotulos.append(rotulo);
            }
        };
        // Every class of the register, so that one its students all left is met too.
        qv::Query turmas(db, QStringLiteral("Select TurCodigo, TurNome From tblTurmas"));
        while (turmas.next()) {
            const int codigo = inteiro(turmas.value(QStringLiteral("TurCodigo")));
            const QVariant nome = turmas.value(QStringLiteral("TurNome"));
            // Only codes above 0 and below CodigoTurmaReservado that have a name count as classes
            // here.
            if (codigo > 0 && codigo < CodigoTurmaReservado && !nome.isNull())
                junta(RotuloTurma(codigo, nome.toString()));
        }
        qv::Query alunos(db, QStringLiteral("Select Turma From tblCadastro Where Turma Is Not Null"));
        while (alunos.next()) {
            const QString rotulo = alunos.value(QStringLiteral("Turma")).toString();
            // The transferred and the graduates keep their numbers; a text that is no label
            // (no code) is numbered as a class of its own.
            if (!rotulo.isEmpty() && (EhTurma(rotulo) || CodigoDaTurma(rotulo) == 0)) junta(rotulo);
        }
        // Runs inside this transaction, together with the reading above.
        return renumeraTurmas(db, rotulos);
    });
}

}  // namespace Numeracao
