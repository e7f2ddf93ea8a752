#pragma once
// Checks of a window on an office laptop's screen (1280x800 and 1366x768, less the task bar):
// it fits the screen's width, or scrolls downwards only, its content is not squashed, and no caption, heading or value
// is cut, covered by another control or out of its window; a mouse wheel turned over a list box
// or a number box changes nothing; no grid cell shows its text cut, and
// every box with a length limit is wide enough for that many letters. QV_TELAS_DIR=dir also
// writes each window's image there.
//
// A box's capacity is measured with a name in capitals, as offices often type them: its length
// limit in characters of the widest capital of the box's font ("WWWW…" in the windows' font), so
// "VASCONCELOS MEDEIROS" shows whole in a surname box of 20 as any other name does. The text
// must fit where QLineEdit draws it: inside the style's frame and the box's text margins, two
// pixels in from each side, with the cursor after the last letter. A box the window sized for
// numbers (its property "qvMedida" is "digitos": a date, a CPF, a telephone) is measured with its
// font's widest digit, one sized for a line of running text ("texto") with "MARIA APARECIDA
// CONCEIÇÃO MAR…" cut to its limit; a box that takes only digits or a mask (it has a validator or
// an input mask) with ordinary letters, "Washington Washin…", one capital a word.
#include "support/Teclado.h"
#include "platform/windows/DataGrid.h"
#include "platform/windows/DisplayGrid.h"
#include "platform/windows/Forms.h"
#include "platform/windows/WindowDrawing.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QList>
#include <QScrollArea>
#include <QSize>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QValidator>
#include <QtTest>
#include <functional>

namespace qvtest {

// The two screens, as their available area (the task bar taken off).
inline QList<QSize> telasDoEscritorio() { return {QSize(1280, 760), QSize(1366, 728)}; }

namespace telas {

inline QString nomeDe(const QWidget *w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Controls that take input or show a value: what a caption must not lie under.
inline bool eControle(const QWidget *w) {
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

// Where a caption's text lies inside its label, by its alignment.
inline QRect textoDoRotulo(const QLabel *l, const QString &texto) {
    const QRect c = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const int largura = qMin(l->fontMetrics().horizontalAdvance(texto), c.width());
    const int altura = qMin(l->fontMetrics().height(), c.height());
    int x = c.left();
    if (l->alignment() & Qt::AlignRight) x = c.right() + 1 - largura;
    else if (l->alignment() & Qt::AlignHCenter) x = c.left() + (c.width() - largura) / 2;
    int y = c.top() + (c.height() - altura) / 2;
    if (l->alignment() & Qt::AlignTop) y = c.top();
    else if (l->alignment() & Qt::AlignBottom) y = c.bottom() + 1 - altura;
    return QRect(x, y, largura, altura);
}

inline bool rotuloSimples(const QLabel *l) {
    return !l->wordWrap() && !l->text().isEmpty() && l->pixmap().isNull() &&
           l->textFormat() != Qt::RichText && !l->text().contains(QLatin1Char('<'));
}

// The measure of a box that takes `caracteres` characters (see the top of this file).
inline QString letrasComuns(int caracteres) {
    QString t;
    while (t.size() < caracteres) t += QStringLiteral("Washington ");
    return t.left(caracteres);
}
// The widest of some characters in a font, as a run of `n` of it: measured as runs, for single
// letters' advances are rounded apart.
inline QString corridaMaisLarga(const QFontMetrics &fm, const QString &caracteres, int n) {
    QString maior;
    for (const QChar c : caracteres) {
        const QString corrida(n, c);
        if (maior.isEmpty() || fm.horizontalAdvance(corrida) > fm.horizontalAdvance(maior)) maior = corrida;
    }
    return maior;
}
inline QString textoCorrido(int caracteres) {
    QString t;
    while (t.size() < caracteres) t += QStringLiteral("MARIA APARECIDA CONCEIÇÃO ");
    return t.left(caracteres);
}
inline QString medidaDaCaixa(const QLineEdit *e) {
    const int n = e->maxLength();
    const QString medida = e->property("qvMedida").toString();
    if (medida == QLatin1String("digitos")) return corridaMaisLarga(e->fontMetrics(), QStringLiteral("0123456789"), n);
    if (medida == QLatin1String("texto")) return textoCorrido(n);
    // Every box has a validator (what cannot be seen is left out); one that takes digits only
    // refuses a letter.
    QString letra = QStringLiteral("A");
    int onde = 1;
    if (medida.isEmpty() && (!e->inputMask().isEmpty() ||
                             (e->validator() && e->validator()->validate(letra, onde) == QValidator::Invalid)))
        return letrasComuns(n);
    return corridaMaisLarga(e->fontMetrics(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÁÀÂÃÉÊÍÓÔÕÚÜÇ"), n);
}
// The width a box gives its text without scrolling it, as QLineEdit lays it out: the style's
// contents less the text margins, two pixels each side, and the cursor's pixel.
inline int larguraParaTexto(const QLineEdit *e) {
    QStyleOptionFrame o;
    o.initFrom(e);
    o.rect = e->rect();
    o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
    const QMargins m = e->textMargins();
    return e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e).width() - m.left() - m.right() - 2 * 2 - 1;
}

// Boxes whose length limit was set: the default one (32767) is no limit at all.
inline bool temLimite(const QLineEdit *e) { return e->maxLength() < 32767; }

// A grid by the name its window gives it: the program's grids hold their table inside.
inline QString nomeDaGrade(const QTableView *t) {
    const QWidget *pai = t->parentWidget();
    if (qobject_cast<const qv::DisplayGrid *>(pai) || qobject_cast<const qv::DataGrid *>(pai)) return nomeDe(pai);
    return nomeDe(t);
}

// A widget's rectangle in the coordinates of an ancestor.
inline QRect emRelacaoA(const QWidget *w, const QWidget *ancestral) {
    return QRect(w->mapTo(ancestral, QPoint(0, 0)), w->size());
}

}  // namespace telas

// What of a window is cut: captions and values that do not fit their controls, controls that
// reach out of the frame or window they stand in, captions and drawn texts that lie under a
// control or over each other.
inline QStringList cortados(QWidget *w) {
    using namespace telas;
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(w) || !rotuloSimples(l)) continue;
        const QString texto = QString(l->text()).remove('&');
        const int precisa = l->fontMetrics().horizontalAdvance(texto) + 2 * l->frameWidth() +
                            2 * l->margin();
        if (precisa > l->contentsRect().width() + 2 * l->frameWidth())
            out << QStringLiteral("%1 \"%2\" (%3 de %4)").arg(nomeDe(l), texto)
                       .arg(l->width()).arg(precisa);
        // Under a control beside it.
        const QRect ocupa = textoDoRotulo(l, texto).translated(l->pos());
        for (QWidget *irmao : l->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (irmao == l || !irmao->isVisibleTo(w) || !eControle(irmao)) continue;
            const QRect comum = ocupa.intersected(irmao->geometry());
            if (comum.width() > 1 && comum.height() > 2)
                out << QStringLiteral("%1 \"%2\" sob %3").arg(nomeDe(l), texto, nomeDe(irmao));
        }
    }
    // Values shown whole in their boxes.
    for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
        if (!e->isVisibleTo(w) || e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) continue;
        if (qobject_cast<QComboBox *>(e->parentWidget())) continue;
        const int precisa = e->fontMetrics().horizontalAdvance(e->text()) + 8;
        if (precisa > e->width())
            out << QStringLiteral("%1 \"%2\" (%3 de %4)").arg(nomeDe(e), e->text())
                       .arg(e->width()).arg(precisa);
    }
    // Boxes as wide as the letters they take (their limit, measured as told at the top).
    for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
        if (!e->isVisibleTo(w) || !temLimite(e) || e->echoMode() != QLineEdit::Normal) continue;
        if (qobject_cast<QComboBox *>(e->parentWidget())) continue;
        const int falta = e->fontMetrics().horizontalAdvance(medidaDaCaixa(e)) - larguraParaTexto(e);
        if (falta > 0)
            out << QStringLiteral("%1 para %2 letras (%3 de %4)").arg(nomeDe(e)).arg(e->maxLength())
                       .arg(e->width()).arg(e->width() + falta);
    }
    // Grid cells whose text is cut; the first of each column is told.
    for (QTableView *t : w->findChildren<QTableView *>()) {
        const QAbstractItemModel *m = t->model();
        if (!t->isVisibleTo(w) || !m) continue;
        // The cell's text stands inside its rule and the style's margin each side.
        const int margem = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) +
                           (t->showGrid() ? 1 : 0);
        for (int c = 0; c < m->columnCount(); ++c) {
            if (t->isColumnHidden(c) || t->columnWidth(c) <= 0) continue;
            for (int r = 0; r < m->rowCount(); ++r) {
                const QModelIndex i = m->index(r, c);
                const QString texto = i.data(Qt::DisplayRole).toString();
                if (texto.isEmpty()) continue;
                const QVariant fonte = i.data(Qt::FontRole);
                const QFontMetrics fm(fonte.isValid() ? fonte.value<QFont>() : t->font());
                const int precisa = fm.horizontalAdvance(texto) + margem;
                if (precisa <= t->columnWidth(c)) continue;
                out << QStringLiteral("%1 célula %2,%3 \"%4\" (%5 de %6)").arg(nomeDaGrade(t))
                           .arg(r).arg(c).arg(texto).arg(t->columnWidth(c)).arg(precisa);
                break;
            }
        }
    }
    for (QGroupBox *g : w->findChildren<QGroupBox *>()) {
        if (!g->isVisibleTo(w) || g->title().isEmpty()) continue;
        const int precisa = g->fontMetrics().horizontalAdvance(g->title()) + 16;
        if (precisa > g->width())
            out << QStringLiteral("%1 \"%2\" (%3 de %4)").arg(nomeDe(g), g->title())
                       .arg(g->width()).arg(precisa);
    }
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(w) || b->text().isEmpty() || b->inherits("QToolButton")) continue;
        // Its text (and icon) with a little room each side; the style's wider minimum for push
        // buttons is a preference, not a cut.
        int precisa = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&'))) + 12;
        if (!b->icon().isNull()) precisa += b->iconSize().width() + 4;
        precisa = qMin(precisa, b->minimumSizeHint().width());
        if (b->width() < precisa)
            out << QStringLiteral("%1 \"%2\" (%3 de %4)").arg(nomeDe(b), b->text()).arg(b->width()).arg(precisa);
    }
    // Controls inside the window, frame or drawing they stand in, to the last pixel: a box's
    // border cut at the bottom is seen (a scroll area's content may be larger than what it
    // shows: it scrolls).
    for (QWidget *c : w->findChildren<QWidget *>()) {
        QWidget *pai = c->parentWidget();
        if (!pai || c->isWindow() || !c->isVisibleTo(w)) continue;
        const bool caixa = pai == w || qobject_cast<QGroupBox *>(pai) ||
                           qobject_cast<qv::WindowDrawing *>(pai) ||
                           pai->objectName() == QLatin1String("qvConteudo");
        // A picture may lie partly outside (a card larger than its window keeps only margins out).
        auto *rotulo = qobject_cast<QLabel *>(c);
        if (rotulo && !rotulo->pixmap().isNull()) continue;
        if (!caixa || !(eControle(c) || rotulo || qobject_cast<QGroupBox *>(c))) continue;
        if (!pai->rect().contains(c->geometry()))
            out << QStringLiteral("%1 fora de %2 (%3,%4 %5x%6 em %7x%8)").arg(nomeDe(c), nomeDe(pai))
                       .arg(c->x()).arg(c->y()).arg(c->width()).arg(c->height())
                       .arg(pai->width()).arg(pai->height());
    }
    // Texts drawn on the window: inside their drawing, clear of its controls and of each other.
    for (qv::WindowDrawing *d : w->findChildren<qv::WindowDrawing *>()) {
        if (!d->isVisibleTo(w)) continue;
        const double k = d->pixelsPerMm();
        QList<QRectF> feitos;
        for (const qv::DrawnText &t : d->texts()) {
            const QString aparado = t.text.trimmed();
            if (aparado.isEmpty()) continue;
            qv::DrawnText so = t;
            so.text = t.text.left(t.text.indexOf(aparado));
            const double recuo = so.text.isEmpty() ? 0 : d->extent(so).width();
            so.text = aparado;
            const QRectF mm = d->extent(so);
            // Of its height only the middle half: lines may be set closer than the font's height.
            const QRectF r((mm.left() + recuo) * k, (mm.top() + mm.height() / 4) * k, mm.width() * k,
                           mm.height() / 2 * k);
            const QString nome = QStringLiteral("texto \"%1\"").arg(aparado.left(40));
            if (r.right() > d->width() + 1 || r.bottom() > d->height() + 1)
                out << nome + QStringLiteral(" fora do desenho");
            for (QWidget *c : d->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                if (!c->isVisibleTo(w) || !eControle(c)) continue;
                const QRectF comum = r.intersected(QRectF(c->geometry()));
                if (comum.width() > 1 && comum.height() > 1)
                    out << nome + QStringLiteral(" sob ") + nomeDe(c);
            }
            for (const QRectF &f : std::as_const(feitos)) {
                const QRectF comum = r.intersected(f);
                if (comum.width() > 1 && comum.height() > 0)
                    out << nome + QStringLiteral(" sobre outro texto");
            }
            feitos << r;
        }
    }
    return out;
}

// A window shown on a screen: its frame's size, what is cut, and whether its content is whole
// (a window larger than the screen scrolls instead of squashing its content).
struct TelaVista {
    QSize tamanho;
    int larguraPedida = 0;   // what the content needs side to side, frame included
    QStringList cortes;
    bool conteudoInteiro = true;
    QStringList mudadosPelaRoda;   // boxes whose value a wheel turned over them changed
};

// Turns the mouse wheel over every list box and number box of the window, down and up, as the
// window system delivers it (to the window first); names each one whose value it changed. A box
// in a scroll area is brought into view first, as the user scrolls to it.
inline QStringList mudadosPelaRoda(qv::FormWindow *w) {
    QStringList mudados;
    auto *rolagem = w->findChild<QScrollArea *>(QStringLiteral("qvRolagem"));
    QList<QWidget *> caixas;
    for (QComboBox *c : w->findChildren<QComboBox *>()) caixas << c;
    for (QAbstractSpinBox *c : w->findChildren<QAbstractSpinBox *>()) caixas << c;
    for (QWidget *c : caixas) {
        if (!c->isVisibleTo(w) || !c->isEnabled()) continue;
        if (rolagem) rolagem->ensureWidgetVisible(c);
        auto valor = [c] {
            if (auto *combo = qobject_cast<QComboBox *>(c))
                return QStringLiteral("%1 %2").arg(combo->currentIndex()).arg(combo->currentText());
            return qobject_cast<QAbstractSpinBox *>(c)->text();
        };
        const QString antes = valor();
        for (int passos : {-1, 1, 1}) {
            roda(c, passos);
            if (valor() != antes) {
                mudados << telas::nomeDe(c);
                break;
            }
        }
    }
    return mudados;
}

// Room a window's frame takes side to side (its borders), as the windows are fitted.
constexpr int kBordasDaJanela = 12;

// The width a window's content asks for, frame included: inside a scroll area the content at the
// size it keeps and the vertical bar beside it; else what its layout needs at its narrowest, or
// the controls placed by hand. Measured, not read off the window: the offscreen screen is 800
// pixels wide whatever the test says, and a maximized window takes that.
inline int larguraPedida(qv::FormWindow *w) {
    int largura = 0;
    if (auto *r = w->findChild<QScrollArea *>(QStringLiteral("qvRolagem"))) {
        QWidget *conteudo = r->widget();
        largura = conteudo->minimumSize().expandedTo(conteudo->minimumSizeHint()).width() +
                  r->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, r);
    } else {
        largura = w->childrenRect().right() + 1;
        if (QLayout *l = w->layout()) largura = qMax(largura, l->minimumSize().width());
        if (!w->isMaximized()) largura = qMax(largura, w->width());
    }
    return largura + kBordasDaJanela;
}

inline TelaVista olhaJanela(qv::FormWindow *w, const QString &rotulo) {
    TelaVista v;
    QCoreApplication::processEvents();
    v.tamanho = w->frameGeometry().size();
    v.larguraPedida = larguraPedida(w);
    // A maximized window takes whatever screen it is on; what counts is that its content fits.
    if (w->isMaximized()) v.tamanho = w->childrenRect().size().boundedTo(v.tamanho);
    v.cortes = cortados(w);
    v.mudadosPelaRoda = mudadosPelaRoda(w);
    if (auto *r = w->findChild<QScrollArea *>(QStringLiteral("qvRolagem")))
        v.conteudoInteiro = r->widget()->size().expandedTo(r->widget()->minimumSize()) == r->widget()->size();
    const QString pasta = qEnvironmentVariable("QV_TELAS_DIR");
    if (!pasta.isEmpty()) w->grab().save(QDir(pasta).filePath(rotulo + QStringLiteral(".png")));
    return v;
}

// Shows `janela` modally on a screen of that size; `prepara` runs inside it first (values typed,
// a query run), then the window is looked at.
inline TelaVista mostraNaTela(const QString &janela, const QSize &tela,
                              const std::function<void(qv::FormWindow *)> &prepara = {}) {
    qv::FormsSeam::setScreenArea(tela);
    TelaVista v;
    qv::FormsSeam::onModal(janela, [&](qv::FormWindow *w) {
        if (prepara) prepara(w);
        v = olhaJanela(w, QStringLiteral("%1-%2").arg(janela).arg(tela.width()));
    });
    qv::Forms::showModal(janela);
    qv::FormsSeam::setScreenArea(QSize());
    return v;
}

// The test's verdict on a window seen on a screen.
#define QV_VERIFICA_TELA(vista, tela)                                                              \
    do {                                                                                           \
        QVERIFY2((vista).tamanho.isValid(), "a janela não abriu");                                \
        QVERIFY2((vista).tamanho.width() <= (tela).width() && (vista).tamanho.height() <= (tela).height(), \
                 qPrintable(QStringLiteral("%1x%2").arg((vista).tamanho.width()).arg((vista).tamanho.height()))); \
        QVERIFY2((vista).larguraPedida <= (tela).width(),                                         \
                 qPrintable(QStringLiteral("%1 de largura em %2").arg((vista).larguraPedida).arg((tela).width()))); \
        QVERIFY((vista).conteudoInteiro);                                                          \
        QVERIFY2((vista).cortes.isEmpty(), qPrintable((vista).cortes.join(QStringLiteral("; ")))); \
        QVERIFY2((vista).mudadosPelaRoda.isEmpty(),                                                \
                 qPrintable(QStringLiteral("a roda mudou: ") + (vista).mudadosPelaRoda.join(QStringLiteral(", ")))); \
    } while (0)

// The rows of a _data table: each window on each screen.
inline void linhasDeTelas(const QStringList &janelas) {
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QSize>("tela");
    for (const QString &j : janelas)
        for (const QSize &t : telasDoEscritorio())
            QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3").arg(j).arg(t.width()).arg(t.height() + 40)))
                << j << t;
}

}  // namespace qvtest
