#pragma once
// The main window: menus, toolbar and status bar from which every first window opens, the
// background picture, and the two orderly ways of ending the program.
#include "platform/windows/Forms.h"

#include <QString>
#include <array>

class QAction;
class QLabel;
class QMainWindow;
class QMdiArea;
class QStatusBar;
class QTimer;
class QToolBar;

class Principal : public qv::FormWindow {
    Q_OBJECT
public:
    Principal();
    ~Principal() override;
    bool formLoad() override;
    void formActivate() override;
    bool formUnload() override;

    // Shows the main window modeless, loading it first when needed (login and splash).
    static void mostra();

    // Status bar panels 1..7 of stprinc.
    void setPanelText(int panel, const QString &text);
    QString panelText(int panel) const;
    // Date and time panels brought up to date now (a timer does it every second; the lock
    // panels follow their keys by themselves).
    void atualizaPaineis();

    // Where the shutdown copy of the database goes: setting "Copia/Destino", by default
    // quorvantis.mdb in the user's documents folder.
    static QString destinoCopia();

    // Menu items.
    void mnuControle_Click();
    void mnuAlunos_Click();
    void mnuprof_Click();
    void mnuTurmas_Click();
    void mnuDisc_Click();
    void mnuFeriados_Click();
    void mnuBairros_Click();
    void mnuProfissoes_Click();
    void mnuOrdem_Click();
    void mnuFechar_Click();
    void mnuNotas_Click();
    void mnuAtualNotas_Click();
    void mnuCancela_Click();
    void mnuConLote_Click();
    void mnualtLote_Click();
    void mnuBoleto_Click();
    void mnuBoletim_Click();
    void mnuLotesDigitados_Click();
    void mnuAtaBimestral_Click();
    void mnuAtaFinal_Click();
    void mnuRelNotas_Click();
    void mnuAniv_Click();
    void mnuRelTurmas_Click();
    void mnuRelAlfa_Click();
    void mnuFichaProf_Click();
    void mnuTransf_Click();
    void mnuRelBairros_Click();
    void mnuRelProf_Click();
    void mnuCalcMedia_Click();
    void mnuApuracao_Click();
    void mnuFecha_Click();
    void mnuMenu_Click();
    void mnuStatus_Click();
    void mnuCopia_Click();
    void mnuRestaura_Click();
    void mnuSobre_Click();
    // Toolbar: dispatches on the button's key ("A" to "I").
    void tlbMOp_ButtonClick(const QString &key);

private:
    using Handler = void (Principal::*)();
    QAction *item(class QMenu *menu, const QString &texto, const QString &nome,
                  const QKeySequence &atalho, Handler handler, bool habilitado);
    void separador(class QMenu *menu);
    void montaMenus();
    void montaBarra();
    void montaStatus();
    void encerra(bool pelaBarra);
    static void copiaBanco();

    QMainWindow *m_main = nullptr;
    QMdiArea *m_mdi = nullptr;
    QToolBar *tlbMOp = nullptr;
    QStatusBar *stprinc = nullptr;
    std::array<QLabel *, 7> m_paineis{};
    QTimer *m_relogio = nullptr;
    QAction *mnuMenu = nullptr;
    QAction *mnuStatus = nullptr;
    int m_tracos = 0;
    bool m_encerrando = false;
};
