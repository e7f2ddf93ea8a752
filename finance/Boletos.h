#pragma once
// The bank-slip batch of one class and due day, and the printing of the slips' variable fields
// on the pre-printed forms, three to a sheet.
#include "platform/database/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace Boletos {

// A slip's code as the box and the batch keep it: a scanned bar code is 44 digits, the typed
// line 47, or 54 characters written with its dots and blanks.
constexpr int kTamanhoCodigo = 54;

// The batch table of this running copy: each copy builds and prints its own batch, so two
// copies on one database never share or empty each other's.
QString tabelaDoLote();
// Creates this copy's batch table empty (dropping what copies that ended left behind) and
// returns its name.
QString criaTabelaDoLote(qv::Database &db);
void removeTabelaDoLote(qv::Database &db, const QString &tabela);

// The due days of the students who pay by slip, with two digits, each once, in the order first
// met by ascending RM (every class).
QStringList diasDeVencimento(qv::Database &db);

// One slip of the batch as stored.
struct Boleto {
    QString rm;
    QString nome;
    QString valor;
};

// The active students of the class (label compared exactly) who pay by slip on `dia`, by
// ascending RM.
QList<Boleto> alunosDoLote(qv::Database &db, const QString &turma, const QString &dia);

// Replaces the batch in `lote` (a recordset on the batch table of `db`) with these slips,
// numbered 01 onwards, all or none.
void gravaLote(qv::Database &db, const qv::RecordsetPtr &lote, const QList<Boleto> &boletos);

// The slips of a batch as stored, in the table's order (rows added by hand included).
QList<Boleto> boletosDoLote(const qv::RecordsetPtr &lote);

// The fee as the slip prints it: "350,10" (exact cents, no thousands mark).
QString valorDoBoleto(const QVariant &mensalidade);

// The due date of the slips: `dia` of the month of `hoje`, the month's last day when the month
// is shorter: "05/04/2026".
QString vencimento(const QString &dia, const QDate &hoje);

// Distance in mm between the top lines of a sheet's slips (setting Boleto/Passo). The default
// keeps the third slip's last line inside the printable area (287 mm).
int passo();
constexpr int kPassoPadrao = 96;
constexpr int kPrimeiraLinha = 20;
constexpr int kPorFolha = 3;

// The financial guardian lines of the slips' students ("" fields print as nothing), in the
// slips' order; false, with the first RM that is no student, when one is missing.
bool responsaveis(qv::Database &db, const QList<Boleto> &lote, QStringList *linhas, QString *rmFaltando);

// Prints one slip with its top line at row `topo` (mm) on the current page.
void Detalhes(int topo, const Boleto &b, const QString &vencimento, const QString &mensalidadeN,
              const QString &responsavel);

// Prints the slips three a sheet, or one alone, as one job; a failing printer drops the job and
// the error goes on to the caller.
void imprimeLote(const QList<Boleto> &lote, const QStringList &responsaveis, const QString &vencimento,
                 const QString &mensalidadeN);

}  // namespace Boletos
