#pragma once
// The shared module: the database connection and table opener, the shared recordsets and
// variables through which windows hand values to each other, message boxes and the print
// helpers every printout uses.
#include "platform/database/Database.h"
#include "platform/basics/Error.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "platform/basics/Text.h"
#include "platform/basics/Environment.h"

#include <QString>
#include <array>
#include <initializer_list>

namespace Padrao {

using qv::RecordsetPtr;

// --- Database ---------------------------------------------------------------------------
// The current handle on the database. AbreBanco replaces it with a new handle on the same
// connection without closing the old one, so recordsets opened earlier stay usable.
extern qv::DatabasePtr Banco;
// Opens quorvantis.mdb in the program folder. A missing file shows "Arquivo quorvantis.mdb
// inacessível." and ends the program (through the exit hook below); any other failure leaves
// Banco as it was.
void AbreBanco();
// Opens `Nome` through Banco as kind 1 (table), 2 (dynaset) or 3 (snapshot) into rs. See the
// messages in the .cpp. On failure rs keeps what it held.
bool AbreTabela(RecordsetPtr &rs, const QString &Nome, int Tipo);

// What "end the program" does. The default quits the process; tests replace it to observe it.
void setExitHook(std::function<void(int code)> hook);
void endProgram(int code = 0);

// Shared recordsets, one per table; the last opener wins.
extern RecordsetPtr rsCadastro, rsTurmas, rsDisciplinas, rsProfessores, rsBairros, rsProfissoes,
    rsFeriados, rsEmpresa, rsUsuarios, rsControleRm, rsSaude, rsRespPed, rsEstados,
    rsTransferencias, rsRemanejamento, rsNotas, rsNotasFinais;
// Closes and empties every shared recordset (shutdown and backup).
void LiberaRecordsets();

// --- The school record ------------------------------------------------------------------
// The school's name and city as its one Empresa row stores them, for the windows and papers
// that carry them; `seVazio` when the field is empty, there is no record or no database. Read
// afresh on each call (the shared rsEmpresa may be closed or stale).
QString NomeDaEscola(const QString &seVazio = QString());
QString CidadeDaEscola(const QString &seVazio = QString());
// What the papers that always named the school print while its record leaves a field empty.
inline const QString EscolaSemCadastro = QStringLiteral("Colégio Pelvarindo");
inline const QString CidadeSemCadastro = QStringLiteral("Zizidovo");
// The place and date of a paper issued today: "Campinas, 14 de dezembro de 2026.".
QString CidadeEData();

// --- Shared variables -------------------------------------------------------------------
extern qv::FixedText Usuario;          // 15 characters
extern qint32 Contador;
extern qint32 LoteAtual;             // batch numbers are 32-bit
extern qint16 Pagina;
extern qint16 LinhaAtual;
extern qint16 ColunaAtual;
extern qv::FixedText NotaFormatada;    // 4 characters
extern quint8 Resposta;
extern bool CancelaVisualiza;
extern bool TabelaAberta;
extern bool DigitacaoConfirmada;
extern bool DigitacaoCancelada;
extern bool Novo;
extern bool Flag;
// Back to the values of a fresh start (tests).
void ResetaVariaveis();

// --- Messages ---------------------------------------------------------------------------
// MsgBox(text, style, title): style combines qv::mb flags; answers 1, 6 or 7.
int MsgBox(const QString &texto, int estilo = qv::mb::OkOnly, const QString &titulo = QString());
// The box of an error a window cannot go on from: what failed, in the user's words, then the
// database's own reason; never a bare error number.
void MsgBoxFalha(const QString &oQueFalhou, const qv::Error &e, int estilo = qv::mb::OkOnly);

// --- Printing ---------------------------------------------------------------------------
// Prints Texto with its top-left corner at row Y, column X (mm); the row comes first.
void ImprimeEm(int Y, int X, const QString &Texto);
// The same for a value with a cell of its own, `Largura` mm wide: kept inside it (printed
// smaller, then cut). `Inteiro`: the whole value when Texto is a cut piece of it.
void ImprimeEm(int Y, int X, const QString &Texto, double Largura, const QString &Inteiro = QString());
void Cabecalho();
void Rodape();
// A part of a printed line and what stands between it and the part before it.
struct Parte {
    QString antes;
    QString texto;
};
// The parts that hold something, joined: a part the record leaves empty takes its separator
// with it, so no "()" or dangling " - " is printed.
QString junta(std::initializer_list<Parte> partes);
// `rotulo` and `valor`, or nothing when there is no value (no label printed alone).
QString rotulado(const QString &rotulo, const QString &valor);
QString NomeDoMes(const QString &Mes);

}  // namespace Padrao
