#pragma once
// The school of the turnover tests: year 2004, ten students in four classes, the outcomes of
// 2003 and 2004, and small helpers to reach the plan and the students.
#include "support/Escola.h"
#include "support/Janelas.h"

#include "common/Padrao.h"
#include "common/RotuloTurma.h"
#include "turnover/PlanoTurmas.h"

#include <QDateTime>

namespace qvtest {

inline const QString T03 = QStringLiteral("03 - 4ª Série A");
inline const QString T05 = QStringLiteral("05 - 6ª Série A");
inline const QString T07 = QStringLiteral("07 - 7ª Série A");
inline const QString T08 = QStringLiteral("08 - 8ª Série A");

inline void situacao(ProgramFolderFixture &fx, int rm, int ano, const QString &sit) {
    fx.exec(QStringLiteral("Insert Into Situacao (Rm, Ano, Situacao, Motivo) Values (?, ?, ?, ?)"),
            {rm, ano, sit, sit == QLatin1String("Aprovado") ? QVariant() : QVariant(QStringLiteral("Nota"))});
}

inline void status(ProgramFolderFixture &fx, int rm, const QString &st) {
    fx.exec(QStringLiteral("Update tblCadastro Set status = ? Where Rm = ?"), {st, rm});
}

// Class 05 holds Carla (12), Davi (21, held back in 2004), Gil (364), Hugo (15, held back in 2003
// only) and Ivo (transferred); classes 03 and 08 the other five.
inline void escola2004(ProgramFolderFixture &fx) {
    qv::Clock::setFixed(QDateTime(QDate(2004, 12, 10), QTime(10, 0)));
    turma(fx, 3, QStringLiteral("4ª Série A"), 2);
    turma(fx, 5, QStringLiteral("6ª Série A"), 5);
    turma(fx, 7, QStringLiteral("7ª Série A"), 0);
    turma(fx, 8, QStringLiteral("8ª Série A"), 3);
    novoAluno(fx, 12, QStringLiteral("Carla"), QStringLiteral("Dias"), T05, QStringLiteral("01"));
    novoAluno(fx, 21, QStringLiteral("Davi"), QStringLiteral("Souza"), T05, QStringLiteral("02"));
    novoAluno(fx, 364, QStringLiteral("Gil"), QStringLiteral("Ramos"), T05, QStringLiteral("03"));
    novoAluno(fx, 15, QStringLiteral("Hugo"), QStringLiteral("Alves"), T05, QStringLiteral("04"));
    novoAluno(fx, 30, QStringLiteral("Ivo"), QStringLiteral("Lima"), T05, QStringLiteral("05"));
    status(fx, 30, QStringLiteral("Transf"));
    novoAluno(fx, 40, QStringLiteral("Ana"), QStringLiteral("Melo"), T03, QStringLiteral("01"));
    novoAluno(fx, 41, QStringLiteral("Beto"), QStringLiteral("Cruz"), T03, QStringLiteral("02"));
    novoAluno(fx, 50, QStringLiteral("Lia"), QStringLiteral("Reis"), T08, QStringLiteral("01"));
    novoAluno(fx, 51, QStringLiteral("Mário"), QStringLiteral("Neves"), T08, QStringLiteral("02"));
    novoAluno(fx, 52, QStringLiteral("Nina"), QStringLiteral("Paz"), T08, QStringLiteral("03"));
    situacao(fx, 21, 2004, QStringLiteral("Reprovado"));
    situacao(fx, 364, 2004, QStringLiteral("Aprovado"));
    situacao(fx, 12, 2004, QStringLiteral("Aprovado"));
    situacao(fx, 15, 2003, QStringLiteral("Reprovado"));
    situacao(fx, 15, 2004, QStringLiteral("Aprovado"));
}

// The database as the windows use it.
inline qv::Database &banco() {
    if (!Padrao::Banco || !Padrao::Banco->isOpen()) Padrao::AbreBanco();
    return *Padrao::Banco;
}

// The plan of one class stored as "&Processar" stores it.
inline void planeja(const QString &origem, int destino, int ano = 2004) {
    qv::Database &db = banco();
    PlanoTurmas::gravaPlano(db, ano, CodigoDaTurma(origem), destino,
                            PlanoTurmas::montaGrade(db, origem, ano).listados);
}

inline QString turmaDe(ProgramFolderFixture &fx, int rm) {
    return fx.scalar(QStringLiteral("Select Turma From tblCadastro Where Rm = ?"), {rm}).toString();
}
inline QString numeroDe(ProgramFolderFixture &fx, int rm) {
    return fx.scalar(QStringLiteral("Select numOrdem From tblCadastro Where Rm = ?"), {rm}).toString();
}
inline int ultNum(ProgramFolderFixture &fx, int codigo) {
    return fx.scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = ?"), {codigo}).toInt();
}

// The rows of a query, each as its values joined by blanks (yes/no as 1 or 0).
inline QStringList linhasDe(ProgramFolderFixture &fx, const QString &select) {
    auto db = qv::Database::open(fx.databasePath());
    auto rs = db->openRecordset(select, qv::RecordsetKind::Snapshot);
    QStringList out;
    if (rs->recordCount() > 0)
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            QStringList valores;
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const QVariant v = rs->value(i);
                valores << (v.typeId() == QMetaType::Bool ? QString::number(v.toBool() ? 1 : 0) : v.toString());
            }
            out << valores.join(QLatin1Char(' '));
        }
    db->close();
    return out;
}

// Every student as "Rm Turma numOrdem", for comparing the register before and after.
inline QStringList cadastro(ProgramFolderFixture &fx) {
    return linhasDe(fx, QStringLiteral("Select Rm, Turma, numOrdem From tblCadastro Order By Rm"));
}

// The plan as "Rm Origem Destino NumOrdem Ano Aplicado" rows.
inline QStringList plano(ProgramFolderFixture &fx) {
    return linhasDe(fx, QStringLiteral("Select Rm, Origem, Destino, NumOrdem, Ano, Aplicado From RemGeral "
                                       "Order By Ano, Destino, NumOrdem"));
}

}  // namespace qvtest
