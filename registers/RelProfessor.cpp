/*
 * Shows one teacher at a time as a printable card: labels bound through the window's own
 * DataControl to fields of tblProfessores, read as a table. formLoad opens the table and loads the
 * pictures; formActivate orders by the Nome index and goes to the first teacher. The four buttons
 * of the navigation bar call move, which moves the recordset and redisplays through
 * mostraRegistro, and that in turn refreshes the percentage label. cmdImprime hides the bar, the
 * percentage and the print button, prints the window as it stands, then shows them again.
 * formUnload lets go of the connection.
 */
#include "registers/RelProfessor.h"

#include "common/Padrao.h"
#include "platform/basics/Environment.h"
#include "platform/windows/FormHelpers.h"
#include "platform/printing/PrintRun.h"
#include "platform/printing/Printer.h"
#include "platform/basics/Text.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace {

// The school logo of this height goes lower and to the right, in place of the school name.
constexpr int AlturaLogoSemNome = 58;

// The font of every data label dado creates.
QFont fonteDados() {
    QFont f(QStringLiteral("MS Serif"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    return f;
}

// The palette is set directly, so the text stays black whatever palette the window passes down.
void pintaDePreto(QLabel *l) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
}

}  // namespace

// Every widget is placed by absolute position on a fixed-size white window. The constructor only
// builds and binds: nothing is read from the database until formLoad.
RelProfessor::RelProfessor(QWidget *parent) : qv::FormWindow(parent) {
    setObjectName(QStringLiteral("RelProfessor"));
    setWindowTitle(QStringLiteral(" - Relatório de professores"));
    setFixedSize(twips(10920), twips(7155));
    setAutoFillBackground(true);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, Qt::white);
    setPalette(fundo);

    // The card picture lies behind everything and is larger than the window.
    imgCadastro = new QLabel(this);
    imgCadastro->setObjectName(QStringLiteral("imgCadastro"));
    // Created first, so every sibling created after it paints above it. formLoad sizes it to the
    // picture.
    imgCadastro->move(0, 0);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    // The default logo place; formLoad moves the logo when it is AlturaLogoSemNome high.
    imgLogo->move(twips(150), twips(30));

    lblEmp = new QLabel(this);
    lblEmp->setObjectName(QStringLiteral("lblEmp"));
    QFont fonteEmp(QStringLiteral("Times New Roman"));
    fonteEmp.setPointSizeF(20.25);
    fonteEmp.setBold(true);
    lblEmp->setFont(fonteEmp);
    lblEmp->move(twips(3810), twips(720));

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setLineWidth(1);
    Shape1->setGeometry(twips(30), twips(1830), twips(10785), twips(4545));
    // The box drawn around the data area lets mouse clicks through to the labels beneath it.
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);

    lblNome = dado(QStringLiteral("lblNome"), 330, 2250);
    lblEstCivil = dado(QStringLiteral("lblEstCivil"), 6090, 2250);
    Label3 = dado(QStringLiteral("Label3"), 8790, 2250);
    lblRg = dado(QStringLiteral("lblRg"), 240, 3330);
    lblOrgExp = dado(QStringLiteral("lblOrgExp"), 2580, 3360);
    lblCpf = dado(QStringLiteral("lblCpf"), 4230, 3360);
    lblFone = dado(QStringLiteral("lblFone"), 6540, 3360);
    lblCel = dado(QStringLiteral("lblCel"), 8790, 3360);
    lblEnd = dado(QStringLiteral("lblEnd"), 240, 4470);
    lblBairro = dado(QStringLiteral("lblBairro"), 7290, 4470);
    lblCep = dado(QStringLiteral("lblCep"), 330, 5640);
    lblCidade = dado(QStringLiteral("lblCidade"), 2640, 5670);
    lnlEmail = dado(QStringLiteral("lnlEmail"), 6750, 5640);
    // Each label shows the field paired with it here. Label3 is the birth date and lnlEmail the
    // e-mail.
    const std::pair<QLabel *, const char *> campos[] = {
        {lblNome, "proNome"},   {lblEstCivil, "EstCiv"}, {Label3, "proDataNascimento"},
        {lblRg, "proRG"},       {lblOrgExp, "OrgExp"},   {lblCpf, "proCPF"},
        {lblFone, "proTelefone"}, {lblCel, "proTelefone2"}, {lblEnd, "proEndereco"},
        {lblBairro, "Bairro"},  {lblCep, "proCEP"},      {lblCidade, "Cidade"},
        {lnlEmail, "proEmail"}};
    for (const auto &[rotulo, campo] : campos) {
        // Every binding is to a QLabel, which mostraRegistro's cast relies on.
        qv::Binding &b = m_dados.bind(rotulo, QString::fromLatin1(campo));
        // The card is printed: the birth date with its year in full.
        if (rotulo == Label3)
            b.toControl([](QWidget *c, const QVariant &v) {
                // A Null date empties the label instead of being turned into a date.
                static_cast<QLabel *>(c)->setText(v.isNull() ? QString() : qv::fullDate(v.toDate()));
            });
    }
    // The hook returns true unconditionally, so it never stops a move.
    m_dados.setValidation([this] {
        dtaProf_Validate();
        return true;
    });

    // The navigation bar: first, previous, caption, next, last.
    dtaProf = new QWidget(this);
    dtaProf->setObjectName(QStringLiteral("dtaProf"));
    dtaProf->setGeometry(twips(3480), twips(6600), twips(3465), twips(405));
    dtaProf->setAutoFillBackground(true);
    QPalette barra = dtaProf->palette();
    barra.setColor(QPalette::Window, QColor(0xd4, 0xd0, 0xc8));
    dtaProf->setPalette(barra);
    auto *nav = new QHBoxLayout(dtaProf);
    nav->setContentsMargins(1, 1, 1, 1);
    nav->setSpacing(0);
    // Builds one bar button. An empty texto gives an arrow, otherwise the text is shown. Each
    // click calls move with its Movimento.
    auto seta = [this, nav](const QString &nome, Qt::ArrowType tipo, const QString &texto,
                            Movimento m) {
        auto *b = new QToolButton(dtaProf);
        b->setObjectName(nome);
        // Qt::ArrowType has no arrow-to-the-end, so the first and last buttons use text glyphs.
        if (texto.isEmpty()) b->setArrowType(tipo);
        else b->setText(texto);
        // Narrow arrows, as the data control's, leave the caption its room.
        b->setFixedWidth(20);
        connect(b, &QToolButton::clicked, this, [this, m] { move(m); });
        nav->addWidget(b);
        return b;
    };
    seta(QStringLiteral("dtaProfPrimeiro"), Qt::NoArrow, QStringLiteral("|◀"), Movimento::Primeiro);
    seta(QStringLiteral("dtaProfAnterior"), Qt::LeftArrow, QString(), Movimento::Anterior);
    auto *legenda = new QLabel(QStringLiteral(" Ficha Cadastral"), dtaProf);
    QFont fonteBarra(QStringLiteral("MS Sans Serif"));
    fonteBarra.setPointSizeF(12);
    fonteBarra.setBold(true);
    legenda->setFont(fonteBarra);
    legenda->setAlignment(Qt::AlignCenter);
    // Stretch 1 gives the caption every pixel the four 20-wide buttons leave free.
    nav->addWidget(legenda, 1);
    seta(QStringLiteral("dtaProfProximo"), Qt::RightArrow, QString(), Movimento::Proximo);
    seta(QStringLiteral("dtaProfUltimo"), Qt::NoArrow, QStringLiteral("▶|"), Movimento::Ultimo);

    // The percentage sits right of the bar. lblSimbol holds only the fixed "%".
    lblPerc = dado(QStringLiteral("lblPerc"), 7080, 6660);
    lblSimbol = dado(QStringLiteral("lblSimbol"), 7650, 6660);
    lblSimbol->setText(QStringLiteral("%"));
    lblSimbol->adjustSize();

    cmdImprime = new QPushButton(QStringLiteral("Imprime"), this);
    cmdImprime->setObjectName(QStringLiteral("cmdImprime"));
    QFont fonteBotao(QStringLiteral("MS Sans Serif"));
    fonteBotao.setPointSizeF(9.75);
    fonteBotao.setBold(true);
    cmdImprime->setFont(fonteBotao);
    cmdImprime->setGeometry(twips(9180), twips(6570), twips(1485), twips(345));
    connect(cmdImprime, &QPushButton::clicked, this, &RelProfessor::cmdImprime_Click);
}

// Positions are given in the units twips converts. Each label starts with the data font and black
// text.
QLabel *RelProfessor::dado(const QString &nome, int left, int top) {
    auto *l = new QLabel(this);
    l->setObjectName(nome);
    l->setFont(fonteDados());
    l->move(twips(left), twips(top));
    pintaDePreto(l);
    return l;
}

// A failed open shows the engine's message and returns false, and the pictures are then not
// loaded.
bool RelProfessor::formLoad() {
    // The card reads the file through a connection of its own, as a table in name order.
    try {
        m_dados.setDatabaseName(qv::ProgramFolder::databasePath());
        m_dados.setRecordSource(QStringLiteral("tblProfessores"));
        m_dados.setRecordsetKind(qv::RecordsetKind::Table);
        m_dados.refresh();
    } catch (const qv::Error &e) {
        Padrao::MsgBox(e.description(), qv::mb::Critical);
        return false;
    }

    // Labels outside a layout do not size themselves, so each picture label is resized to its
    // image.
    const QImage cartao = qv::Pictures::image(QStringLiteral("cadprof.gif"));
    imgCadastro->setPixmap(QPixmap::fromImage(cartao));
    imgCadastro->resize(cartao.size());
    const QImage logo = qv::Pictures::image(QStringLiteral("logo.gif"));
    imgLogo->setPixmap(QPixmap::fromImage(logo));
    imgLogo->resize(logo.size());

    // Only an exact height counts. With a logo 58 high, the logo moves to twips(500), twips(400)
    // and the school name is left empty. Any other height keeps the default place and shows
    // NomeDaEscola.
    if (logo.height() == AlturaLogoSemNome) {
        imgLogo->move(twips(500), twips(400));
        lblEmp->clear();
    } else {
        lblEmp->setText(Padrao::NomeDaEscola());
    }
    // Resized to its new text, or the school name would be clipped to the label's old size.
    lblEmp->adjustSize();
    return true;
}

// Each call returns the card to the first teacher in name order.
void RelProfessor::formActivate() {
    // With no recordset there is nothing to order or show.
    if (!m_dados.recordset()) return;
    try {
        m_dados.setIndex(QStringLiteral("Nome"));
        m_dados.moveFirst();
    } catch (const qv::Error &) {
        // An empty table leaves the card blank.
    }
    // This runs even when the index or the move threw, so an empty table gets blank labels.
    mostraRegistro();
    // This repaints every label black, the bar caption and lblPerc included.
    for (QLabel *l : findChildren<QLabel *>()) pintaDePreto(l);
    lblPerc->update();
}

bool RelProfessor::formUnload() {
    // The card only reads: closing just lets go of its own connection.
    m_dados.release();
    m_dados.close();
    return true;
}

void RelProfessor::dtaProf_Validate() {}

void RelProfessor::move(Movimento m) {
    const qv::RecordsetPtr rs = m_dados.recordset();
    // A missing, closed or empty recordset leaves the card as it is.
    if (!rs || !rs->isOpen() || rs->recordCount() == 0) return;
    try {
        // Past either end the card stays on the end teacher.
        switch (m) {
        case Movimento::Primeiro: m_dados.moveFirst(); break;
        case Movimento::Ultimo: m_dados.moveLast(); break;
        case Movimento::Anterior: m_dados.movePrevious(); break;
        case Movimento::Proximo: m_dados.moveNext(); break;
        }
    } catch (const qv::Error &e) {
        // An engine error is shown as a message. The card is redisplayed anyway, on whatever
        // record is current.
        Padrao::MsgBox(e.description());
    }
    mostraRegistro();
    lblPerc->update();
}

void RelProfessor::mostraRegistro() {
    const qv::RecordsetPtr rs = m_dados.recordset();
    // With no current record every bound label is emptied, so no earlier teacher's data is left
    // behind.
    if (rs && rs->isOpen() && !rs->noCurrent()) {
        m_dados.show();
    } else {
        for (const auto &b : m_dados.bindings()) static_cast<QLabel *>(b->control())->clear();
    }
    // Each label is resized to its text, since none of them is in a layout.
    for (const auto &b : m_dados.bindings()) b->control()->adjustSize();
    mostraPercentual();
}

// The figure is absolutePosition times 100 over recordCount, in "0.00" form. For example, position
// 3 of 8 gives 3*100.0/8 = 37.5, shown as "37.50". With no current record the label is empty.
void RelProfessor::mostraPercentual() {
    QString texto;
    const qv::RecordsetPtr rs = m_dados.recordset();
    if (rs && rs->isOpen() && !rs->noCurrent()) {
        const int total = rs->recordCount();
        // A zero count would divide by zero, so it leaves the text empty.
        if (total > 0)
            texto = qv::formatNumber(rs->absolutePosition() * 100.0 / total, QStringLiteral("0.00"));
    }
    lblPerc->setText(texto);
    lblPerc->adjustSize();
}

void RelProfessor::cmdImprime_Click() {
    // The printout is the window's own image: the controls that are no part of the card go.
    cmdImprime->hide();
    lblSimbol->hide();
    dtaProf->hide();
    lblPerc->hide();
    // The old pause before printing left the shared counter here.
    Padrao::Contador = 32001;
    try {
        // The print run is named after the teacher shown. finish is reached only when printForm
        // returns without throwing.
        qv::PrintRun run(QStringLiteral("Ficha do professor ") + lblNome->text());
        qv::Printer::instance().printForm(this);
        run.finish();
    } catch (const qv::Error &e) {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        // A printer error gets a short notice. Any other error shows its description as critical.
        if (e.is(qv::err::Printer))
            Padrao::MsgBox(QStringLiteral("Impressora desligada."), qv::mb::Information);
        else
            Padrao::MsgBox(e.description(), qv::mb::Critical);
    }
    // The controls come back either way, so a failed card can be printed again.
    cmdImprime->show();
    dtaProf->show();
    lblPerc->show();
    lblSimbol->show();
}

QV_REGISTER_FORM(RelProfessor)
