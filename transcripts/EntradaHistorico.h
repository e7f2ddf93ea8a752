#pragma once
// What the two entry windows of the transcript (front and back) share: one row of controls per
// subject of the Ensino Fundamental, built at the first activation with the subject's name drawn
// beside it, a function key that opens the window's dialog, and a close by the user that only
// hides the window (its entries stay for the print) and shows its tick in the transcript window.
#include "platform/windows/Forms.h"
#include "transcripts/ImpressaoHistorico.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
namespace qv { class WindowDrawing; }

class EntradaHistorico : public qv::FormWindow {
    Q_OBJECT
public:
    static constexpr int MaxLinhas = 15;

    // Where a window's rows stand, in millimetres of its surface.
    struct Geometria {
        double baseLeft, divLeft, chkTop;   // the two block check boxes of row 0
        double caixaTop, caixaLargura;      // the row boxes of row 0
        double nomeTop;                     // the name of row 0 (whole millimetres)
        double linhaX1, linhaX2, linhaY;    // the rule under row 0
        QStringList caixas;                 // the row boxes' array names, left to right
        QList<double> lefts;                // their lefts
        QStringList ordemTab;               // the row boxes' columns in tab order
    };

    void formActivate() override;
    bool formUnload() override;

    // Builds the rows when they are not built yet (also for a window the print loaded unshown).
    void montaGrade();

    int linhas() const { return m_nomes.size(); }
    QString nomeDaLinha(int r) const { return m_nomes.value(r); }
    QCheckBox *chkBase(int r) const;
    QCheckBox *chkDiv(int r) const;
    QLineEdit *caixa(const QString &array, int r) const;
    QString texto(const QString &nome) const;   // a box of the window by name
    // The subject rows as the print takes them, the boxes in the order of the row's arrays.
    QList<ImpressaoHistorico::Linha> linhasImpressas() const;

protected:
    EntradaHistorico(const Geometria &g, int teclaDialogo, const QString &dialogo, const QString &icone);
    bool eventFilter(QObject *o, QEvent *e) override;

    // Called after the rows were built, with each row's subject code.
    virtual void preenche(const QList<int> &codigos) { Q_UNUSED(codigos); }
    // Called when the window's dialog was closed.
    virtual void aplicaDialogo() {}
    QLineEdit *novaCaixa(const QString &nome, double left, double top, double width,
                         double height = 5.0);
    QLabel *legenda(const QString &texto, double x, double y, double largura, double altura = 4.5);
    // Where the rule under the last row the window holds lies (mm): what stands under the rows
    // starts below it.
    double fimDasLinhas() const;
    // Gives the tab order: the boxes before the rows, then the rows column by column, then `depois`.
    void ordenaTab(const QList<QWidget *> &antes, const QList<QWidget *> &depois);

    qv::WindowDrawing *superficie;
    bool GradeMontada = false;
    bool JaOculto = false;

private:
    void criaLinha(int r);

    Geometria m_g;
    int m_tecla;
    QString m_dialogo;
    QString m_icone;
    QStringList m_nomes;
    QList<QWidget *> m_antes, m_depois;
    QHash<QString, QWidget *> m_controles;   // the boxes and rows' check boxes, by name
};
