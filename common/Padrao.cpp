// The shared module: database connection, table opener, shared recordsets and variables,
// message boxes. The print helpers are in Impressao.cpp.
#include "common/Padrao.h"
#include "common/ChavesUnicas.h"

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
// table. Its gender and number give the words around it ("as notas ... não estão").
enum class Genero { Masculino, Feminino };
enum class Numero { Singular, Plural };
struct Conteudo {
    const char *tabela;
    const char *oQue;   // without its article
    Genero genero;
    Numero numero;
};
constexpr Genero M = Genero::Masculino, F = Genero::Feminino;
constexpr Numero S = Numero::Singular, P = Numero::Plural;
const Conteudo kConteudos[] = {
    {"usuarios", "cadastro de usuários", M, S},
    {"empresa", "dados da escola", M, P},
    {"tblturmas", "cadastro de turmas", M, S},
    {"carga", "carga horária das turmas", F, S},
    {"tbldisciplinas", "cadastro de disciplinas", M, S},
    {"tblbairros", "cadastro de bairros", M, S},
    {"tblprofissoes", "cadastro de profissões", M, S},
    {"feriados", "cadastro de feriados", M, S},
    {"tblprofessores", "cadastro de professores", M, S},
    {"controleprof", "numeração dos professores", F, S},
    {"tblcadastro", "cadastro de alunos", M, S},
    {"controlerm", "numeração de matrícula", F, S},
    {"estados", "lista de estados", F, S},
    {"tblsaude", "fichas de saúde", F, P},
    {"respped", "cadastro de responsáveis pedagógicos", M, S},
    {"remanejamento", "histórico de remanejamentos", M, S},
    {"transferencias", "registro de transferências", M, S},
    {"notas", "notas", F, P},
    {"notasfinais", "notas finais", F, P},
    {"debitos", "débitos", M, P},
    {"mensalidades", "mensalidades", F, P},
};

const Conteudo *conteudo(const QString &nome) {
    for (const Conteudo &c : kConteudos)
        if (nome.compare(QLatin1String(c.tabela), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// What the table holds with its article ("as notas"); with `de`, the article joined to "de"
// ("das notas"). A table not listed is "uma parte dos dados".
QString oQueATabelaGuarda(const QString &nome, bool de = false) {
    const Conteudo *c = conteudo(nome);
    if (!c) return de ? QStringLiteral("de uma parte dos dados") : QStringLiteral("uma parte dos dados");
    QString artigo = c->genero == F ? QStringLiteral("a") : QStringLiteral("o");
    if (c->numero == P) artigo += QLatin1Char('s');
    return (de ? QStringLiteral("d") : QString()) + artigo + QLatin1Char(' ') + QString::fromUtf8(c->oQue);
}

// "está" or "estão", agreeing with what the table holds.
QString esta(const QString &nome) {
    const Conteudo *c = conteudo(nome);
    return c && c->numero == P ? QStringLiteral("estão") : QStringLiteral("está");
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
    ChavesUnicas::nomeia();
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
            MsgBox(QStringLiteral("Não foi possível ler ") + oQueATabelaGuarda(Nome) + QStringLiteral(": não ") +
                   esta(Nome) + QStringLiteral(" no banco de dados."));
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
