#pragma once
// One design over two code tables (neighbourhoods, professions): a counter code, a name in
// proper case, deletion of the shown record and a jump to a record picked in the table's
// alphabetical list.
#include "registers/RegisterWindow.h"

struct TabelaCodigoNome {
    QString janela;        // window name
    QString legenda;       // window caption
    QString titulo;        // title label
    QString tabela;
    QString campoCodigo;
    QString campoNome;
    QString listaEscolha;  // the pick list window
    qv::RecordsetPtr *registros;   // the shared recordset of the table
};

class CadastroCodigoNome : public RegisterWindow {
    Q_OBJECT
public:
    explicit CadastroCodigoNome(const TabelaCodigoNome &tabela);
    bool formLoad() override;
    bool formUnload() override;

    void cmdCancela_Click();
    void cmdVisual_Click();

protected:
    qv::RecordsetPtr &registros() override { return *m_tabela.registros; }
    bool &inclusao() override { return Padrao::Novo; }
    void aoIncluir() override;

private:
    // Back on a record after the pick list: the noted one, else the last one.
    void voltaAoAnotado(const QVariant &codigo);

    TabelaCodigoNome m_tabela;
    bool Cancelado = false;
    QPushButton *cmdCancela = nullptr;
    QPushButton *cmdVisual = nullptr;
};
