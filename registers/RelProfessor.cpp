#include "registers/RelProfessor.h"

#include "common/Padrao.h"
#include "platform/Environment.h"
#include "platform/Printer.h"
#include "platform/Text.h"
#include "shell/Twips.h"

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

QFont fonteDados() {
    QFont f(QStringLiteral("MS Serif"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    return f;
}

void pintaDePreto(QLabel *l) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
}

}  // namespace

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
    imgCadastro->move(0, 0);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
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
    auto seta = [this, nav](const QString &nome, Qt::ArrowType tipo, const QString &texto,
                            Movimento m) {
        auto *b = new QToolButton(dtaProf);
        b->setObjectName(nome);
        if (texto.isEmpty()) b->setArrowType(tipo);
        else b->setText(texto);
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
    nav->addWidget(legenda, 1);
    seta(QStringLiteral("dtaProfProximo"), Qt::RightArrow, QString(), Movimento::Proximo);
    seta(QStringLiteral("dtaProfUltimo"), Qt::NoArrow, QStringLiteral("▶|"), Movimento::Ultimo);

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

QLabel *RelProfessor::dado(const QString &nome, int left, int top) {
    auto *l = new QLabel(this);
    l->setObjectName(nome);
    l->setFont(fonteDados());
    l->move(twips(left), twips(top));
    pintaDePreto(l);
    return l;
}

bool RelProfessor::formLoad() {
    // The card reads the file through a connection of its own, as a table in name order.
    try {
        m_banco = qv::Database::open(qv::ProgramFolder::databasePath());
        m_rs = m_banco->openRecordset(QStringLiteral("tblProfessores"), qv::RecordsetKind::Table);
    } catch (const qv::Error &e) {
        Padrao::MsgBox(e.description(), qv::mb::Critical);
        return false;
    }

    const QImage cartao = qv::Pictures::image(QStringLiteral("cadprof.gif"));
    imgCadastro->setPixmap(QPixmap::fromImage(cartao));
    imgCadastro->resize(cartao.size());
    const QImage logo = qv::Pictures::image(QStringLiteral("logo.gif"));
    imgLogo->setPixmap(QPixmap::fromImage(logo));
    imgLogo->resize(logo.size());

    if (logo.height() == AlturaLogoSemNome) {
        imgLogo->move(twips(500), twips(400));
        lblEmp->clear();
    } else {
        // The shared school record may have been closed by another window: read it here.
        QString escola;
        try {
            qv::RecordsetPtr empresa =
                m_banco->openRecordset(QStringLiteral("Empresa"), qv::RecordsetKind::Snapshot);
            if (!empresa->noCurrent()) escola = empresa->value(QStringLiteral("Nome")).toString();
            empresa->close();
        } catch (const qv::Error &) {
            // Without a school record the card simply carries no name.
        }
        lblEmp->setText(escola);
    }
    lblEmp->adjustSize();
    return true;
}

void RelProfessor::formActivate() {
    if (!m_rs || !m_rs->isOpen()) return;
    try {
        m_rs->setIndex(QStringLiteral("Nome"));
        m_rs->moveFirst();
    } catch (const qv::Error &) {
        // An empty table leaves the card blank.
    }
    mostraRegistro();
    for (QLabel *l : findChildren<QLabel *>()) pintaDePreto(l);
    lblPerc->update();
}

bool RelProfessor::formUnload() {
    // The card only reads: closing just lets go of its own connection.
    if (m_banco) m_banco->close();
    m_rs.reset();
    m_banco.reset();
    return true;
}

void RelProfessor::dtaProf_Validate() {}

void RelProfessor::move(Movimento m) {
    if (!m_rs || !m_rs->isOpen() || m_rs->recordCount() == 0) return;
    dtaProf_Validate();
    try {
        switch (m) {
        case Movimento::Primeiro:
            m_rs->moveFirst();
            break;
        case Movimento::Ultimo:
            m_rs->moveLast();
            break;
        case Movimento::Anterior:
            m_rs->movePrevious();
            if (m_rs->bof()) m_rs->moveFirst();
            break;
        case Movimento::Proximo:
            m_rs->moveNext();
            if (m_rs->eof()) m_rs->moveLast();
            break;
        }
    } catch (const qv::Error &e) {
        Padrao::MsgBox(e.description());
    }
    mostraRegistro();
    lblPerc->update();
}

void RelProfessor::mostraRegistro() {
    const bool temAtual = m_rs && m_rs->isOpen() && !m_rs->noCurrent();
    auto liga = [&](QLabel *l, const QString &campo) {
        QString texto;
        if (temAtual) {
            const QVariant v = m_rs->value(campo);
            if (!v.isNull())
                texto = v.typeId() == QMetaType::QDate ? qv::shortDate(v.toDate()) : v.toString();
        }
        l->setText(texto);
        l->adjustSize();
    };
    liga(lblNome, QStringLiteral("proNome"));
    liga(lblEstCivil, QStringLiteral("EstCiv"));
    liga(Label3, QStringLiteral("proDataNascimento"));
    liga(lblRg, QStringLiteral("proRG"));
    liga(lblOrgExp, QStringLiteral("OrgExp"));
    liga(lblCpf, QStringLiteral("proCPF"));
    liga(lblFone, QStringLiteral("proTelefone"));
    liga(lblCel, QStringLiteral("proTelefone2"));
    liga(lblEnd, QStringLiteral("proEndereco"));
    liga(lblBairro, QStringLiteral("Bairro"));
    liga(lblCep, QStringLiteral("proCEP"));
    liga(lblCidade, QStringLiteral("Cidade"));
    liga(lnlEmail, QStringLiteral("proEmail"));
    mostraPercentual();
}

void RelProfessor::mostraPercentual() {
    QString texto;
    if (m_rs && m_rs->isOpen() && !m_rs->noCurrent()) {
        const int total = m_rs->recordCount();
        if (total > 0)
            texto = qv::formatNumber(m_rs->absolutePosition() * 100.0 / total,
                                     QStringLiteral("0.00"));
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
        qv::Printer::instance().printForm(this);
    } catch (const qv::Error &e) {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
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
