#include "common/TabelasDaCopia.h"

#include "platform/basics/Error.h"
#include "platform/database/RunningCopy.h"

namespace TabelasDaCopia {

namespace {

struct Definicao {
    QString prefixo;   // the copy's identity follows it in the table's name
    QString campos;
};

Definicao definicao(Tipo tipo) {
    switch (tipo) {
    case Tipo::LoteDeBoletos:
        return {QStringLiteral("CtrlCB_"), QStringLiteral("RM Varchar(5), Nome Varchar(46), CodBarras Varchar(54), "
                                                          "Valor Varchar(9), Ordem Varchar(4)")};
    }
    return {};
}

// The copy's identity written into the table's name, so a later copy can tell whose it was.
QString nomeDaCopia(const QString &prefixo, const QString &id) {
    return prefixo + QString::fromLatin1(id.toUtf8().toHex());
}

QString copiaDoNome(const QString &prefixo, const QString &tabela) {
    return QString::fromUtf8(QByteArray::fromHex(tabela.mid(prefixo.size()).toLatin1()));
}

}  // namespace

QString nome(Tipo tipo) { return nomeDaCopia(definicao(tipo).prefixo, qv::RunningCopy::id()); }

QString cria(qv::Database &db, Tipo tipo) {
    const Definicao d = definicao(tipo);
    const QString minha = nome(tipo);
    for (const QString &t : db.tableNames()) {
        if (!t.startsWith(d.prefixo, Qt::CaseInsensitive) || t.compare(minha, Qt::CaseInsensitive) == 0)
            continue;
        if (!qv::RunningCopy::mayBeRunning(copiaDoNome(d.prefixo, t))) remove(db, t);
    }
    // One left by an earlier run of this copy starts over empty.
    remove(db, minha);
    db.execute(QStringLiteral("Create Table %1(%2)").arg(minha, d.campos));
    return minha;
}

void remove(qv::Database &db, const QString &tabela) {
    db.executeIgnoring(QStringLiteral("Drop Table %1").arg(tabela),
                       {qv::err::TableMissingOnDrop, qv::err::ObjectNotFound});
}

void criaRascunhoDaPesquisa(qv::Database &db) {
    db.executeIgnoring(
        QStringLiteral("Create Temporary Table pesquisa(Nome Varchar(25), Sobre Varchar(20), RM long, Reg long)"),
        {qv::err::TableExists});
}

void removeRascunhoDaPesquisa(qv::Database &db) {
    remove(db, QStringLiteral("pesquisa"));
    // One an older version left in the file goes too.
    if (db.hasTable(QStringLiteral("pesquisa"))) remove(db, QStringLiteral("pesquisa"));
}

}  // namespace TabelasDaCopia
