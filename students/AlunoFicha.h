#pragma once
// The student's record as the student window shows and saves it: the map of the window's boxes
// to the columns of tblCadastro. It finds the boxes on the window by their names and knows
// nothing else of the window; what the window does around a show or a save (the guardian
// option, the messages, closing) stays there.
#include "platform/windows/DataControl.h"
#include "platform/database/Database.h"
#include "students/Cadastro.h"

#include <QHash>
#include <QPointer>

class QWidget;

class AlunoFicha {
public:
    // Binds the boxes of `janela`, which holds every box of the map.
    explicit AlunoFicha(QWidget *janela);

    // The student table, once the window opened it.
    void defineCadastro(const qv::RecordsetPtr &cadastro);
    // The binding, for the window's own moves (release, addNew, cancelNew, continueOn).
    qv::DataControl &controle() { return m_ficha; }

    // Empties every text box of the window; the fee box reads "0,00".
    void limpa();
    // Empties the financial guardian's frame.
    void LimpaFram();

    // Shows the current row: a fee never stored is stored as 0 first, then every box takes its
    // field. The window then applies the guardian option and calls mostraResponsavel, which puts
    // the stored guardian over what the option copied (a Null field leaves the copy).
    void mostraCampos();
    void mostraResponsavel();

    // Writes the boxes the user changed into the current row; a guardian frame left without a
    // name stores the guardian derived from the father, the mother or the student. Throws
    // qv::Error naming the box; nothing is written then.
    void gravaMostrado();
    // Stores a new student with its numbers and companion rows, all or nothing (see
    // Cadastro::gravaNovo); the numbers stored are put into txtRm and txtNumOrd and returned.
    Cadastro::NumerosDoAluno gravaNovo(qv::Database &banco, qv::Recordset &saude, qv::Recordset &respPed,
                                       int codigoTurma, int numOrdemProposto);

private:
    void ligaCampos();
    QWidget *caixa(const char *nome) const;
    template <class T> T *caixa(const char *nome) const;
    QString textoDe(const char *nome) const;
    bool marcado(const char *nome) const;
    Cadastro::Campos responsavelDerivado() const;
    Cadastro::Campos copiasDoResponsavel() const;
    Cadastro::Campos responsavelPedagogico() const;

    QWidget *m_janela;
    QHash<const QWidget *, QString> m_rotulos;   // each box's label, which names it in messages
    mutable QHash<QByteArray, QPointer<QWidget>> m_caixas;   // the boxes found by name
    // A save writes only what the user changed, so it neither undoes what another copy changed
    // meanwhile nor rereads a shown date.
    qv::DataControl m_ficha;
};
