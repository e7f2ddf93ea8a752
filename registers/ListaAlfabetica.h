#pragma once
// The alphabetical pick list of a code table: one line per record, "0000" code, five blanks,
// " - " and the name, in the order of the table's index "Alfa" on the name. Choosing a line
// hands its code back through Contador and sets Flag.
#include "common/Padrao.h"

class QListWidget;

struct ListaDeEscolha {
    QString janela;
    QString legenda;
    QString tabela;
    QString campoCodigo;
    QString campoNome;
    qv::RecordsetPtr *registros;   // the shared recordset of the table
};

class ListaAlfabetica : public qv::FormWindow {
    Q_OBJECT
public:
    explicit ListaAlfabetica(const ListaDeEscolha &lista);
    bool formLoad() override;
    void List1_Click();

    // A line of the list for a record.
    static QString linha(const QVariant &codigo, const QVariant &nome);

private:
    ListaDeEscolha m_lista;
    QListWidget *List1 = nullptr;
};
