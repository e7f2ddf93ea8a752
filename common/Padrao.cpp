// The shared module: database connection, table opener, shared recordsets and variables,
// message boxes. The print helpers are in Impressao.cpp.
#include "common/Padrao.h"

#include <QHash>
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

// A table as the office knows what it holds ("o cadastro de bairros"): a message never names a
// table. With `de`, the article joined to "de" ("do cadastro de bairros").
QString oQueATabelaGuarda(const QString &nome, bool de = false) {
    static const QHash<QString, QString> guarda{
        {QStringLiteral("usuarios"), QStringLiteral("o cadastro de usuários")},
        {QStringLiteral("empresa"), QStringLiteral("os dados da escola")},
        {QStringLiteral("tblturmas"), QStringLiteral("o cadastro de turmas")},
        {QStringLiteral("carga"), QStringLiteral("a carga horária das turmas")},
        {QStringLiteral("tbldisciplinas"), QStringLiteral("o cadastro de disciplinas")},
        {QStringLiteral("tblbairros"), QStringLiteral("o cadastro de bairros")},
        {QStringLiteral("tblprofissoes"), QStringLiteral("o cadastro de profissões")},
        {QStringLiteral("feriados"), QStringLiteral("o cadastro de feriados")},
        {QStringLiteral("tblprofessores"), QStringLiteral("o cadastro de professores")},
        {QStringLiteral("controleprof"), QStringLiteral("a numeração dos professores")},
        {QStringLiteral("tblcadastro"), QStringLiteral("o cadastro de alunos")},
        {QStringLiteral("controlerm"), QStringLiteral("a numeração de matrícula")},
        {QStringLiteral("estados"), QStringLiteral("a lista de estados")},
        {QStringLiteral("tblsaude"), QStringLiteral("as fichas de saúde")},
        {QStringLiteral("respped"), QStringLiteral("o cadastro de responsáveis pedagógicos")},
        {QStringLiteral("remanejamento"), QStringLiteral("o histórico de remanejamentos")},
        {QStringLiteral("transferencias"), QStringLiteral("o registro de transferências")},
        {QStringLiteral("notas"), QStringLiteral("as notas")},
        {QStringLiteral("notasfinais"), QStringLiteral("as notas finais")},
        {QStringLiteral("debitos"), QStringLiteral("os débitos")},
        {QStringLiteral("mensalidades"), QStringLiteral("as mensalidades")},
    };
    const QString t = guarda.value(nome.toLower(), QStringLiteral("uma parte dos dados"));
    if (!de) return t;
    if (t.startsWith(QLatin1String("uma "))) return QStringLiteral("de ") + t;
    return QLatin1Char('d') + t;   // do, da, dos, das
}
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
        MsgBox(QStringLiteral("Problemas com abertura ") + oQueATabelaGuarda(Nome, true));
        return result;
    }
    if (!Banco) return result;
    try {
        rs = Banco->openRecordset(Nome, static_cast<qv::RecordsetKind>(Tipo));
        result = true;
    } catch (const qv::Error &e) {
        if (e.is(qv::err::ObjectNotFound))
            MsgBox(QStringLiteral("Não foi possível ler ") + oQueATabelaGuarda(Nome) +
                   QStringLiteral(": não está no banco de dados."));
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
