#pragma once
// The current student: the student shown (or being added) in the loaded student window `Aluno`.
// Windows opened from it take the student from its controls through these functions, never by
// holding a link to the window. Every reader answers "" (or false, or an invalid date) when the
// student window is not loaded.
#include <QDate>
#include <QString>

namespace qv {
class DataControl;
class FormWindow;
}

namespace AlunoAtual {

// The loaded student window, or nullptr.
qv::FormWindow *janela();
bool carregado();

// The text of any named control of the student window: a text box's text, a combo box's text.
// "" when the window or the control is missing.
QString texto(const QString &controle);
// Whether a named option button or check box of the student window is selected.
bool marcado(const QString &controle);

// txtRm as typed (the RM of the student shown, or of the student being added).
QString rmTexto();
// txtRm as an RM (1 to 32767, read as every number box is); ok=false (and 0) otherwise.
int rm(bool *ok = nullptr);
QString nome();             // txtNomeAluno
QString sobrenome();        // txtSobrenomeAluno
QString nomeCompleto();     // nome and sobrenome as Padrao::nomeCompleto joins them
QString numOrdem();         // txtNumOrd
QString turma();            // cboTurma: the class label ("03 - 5ª Série A")
QString natural();          // txtNatural: birthplace
QString estado();           // cboEstado: birth state code
QString nacionalidade();    // txtNacionalAluno
QString dataNascimentoTexto();   // txtDtNasctoAluno as shown
QDate dataNascimento();          // the same read as a date; invalid when it is none

// Writers for the windows that change the student shown; the student window stores these values
// when it next saves the student.
// The class move: the new class label into cboTurma (selected in the list; a label the list
// lacks is shown all the same) and the new roll number into txtNumOrd.
void defineTurma(const QString &rotulo);
void defineNumOrdem(const QString &numero);
// The transfer declaration: status and transfer date.
void defineTransferencia(const QString &status, const QString &data);

// A companion window's rows of the student (RespPed, tblSaude): opens `tabela` on the window's
// data control as a dynaset of the program's database. A failure is told; false then.
bool abreFicha(qv::DataControl &dados, const QString &tabela);

}  // namespace AlunoAtual
