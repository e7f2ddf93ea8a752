// The shared module: database connection, table opener, shared recordsets and variables,
// message boxes. The print helpers are in Impressao.cpp.
#include "common/Padrao.h"

#include <cstdlib>

namespace Padrao {

qv::DatabasePtr Banco;

RecordsetPtr rsCadastro, rsTurmas, rsDisciplinas, rsProfessores, rsBairros, rsProfissoes, rsFeriados,
    rsEmpresa, rsUsuarios, rsControleRm, rsSaude, rsRespPed, rsEstados, rsTransferencias,
    rsRemanejamento, rsNotas, rsNotasFinais;

qv::FixedText Usuario(15);
qint32 Contador = 0;
qint32 LoteAtual = 0;
qint16 Pagina = 0;
qint16 LinhaAtual = 0;
qint16 ColunaAtual = 0;
qv::FixedText NotaFormatada(4);
quint8 Resposta = 0;
bool CancelaVisualiza = false;
bool TabelaAberta = false;
bool DigitacaoConfirmada = false;
bool DigitacaoCancelada = false;
bool Novo = false;
bool Flag = false;

namespace {
std::function<void(int)> &exitHook() {
    static std::function<void(int)> hook;
    return hook;
}

RecordsetPtr *const sharedRecordsets[] = {
    &rsCadastro, &rsTurmas, &rsDisciplinas, &rsProfessores, &rsBairros, &rsProfissoes, &rsFeriados,
    &rsEmpresa, &rsUsuarios, &rsControleRm, &rsSaude, &rsRespPed, &rsEstados, &rsTransferencias,
    &rsRemanejamento, &rsNotas, &rsNotasFinais};
}  // namespace

void setExitHook(std::function<void(int code)> hook) { exitHook() = std::move(hook); }

void endProgram(int code) {
    if (exitHook()) {
        exitHook()(code);
        return;
    }
    std::exit(code);
}

void AbreBanco() {
    try {
        // The earlier handle stays open: recordsets opened through it go on working.
        Banco = qv::Database::open(qv::ProgramFolder::databasePath());
    } catch (const qv::Error &e) {
        if (e.is(qv::err::FileNotFound)) {
            MsgBox(QStringLiteral("Arquivo quorvantis.mdb inacessível."), qv::mb::Critical);
            endProgram(1);
        }
        // Any other failure leaves Banco as it was.
    }
}

bool AbreTabela(RecordsetPtr &rs, const QString &Nome, int Tipo) {
    bool result = false;
    if (Tipo < 1 || Tipo > 3) {
        MsgBox(QStringLiteral("Problemas com abertura de tabela ") + Nome);
        return result;
    }
    if (!Banco) return result;
    try {
        rs = Banco->openRecordset(Nome, static_cast<qv::RecordsetKind>(Tipo));
        result = true;
    } catch (const qv::Error &e) {
        if (e.is(qv::err::ObjectNotFound))
            MsgBox(QStringLiteral("Tabela ") + Nome + QStringLiteral(" não localizada "));
    }
    return result;
}

void LiberaRecordsets() {
    for (RecordsetPtr *rs : sharedRecordsets) {
        if (*rs && (*rs)->isOpen()) (*rs)->close();
        rs->reset();
    }
}

void ResetaVariaveis() {
    for (RecordsetPtr *rs : sharedRecordsets) rs->reset();
    Banco.reset();
    Usuario = QString();
    Contador = 0;
    LoteAtual = 0;
    Pagina = 0;
    LinhaAtual = 0;
    ColunaAtual = 0;
    NotaFormatada = QString();
    Resposta = 0;
    CancelaVisualiza = false;
    TabelaAberta = false;
    DigitacaoConfirmada = false;
    DigitacaoCancelada = false;
    Novo = false;
    Flag = false;
}

int MsgBox(const QString &texto, int estilo, const QString &titulo) {
    return qv::messageBox(texto, estilo, titulo);
}

void MsgBoxFalha(const QString &oQueFalhou, const qv::Error &e, int estilo) {
    const QString motivo = e.description().trimmed();
    MsgBox(motivo.isEmpty() ? oQueFalhou : oQueFalhou + QStringLiteral("\r\n") + motivo, estilo);
}

}  // namespace Padrao
