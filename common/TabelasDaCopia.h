#pragma once
// The only tables the program makes while it runs: a running copy's own work tables (and the name
// search's scratch table, outside the file). Every other table, field and index lives in
// database/*.sql (brought to older files at the login).
//
// A copy's work table is named after the copy (qv::RunningCopy), so copies sharing the file
// never meet in one: each makes and drops its own, and the tables of copies that have ended are
// dropped by the next copy that makes one of their kind.
#include "platform/database/Database.h"

#include <QString>

namespace TabelasDaCopia {

enum class Tipo {
    LoteDeBoletos,   // the bank-slip batch being built and printed
};

// This copy's table of the kind.
QString nome(Tipo tipo);
// Makes this copy's table empty (dropping the tables of that kind left by copies that have
// ended) and returns its name.
QString cria(qv::Database &db, Tipo tipo);
// Drops a table made by cria(); one already gone is no error.
void remove(qv::Database &db, const QString &tabela);

// The name search's scratch table `pesquisa`, made and dropped around each search and never
// filled. It is the connection's own (temporary), so a search writes nothing to the file; one
// left by an interrupted search is no error, and one an older version left in the file is
// dropped with it.
void criaRascunhoDaPesquisa(qv::Database &db);
void removeRascunhoDaPesquisa(qv::Database &db);

}  // namespace TabelasDaCopia
