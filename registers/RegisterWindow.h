#pragma once
// The way every small register window works: one record of its table shown at a time, previous
// and next buttons that save the shown record before moving, a new button that starts an
// addition, and closing the window saving the shown record. Each window supplies its recordset,
// its insert flag and the binding of its boxes to the record's fields; the rest lives here once.
#include "common/Padrao.h"
#include "platform/windows/DataControl.h"

#include <QPointer>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class RegisterWindow : public qv::FormWindow {
    Q_OBJECT
public:
    explicit RegisterWindow(QWidget *parent = nullptr);

    // Record to boxes. A Null field leaves its box as it is.
    virtual void mostra();
    // Empties every text box and unticks every check box (combo boxes keep their text).
    virtual void limpa();
    // Boxes to record: writes the boxes the user changed (a new record: every box with a value)
    // and closes the window after storing a new record. Throws qv::Error naming the box when a
    // box holds something the record cannot take; nothing is written then.
    virtual bool Grava();

    void cmdNova_Click();
    void cmdGrava_Click();
    void cmdAnt_Click();
    void cmdProx_Click();
    void txtNome_LostFocus();

protected:
    // The window's recordset and insert flag (a flag of the window or the shared Novo).
    virtual qv::RecordsetPtr &registros() = 0;
    virtual bool &inclusao() = 0;
    // What previous and next save before moving; false stops the move.
    virtual bool salvaAntesDeMover() { return Grava(); }
    // Asked by the new button before anything changes; false keeps the window browsing.
    virtual bool podeIncluir() { return true; }
    // Called by the new button after the addition has started.
    virtual void aoIncluir() {}

    bool semRegistroAtual() const;
    // limpa and mostra when there is a record to show.
    void mostraAtual();
    // The boxes bound to the fields of the window's recordset (whichever recordset the shared
    // variable holds now). A binding made with liga leaves its box as it is for a Null field and
    // writes an emptied box as the empty text.
    qv::DataControl &dados();
    qv::Binding &liga(QWidget *controle, const QString &campo);
    // Writes the shown or new record through dados(); a stored addition closes the window.
    bool gravaRegistro();
    // Drops a pending addition without writing anything.
    void descartaInclusao();
    // Runs a handler; an unexpected engine condition is shown instead of escaping the event loop.
    void protege(const std::function<void()> &acao);

    // Building blocks for the windows' layouts.
    QLineEdit *caixa(const QString &nome, int maximo);
    QPushButton *botao(const QString &nome, const QString &legenda);
    QCheckBox *marca(const QString &nome, const QString &legenda);
    // The new, save, previous and next buttons of the pattern, in a row.
    class QHBoxLayout *botoesPadrao(const QString &legendaNova);
    // Wires the pattern's buttons (those that exist) to their handlers and the proper case of
    // the name box.
    void ligaPadrao();

    QPointer<QLineEdit> txtCod;
    QPointer<QLineEdit> txtNome;
    QPointer<QPushButton> cmdNova;
    QPointer<QPushButton> cmdGrava;
    QPointer<QPushButton> cmdAnt;
    QPointer<QPushButton> cmdProx;
    qv::DataControl m_dados;

    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void anda(bool paraTras);
};
