/*
 * Implements the base shared by the transcript entry windows. The constructor places row 0 on a
 * drawing surface. montaGrade, run on the first activation, reads the subjects flagged
 * EFundamental from tbldisciplinas in Sequencia order and draws each name on the surface. It then
 * builds one more row per extra subject, sets the two block check boxes from the table and hands
 * the subject codes to the subclass's preenche. Every row control is kept in m_controles under the
 * name array_r, which the accessors and linhasImpressas look up. An application-wide event filter
 * turns the window's key into its modal dialog, followed by aplicaDialogo.
 */
#include "transcripts/EntradaHistorico.h"

#include "common/Padrao.h"
#include "platform/windows/WindowDrawing.h"
#include "platform/basics/Text.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace Padrao;

namespace {
constexpr double Passo = 6.1;   // rows stand 6.1 mm apart; their names at whole millimetres

// For example, ("chkBase", 2) gives "chkBase_2". criaLinha stores controls under these names and
// every accessor rebuilds them, so the two must agree.
QString nomeDoElemento(const QString &array, int r) { return QStringLiteral("%1_%2").arg(array).arg(r); }

// A Yes/No field without a value counts as not True.
bool verdadeiro(const QVariant &v) { return !v.isNull() && v.toBool(); }
}  // namespace

EntradaHistorico::EntradaHistorico(const Geometria &g, int teclaDialogo, const QString &dialogo,
                                   const QString &icone)
    : m_g(g), m_tecla(teclaDialogo), m_dialogo(dialogo), m_icone(icone) {
    QPalette verde = palette();
    verde.setColor(QPalette::Window, QColor(0, 255, 0));
    setPalette(verde);
    setAutoFillBackground(true);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    superficie = new qv::WindowDrawing(this);
    superficie->setObjectName(QStringLiteral("superficie"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(superficie, 0, Qt::AlignLeft | Qt::AlignTop);
    // Row 0 exists from construction on, so ordenaTab and montaGrade can reach chkBase(0) and
    // chkDiv(0) even when no subject is read.
    criaLinha(0);
    // The filter covers the whole application, so keys bound for the child boxes pass through
    // eventFilter first. formUnload removes it.
    qApp->installEventFilter(this);
}

QLineEdit *EntradaHistorico::novaCaixa(const QString &nome, double left, double top, double width,
                                       double height) {
    auto *c = new QLineEdit(superficie);
    c->setObjectName(nome);
    superficie->place(c, left, top, width, height);
    // Registering the box here is what lets caixa() and texto() find it later.
    m_controles.insert(nome, c);
    return c;
}

QLabel *EntradaHistorico::legenda(const QString &texto, double x, double y, double largura, double altura) {
    auto *l = new QLabel(texto, superficie);
    superficie->place(l, x, y, largura, altura);
    return l;
}

void EntradaHistorico::criaLinha(int r) {
    // Row r sits Passo*r below row 0; for example, row 2 stands 12.2 further down.
    const double dy = Passo * r;
    QList<QWidget *> criados;
    auto *base = new QCheckBox(superficie);
    base->setObjectName(nomeDoElemento(QStringLiteral("chkBase"), r));
    superficie->place(base, m_g.baseLeft, m_g.chkTop + dy, 2.9, 4.0);
    auto *div = new QCheckBox(superficie);
    div->setObjectName(nomeDoElemento(QStringLiteral("chkDiv"), r));
    superficie->place(div, m_g.divLeft, m_g.chkTop + dy, 2.9, 4.0);
    m_controles.insert(base->objectName(), base);
    m_controles.insert(div->objectName(), div);
    criados << base << div;
    QFont fonte(QStringLiteral("MS Serif"));
    fonte.setPointSizeF(8.25);
    fonte.setBold(true);
    for (int c = 0; c < m_g.caixas.size(); ++c) {
        QLineEdit *caixa = novaCaixa(nomeDoElemento(m_g.caixas[c], r), m_g.lefts[c], m_g.caixaTop + dy,
                                     m_g.caixaLargura);
        caixa->setFont(fonte);
        caixa->setAlignment(Qt::AlignRight);
        criados << caixa;
    }
    auto *linha = new QFrame(superficie);
    linha->setObjectName(nomeDoElemento(QStringLiteral("linha"), r));
    linha->setFrameShape(QFrame::HLine);
    superficie->place(linha, m_g.linhaX1, m_g.linhaY + dy, m_g.linhaX2 - m_g.linhaX1, 0.3);
    criados << linha;
    // Row 0 is made before the window is shown and appears with it. Later rows may be added to a
    // surface already visible, where new children stay hidden until shown.
    if (r > 0)
        for (QWidget *w : criados) w->show();
}

// Uses row MaxLinhas-1, the fifteenth, whatever the number of subjects read, so what stands under
// the rows keeps one place.
double EntradaHistorico::fimDasLinhas() const { return m_g.linhaY + Passo * (MaxLinhas - 1); }

// The rows' controls by name, from the window's own list: a search of the surface's children for
// each of them made building and filling the rows slow.
QCheckBox *EntradaHistorico::chkBase(int r) const {
    // A row that was never built gives null here.
    return qobject_cast<QCheckBox *>(m_controles.value(nomeDoElemento(QStringLiteral("chkBase"), r)));
}
QCheckBox *EntradaHistorico::chkDiv(int r) const {
    return qobject_cast<QCheckBox *>(m_controles.value(nomeDoElemento(QStringLiteral("chkDiv"), r)));
}
QLineEdit *EntradaHistorico::caixa(const QString &array, int r) const {
    return qobject_cast<QLineEdit *>(m_controles.value(nomeDoElemento(array, r)));
}
QString EntradaHistorico::texto(const QString &nome) const {
    const QLineEdit *c = qobject_cast<QLineEdit *>(m_controles.value(nome));
    // An unknown name gives an empty string.
    return c ? c->text() : QString();
}

QList<ImpressaoHistorico::Linha> EntradaHistorico::linhasImpressas() const {
    QList<ImpressaoHistorico::Linha> linhas;
    // linhas() counts subjects read, so with none the list is empty, even though row 0 exists.
    for (int r = 0; r < this->linhas(); ++r) {
        // The cells start empty and are filled in the order of m_g.caixas.
        ImpressaoHistorico::Linha l{nomeDaLinha(r), chkBase(r)->isChecked(), chkDiv(r)->isChecked(), {}};
        for (const QString &array : m_g.caixas) l.celulas << caixa(array, r)->text();
        linhas << l;
    }
    return linhas;
}

void EntradaHistorico::ordenaTab(const QList<QWidget *> &antes, const QList<QWidget *> &depois) {
    // Kept so montaGrade can redo the order with the same ends once more rows exist.
    m_antes = antes;
    m_depois = depois;
    QList<QWidget *> ordem = antes;
    ordem << chkBase(0) << chkDiv(0);
    for (const QString &coluna : m_g.ordemTab)
        for (int r = 0; r < std::max<qsizetype>(1, m_nomes.size()); ++r) ordem << caixa(coluna, r);
    // Later rows' check boxes come after all the boxes, while row 0's come before them.
    for (int r = 1; r < m_nomes.size(); ++r) ordem << chkBase(r) << chkDiv(r);
    ordem << depois;
    for (int i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);
}

void EntradaHistorico::formActivate() {
    JaOculto = false;
    try {
        montaGrade();
    } catch (const qv::Error &e) {
        // What was built stays; the rows are not built again.
        MsgBox(e.description());
    }
}

void EntradaHistorico::montaGrade() {
    // The flag is set before any work, so a throw part way through, caught in formActivate, never
    // builds rows twice.
    if (GradeMontada) return;
    GradeMontada = true;

    AbreBanco();
    TabelaAberta = AbreTabela(rsDisciplinas, QStringLiteral("tbldisciplinas"), 1);
    // If the table fails to open, only row 0 remains and preenche is never called.
    if (!rsDisciplinas || !rsDisciplinas->isOpen()) return;

    QList<int> codigos;
    QList<bool> marcaBase, marcaDiv;
    bool cortou = false;
    {
        // The wait cursor is dropped at the end of the block, before any message box.
        qv::WaitCursor ampulheta;
        rsDisciplinas->setIndex(QStringLiteral("Sequencia"));
        superficie->setFontSize(12);
        superficie->setFontName(QStringLiteral("MS Serif"));
        superficie->setFontBold(false);
        Contador = 0;
        ColunaAtual = 50;
        // Each name's top advances by Passo and is rounded half-even. From 40, for example, 46.1
        // gives 46.
        LinhaAtual = qint16(m_g.nomeTop);
        if (rsDisciplinas->recordCount() > 0) rsDisciplinas->moveFirst();
        for (; !rsDisciplinas->eof(); rsDisciplinas->moveNext()) {
            if (!verdadeiro(rsDisciplinas->value(QStringLiteral("EFundamental")))) continue;
            // This test comes before the record is taken, so a sixteenth flagged subject only sets
            // cortou.
            if (Contador == MaxLinhas) {
                cortou = true;
                break;
            }
            const QVariant nome = rsDisciplinas->value(QStringLiteral("Nome"));
            const QString texto = nome.isNull() ? QString() : nome.toString();
            superficie->setCurrentX(ColunaAtual);
            superficie->setCurrentY(LinhaAtual);
            // The name stays left of the row's first box.
            superficie->printFitted(texto, *std::min_element(m_g.lefts.cbegin(), m_g.lefts.cend()) - ColunaAtual - 1);
            m_nomes << texto;
            codigos << rsDisciplinas->value(QStringLiteral("discodigo")).toInt();
            LinhaAtual = qint16(qv::roundHalfEven(LinhaAtual + Passo));
            marcaBase << verdadeiro(rsDisciplinas->value(QStringLiteral("BaseNacional")));
            marcaDiv << verdadeiro(rsDisciplinas->value(QStringLiteral("Diversificada")));
            ++Contador;
        }
        // With no subjects, row 0's boxes end unticked.
        chkDiv(0)->setChecked(!marcaDiv.isEmpty() && marcaDiv[0]);
        chkBase(0)->setChecked(!marcaBase.isEmpty() && marcaBase[0]);
        for (int r = 1; r < m_nomes.size(); ++r) {
            criaLinha(r);
            // marcaDiv and marcaBase got one entry per name, so index r is in range.
            chkDiv(r)->setChecked(marcaDiv[r]);
            chkBase(r)->setChecked(marcaBase[r]);
        }
        // Rows added above were not yet in the tab order.
        ordenaTab(m_antes, m_depois);
    }
    if (cortou)
        MsgBox(QStringLiteral("Só cabem 15 disciplinas no histórico; as demais ficaram de fora."),
               qv::mb::Information);
    // The codes are passed in row order, codigos[r] belonging to row r.
    preenche(codigos);
}

bool EntradaHistorico::formUnload() {
    // A hidden window is being unloaded by the transcript window: what was typed goes with it.
    if (!isVisible()) {
        // Only now is the window really unloaded, so its filter must stop watching the
        // application.
        qApp->removeEventFilter(this);
        return true;
    }
    // A close by the user keeps everything typed for the print: the window only hides.
    if (qv::FormWindow *def = qv::Forms::find(QStringLiteral("DefHistorico")))
        if (auto *ico = def->findChild<QLabel *>(m_icone)) ico->setVisible(true);
    hideForm();
    JaOculto = true;
    return false;
}

bool EntradaHistorico::eventFilter(QObject *o, QEvent *e) {
    // The window sees every key before the control that has the focus.
    if (e->type() != QEvent::KeyPress || !isVisible()) return false;
    auto *w = qobject_cast<QWidget *>(o);
    // Keys aimed at other windows are let through untouched.
    if (!w || (w != this && !isAncestorOf(w))) return false;
    if (static_cast<QKeyEvent *>(e)->key() != m_tecla) return false;
    // The modal call blocks until the dialog closes, so aplicaDialogo sees its final state.
    qv::Forms::showModal(m_dialogo);
    aplicaDialogo();
    // Returning true consumes the key, so the focused control never receives it.
    return true;
}
