#pragma once
// The bank-slip batch of a class: the class, due day and installment chosen, the students who
// pay by slip on that day gathered and numbered, the scanned bar codes taken row after row, and
// the slips printed three a sheet or one alone.
#include "platform/windows/Forms.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
namespace qv {
class DataControl;
class DataGrid;
}

class frmServicos : public qv::FormWindow {
    Q_OBJECT
public:
    frmServicos();
    bool formLoad() override;
    bool formUnload() override;

    void carregadia();
    void cmdInsere_Click();
    void txtCodBarras_LostFocus();
    void cmdImprime_Click();
    void mnuIndivi_Click();
    void mnuTroca_Click();
    void mnuMens_Click();

    QString vencimentoBoleto() const { return VencimentoBoleto; }
    int linhaBarras() const { return LinhaBarras; }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    void escolhas(bool ligadas);
    void esvaziaLote();
    void termina();

    QComboBox *cboTurma = nullptr;
    QComboBox *cboDia = nullptr;
    QComboBox *cboMensN = nullptr;
    QPushButton *cmdInsere = nullptr;
    QLineEdit *txtCodBarras = nullptr;
    qv::DataGrid *grade = nullptr;
    QPushButton *cmdImprime = nullptr;
    QLabel *lblImprime = nullptr;
    QMenu *mnuOutra = nullptr;
    QAction *mnuIndivi = nullptr;
    QAction *mnuTroca = nullptr;
    QAction *mnuFecha = nullptr;
    QAction *mnuMens = nullptr;
    qv::DataControl *dtaDet = nullptr;

    QString VencimentoBoleto;
    int LinhaBarras = 0;
    QString m_tabela;   // this copy's batch table, while the window is open
};
