// The teacher card: name order, the percentage, the school's name and logo, and printing the
// window's image without its controls.
#include "common/Padrao.h"
#include "platform/basics/Environment.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "platform/printing/Printer.h"
#include "registers/RelProfessor.h"
#include "support/Fixture.h"
#include "support/Pages.h"

#include <QDir>
#include <QMap>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

using qv::MessageBoxSeam;
using qv::PrinterSeam;

// Each test slot runs in a fresh program folder whose school name is set in init, opens the
// RelProfessor window through qv::Forms, and has that window unloaded and deleted in cleanup
// before the folder goes away.
class TestRelProfessor : public QObject {
    Q_OBJECT

private:
    // Made anew in init and reset in cleanup only after the window is destroyed, so the window
    // never outlives the database it reads.
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;
    // A QPointer turns null once the window is deleted, so cleanup unloads only a window that
    // still exists; the modal test assigns it inside its callback so ctl and texto reach the modal
    // window too.
    QPointer<RelProfessor> w;

    // qobject_cast gives null if the loaded form is not a RelProfessor, and the null is returned
    // for QVERIFY to catch; formActivate is called because activation is what places the card on
    // the first teacher by name.
    RelProfessor *abre() {
        w = qobject_cast<RelProfessor *>(qv::Forms::load(QStringLiteral("RelProfessor")));
        if (w) w->formActivate();
        return w.data();
    }
    // Ends the whole run with qFatal instead of returning null, so a misnamed control stops at
    // once with its name rather than crashing later on a null dereference.
    template <class T> T *ctl(const QString &nome) {
        T *c = w ? w->findChild<T *>(nome) : nullptr;
        if (!c) qFatal("controle %s não encontrado", qPrintable(nome));
        return c;
    }
    QString texto(const char *nome) { return ctl<QLabel>(QString::fromLatin1(nome))->text(); }
    void seta(const char *nome) { ctl<QToolButton>(QString::fromLatin1(nome))->click(); }

    // Binds three values: the name, then either two Null values (e-mail and city) or resto, which
    // must then hold exactly two values in that order; e.g. professor("Beatriz", {QVariant(),
    // "Zizidovo"}) stores a Null e-mail and the city Zizidovo.
    void professor(const QString &nome, const QVariantList &resto = {}) {
        QVariantList p{nome};
        p += resto.isEmpty() ? QVariantList{QVariant(), QVariant()} : resto;
        fx->exec(QStringLiteral("Insert Into tblProfessores (proNome, proEmail, Cidade) "
                                "Values (?, ?, ?)"),
                 p);
    }
    // A logo of the given height in the program folder's pictures.
    void logo(int altura) {
        // The width stays at 80 and only the height varies, since the logo tests turn on height
        // alone.
        QDir(fx->path()).mkpath(QStringLiteral("imagens"));
        QImage img(80, altura, QImage::Format_RGB32);
        img.fill(Qt::blue);
        // The bytes are PNG though the file is named logo.gif, the name later read through
        // qv::Pictures::image.
        QVERIFY(img.save(fx->path() + QStringLiteral("/imagens/logo.gif"), "PNG"));
    }

private slots:
    // A known school name lets the tests compare lblEmp with an exact string.
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        fx->exec(QStringLiteral("Update Empresa Set Nome = ?"),
                 {QStringLiteral("Colégio Horizonte")});
    }
    // Unload first, then flush deferred deletes so the window is really destroyed; only then is
    // the fixture dropped, so no window is left holding the removed folder's database.
    void cleanup() {
        if (w) w->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fx.reset();
    }

    // Teachers go in out of order so the test shows the card sorts by name; the percentage is
    // position over count times 100 with a decimal comma: Ana 0/3 = 0,00, Beatriz 1/3 = 33,33,
    // Carlos 2/3 = 66,67.
    void opensOnFirstByNameAndBrowsesWithPercentage() {
        professor(QStringLiteral("Carlos"));
        professor(QStringLiteral("Ana"));
        professor(QStringLiteral("Beatriz"));
        QVERIFY(abre());
        // The title begins with a space before the dash.
        QCOMPARE(w->windowTitle(), QStringLiteral(" - Relatório de professores"));
        QCOMPARE(texto("lblNome"), QStringLiteral("Ana"));
        QCOMPARE(texto("lblPerc"), QStringLiteral("0,00"));
        QCOMPARE(texto("lblSimbol"), QStringLiteral("%"));
        seta("dtaProfProximo");
        QCOMPARE(texto("lblNome"), QStringLiteral("Beatriz"));
        QCOMPARE(texto("lblPerc"), QStringLiteral("33,33"));
        seta("dtaProfProximo");
        QCOMPARE(texto("lblNome"), QStringLiteral("Carlos"));
        QCOMPARE(texto("lblPerc"), QStringLiteral("66,67"));
        seta("dtaProfProximo");
        // Next on the last teacher stays on Carlos, and below, Previous on the first stays on Ana:
        // the arrows stop at the ends instead of wrapping.
        QCOMPARE(texto("lblNome"), QStringLiteral("Carlos"));
        seta("dtaProfPrimeiro");
        QCOMPARE(texto("lblNome"), QStringLiteral("Ana"));
        seta("dtaProfAnterior");
        QCOMPARE(texto("lblNome"), QStringLiteral("Ana"));
        seta("dtaProfUltimo");
        QCOMPARE(texto("lblNome"), QStringLiteral("Carlos"));
        // Each activation returns to the first teacher.
        w->formActivate();
        QCOMPARE(texto("lblNome"), QStringLiteral("Ana"));
    }

    // Code 2 and the nickname Aninha are inserted only so the end of the test can show that
    // neither appears on any label.
    void fieldsLieInTheirBoxes() {
        fx->exec(QStringLiteral(
                     "Insert Into tblProfessores (codigo, proNome, EstCiv, proDataNascimento, "
                     "proRG, OrgExp, proCPF, proTelefone, proTelefone2, proEndereco, Bairro, "
                     "proCEP, Cidade, proEmail, proApelido) "
                     "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {2, QStringLiteral("Ana Souza"), QStringLiteral("Casada"), QDate(1970, 3, 15),
                  QStringLiteral("1234567"), QStringLiteral("SSP"), QStringLiteral("123.456.789-01"),
                  QStringLiteral("3333-4444"), QStringLiteral("9999-8888"),
                  QStringLiteral("Rua A, 1"), QStringLiteral("Centro"), QStringLiteral("12345-678"),
                  QStringLiteral("Zizidovo"), QStringLiteral("ana@escola"),
                  QStringLiteral("Aninha")});
        QVERIFY(abre());
        // label, value, box of the card picture (left, top, right, bottom)
        const struct {
            const char *label;
            QString value;
            QRect box;
        } esperado[] = {
            {"lblNome", "Ana Souza", QRect(QPoint(8, 146), QPoint(376, 167))},
            {"lblEstCivil", "Casada", QRect(QPoint(396, 146), QPoint(535, 167))},
            {"Label3", qv::fullDate(QDate(1970, 3, 15)), QRect(QPoint(563, 146), QPoint(685, 167))},
            {"lblRg", "1234567", QRect(QPoint(8, 218), QPoint(147, 239))},
            {"lblOrgExp", "SSP", QRect(QPoint(167, 220), QPoint(254, 241))},
            {"lblCpf", "123.456.789-01", QRect(QPoint(271, 220), QPoint(410, 241))},
            {"lblFone", "3333-4444", QRect(QPoint(426, 221), QPoint(565, 242))},
            {"lblCel", "9999-8888", QRect(QPoint(578, 222), QPoint(711, 243))},
            {"lblEnd", "Rua A, 1", QRect(QPoint(9, 294), QPoint(452, 315))},
            {"lblBairro", "Centro", QRect(QPoint(478, 294), QPoint(709, 315))},
            {"lblCep", "12345-678", QRect(QPoint(12, 374), QPoint(151, 395))},
            {"lblCidade", "Zizidovo", QRect(QPoint(169, 375), QPoint(400, 396))},
            {"lnlEmail", "ana@escola", QRect(QPoint(441, 373), QPoint(707, 394))},
        };
        for (const auto &e : esperado) {
            QLabel *l = ctl<QLabel>(QString::fromLatin1(e.label));
            QCOMPARE(l->text(), e.value);
            // The label starts inside its box, a little right of its left end.
            QVERIFY2(e.box.contains(l->pos()), e.label);
            // Strictly greater, so a label placed exactly on the box's left edge fails.
            QVERIFY2(l->x() > e.box.left(), e.label);
        }
        // Code and nickname are no part of the card.
        for (QLabel *l : w->findChildren<QLabel *>()) {
            QVERIFY(l->text() != QStringLiteral("Aninha"));
            QVERIFY(l->text() != QStringLiteral("2"));
        }
    }

    // Positions are in twips and converted at 15 twips per pixel; every label except lblEmp shares
    // the same bold 9.75 point font.
    void layout_positionsAndFonts_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<QString>("fonte");
        QTest::addColumn<double>("tamanho");
        const struct { const char *nome; int left, top; } dados[] = {
            {"lblNome", 330, 2250}, {"lblEstCivil", 6090, 2250}, {"Label3", 8790, 2250},
            {"lblRg", 240, 3330}, {"lblOrgExp", 2580, 3360}, {"lblCpf", 4230, 3360},
            {"lblFone", 6540, 3360}, {"lblCel", 8790, 3360}, {"lblEnd", 240, 4470},
            {"lblBairro", 7290, 4470}, {"lblCep", 330, 5640}, {"lblCidade", 2640, 5670},
            {"lnlEmail", 6750, 5640}, {"lblPerc", 7080, 6660}, {"lblSimbol", 7650, 6660}};
        for (const auto &d : dados)
            QTest::newRow(d.nome) << d.nome << d.left << d.top << "MS Serif" << 9.75;
        QTest::newRow("lblEmp") << "lblEmp" << 3810 << 720 << "Times New Roman" << 20.25;
        QTest::newRow("cmdImprime") << "cmdImprime" << 9180 << 6570 << "MS Sans Serif" << 9.75;
    }
    void layout_positionsAndFonts() {
        QFETCH(QString, nome);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(QString, fonte);
        QFETCH(double, tamanho);
        professor(QStringLiteral("Ana"));
        QVERIFY(abre());
        QWidget *c = ctl<QWidget>(nome);
        // Adding 7 before dividing by 15 rounds to the nearest pixel: lblNome's 330, 2250 gives
        // (337/15, 2257/15) = (22, 150).
        QCOMPARE(c->pos(), QPoint((left + 7) / 15, (top + 7) / 15));
        QCOMPARE(c->font().family(), fonte);
        QCOMPARE(c->font().pointSizeF(), tamanho);
        QVERIFY(c->font().bold());
        // 10920 and 7155 twips give 728 x 477 pixels; the window, dtaProf and Shape1 sizes are
        // checked on every data row.
        QCOMPARE(w->size(), QSize((10920 + 7) / 15, (7155 + 7) / 15));
        QCOMPARE(ctl<QWidget>(QStringLiteral("dtaProf"))->geometry(),
                 QRect((3480 + 7) / 15, (6600 + 7) / 15, (3465 + 7) / 15, (405 + 7) / 15));
        QCOMPARE(ctl<QWidget>(QStringLiteral("Shape1"))->geometry(),
                 QRect((30 + 7) / 15, (1830 + 7) / 15, (10785 + 7) / 15, (4545 + 7) / 15));
    }

    // Ana is inserted after Beatriz but still comes first by name, so the first click prints Ana's
    // card and the second prints Beatriz's.
    void printsWindowImageWithoutControls() {
        qv::PrinterSeam::enable(true);   // pages also rendered below
        logo(72);   // a logo that leaves the school's name on the card
        professor(QStringLiteral("Beatriz"), {QVariant(), QStringLiteral("Zizidovo")});
        professor(QStringLiteral("Ana"), {QStringLiteral("ana@escola"), QVariant()});
        QVERIFY(abre());
        w->show();

        // What the printed image holds: the widgets painted while the window's image is taken,
        // with the text each label had then; and the controls shown again afterwards.
        struct Watch : QObject {
            QMap<QString, QString> painted;
            QStringList shown;
            bool eventFilter(QObject *o, QEvent *e) override {
                if (e->type() == QEvent::Paint) {
                    auto *l = qobject_cast<QLabel *>(o);
                    painted.insert(o->objectName(), l ? l->text() : QString());
                } else if (e->type() == QEvent::Show) {
                    shown << o->objectName();
                }
                return false;
            }
        } watch;
        // Only direct, named children are watched, so the recorded names match the ones the window
        // hides and shows.
        for (QWidget *c : w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (!c->objectName().isEmpty()) c->installEventFilter(&watch);

        // The card of the first by name, then of the next.
        ctl<QPushButton>(QStringLiteral("cmdImprime"))->click();
        QCOMPARE(watch.painted.value(QStringLiteral("lblNome")), QStringLiteral("Ana"));
        QCOMPARE(watch.painted.value(QStringLiteral("lnlEmail")), QStringLiteral("ana@escola"));
        watch.painted.clear();
        watch.shown.clear();
        seta("dtaProfProximo");
        QCOMPARE(texto("lblNome"), QStringLiteral("Beatriz"));
        // The card now shows Beatriz, whose e-mail was stored as Null.
        QCOMPARE(texto("lnlEmail"), QString());   // a Null e-mail prints an empty box
        ctl<QPushButton>(QStringLiteral("cmdImprime"))->click();
        // One job per click: Ana's and Beatriz's.
        QCOMPARE(PrinterSeam::jobs().size(), 2);
        const qv::PrintJob job = PrinterSeam::lastJob();
        {
            // Every item must lie inside the printable area, and when PDF rendering is available
            // no ink may fall outside it either.
            const QStringList fora = qvtest::itemsOutsidePrintableArea(job);
            QVERIFY2(fora.isEmpty(), qPrintable(fora.join('\n')));
            const QStringList tinta =
                qvtest::canRenderPdf() ? qvtest::inkOutsidePrintableArea(job) : QStringList();
            QVERIFY2(tinta.isEmpty(), qPrintable(tinta.join('\n')));
        }
        QCOMPARE(job.pages, 1);
        QCOMPARE(job.items.size(), 1);
        QCOMPARE(job.items.first().kind, qv::PrintItem::Picture);
        QCOMPARE(job.items.first().text, QStringLiteral("RelProfessor"));
        // The window's client area at its size on screen: 10920 x 7155 twips.
        QVERIFY(qAbs(job.items.first().x2 - 10920 / 1440.0 * 25.4) < 0.5);
        QVERIFY(qAbs(job.items.first().y2 - 7155 / 1440.0 * 25.4) < 0.5);
        QVERIFY(MessageBoxSeam::shown().isEmpty());

        QCOMPARE(watch.painted.value(QStringLiteral("lblNome")), QStringLiteral("Beatriz"));
        QCOMPARE(watch.painted.value(QStringLiteral("lblCidade")), QStringLiteral("Zizidovo"));
        QCOMPARE(watch.painted.value(QStringLiteral("lblEmp")), QStringLiteral("Colégio Horizonte"));
        QVERIFY(watch.painted.contains(QStringLiteral("imgCadastro")));
        // These four controls are hidden while the image is taken, so none of them paints into it.
        for (const char *n : {"cmdImprime", "lblSimbol", "dtaProf", "lblPerc"})
            QVERIFY2(!watch.painted.contains(QString::fromLatin1(n)), n);
        // The comparison depends on order: after the print the four controls are shown again in
        // exactly this sequence.
        QCOMPARE(watch.shown, (QStringList{"cmdImprime", "dtaProf", "lblPerc", "lblSimbol"}));
        for (const char *n : {"cmdImprime", "lblSimbol", "dtaProf", "lblPerc"})
            QVERIFY2(!w->findChild<QWidget *>(QString::fromLatin1(n))->isHidden(), n);
        QCOMPARE(Padrao::Contador, 32001);
    }

    // showModal runs the callback registered with onModal while the modal window is open, and sets
    // w inside it so texto and ctl find that window's controls.
    void modal_printsFromItsOwnWindow() {
        professor(QStringLiteral("Bruno"));
        professor(QStringLiteral("Ana"));
        qv::FormsSeam::onModal(QStringLiteral("RelProfessor"), [&](qv::FormWindow *f) {
            w = qobject_cast<RelProfessor *>(f);
            QVERIFY(w);
            QCOMPARE(texto("lblNome"), QStringLiteral("Ana"));
            ctl<QPushButton>(QStringLiteral("cmdImprime"))->click();
        });
        QVERIFY(qv::Forms::showModal(QStringLiteral("RelProfessor")));
        QCOMPARE(PrinterSeam::jobs().size(), 1);
        // Closing the card writes nothing.
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblProfessores")).toInt(), 2);
    }

    // failNext makes only the next print fail; the user gets the message with an Information icon,
    // no job is recorded, and the hidden controls come back even on this path.
    void printerFailureShowsMessageAndControlsComeBack() {
        professor(QStringLiteral("Ana"));
        QVERIFY(abre());
        w->show();
        PrinterSeam::failNext(true);
        ctl<QPushButton>(QStringLiteral("cmdImprime"))->click();
        QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Impressora desligada.")});
        QCOMPARE(MessageBoxSeam::last().icon, qv::mb::Information);
        QVERIFY(PrinterSeam::jobs().isEmpty());
        for (const char *n : {"cmdImprime", "lblSimbol", "dtaProf", "lblPerc"})
            QVERIFY2(!w->findChild<QWidget *>(QString::fromLatin1(n))->isHidden(), n);
    }

    void schoolNameReadEvenWithSharedRecordClosed() {
        // With the shared company record closed, the window must still find the school's name by
        // some other route.
        Padrao::rsEmpresa.reset();
        logo(72);
        professor(QStringLiteral("Ana"));
        QVERIFY(abre());
        QCOMPARE(texto("lblEmp"), QStringLiteral("Colégio Horizonte"));
        // 3810 and 720 twips divide exactly by 15, giving (254, 48); the logo sits at (10, 2).
        QCOMPARE(ctl<QLabel>(QStringLiteral("lblEmp"))->pos(), QPoint(3810 / 15, 720 / 15));
        QCOMPARE(ctl<QLabel>(QStringLiteral("imgLogo"))->pos(), QPoint(150 / 15, 30 / 15));
    }

    // A 58-pixel logo takes the school name's place, while a 60-pixel one leaves the name on the
    // card.
    void logoOf58PixelsReplacesName_data() {
        QTest::addColumn<int>("altura");
        QTest::addColumn<bool>("comNome");
        QTest::newRow("58 pixels") << 58 << false;
        QTest::newRow("60 pixels") << 60 << true;
    }
    void logoOf58PixelsReplacesName() {
        QFETCH(int, altura);
        QFETCH(bool, comNome);
        logo(altura);
        QVERIFY(!qv::Pictures::image(QStringLiteral("logo.gif")).isNull());
        QVERIFY(abre());
        QLabel *img = ctl<QLabel>(QStringLiteral("imgLogo"));
        QCOMPARE(img->height(), altura);
        if (comNome) {
            QCOMPARE(img->pos(), QPoint(150 / 15, 30 / 15));
            QCOMPARE(texto("lblEmp"), QStringLiteral("Colégio Horizonte"));
        } else {
            // The enlarged logo moves to (500/15, (400+7)/15) = (33, 27) pixels and lblEmp is left
            // empty.
            QCOMPARE(img->pos(), QPoint(500 / 15, (400 + 7) / 15));
            QCOMPARE(texto("lblEmp"), QString());
        }
    }

    // With no teachers, the labels are blank, Next does nothing harmful, and printing still makes
    // one job.
    void emptyTableShowsBlankCard() {
        QVERIFY(abre());
        QCOMPARE(texto("lblNome"), QString());
        QCOMPARE(texto("lblPerc"), QString());
        seta("dtaProfProximo");
        ctl<QPushButton>(QStringLiteral("cmdImprime"))->click();
        QCOMPARE(PrinterSeam::jobs().size(), 1);
        // The blank card picture is there.
        QVERIFY(!ctl<QLabel>(QStringLiteral("imgCadastro"))->pixmap().isNull());
        // The blank card picture still loads at 758 x 532 pixels.
        QCOMPARE(ctl<QLabel>(QStringLiteral("imgCadastro"))->size(), QSize(758, 532));
    }
};

// QTEST_MAIN builds the application object and runs each private slot, wrapping every test in init
// and cleanup.
QTEST_MAIN(TestRelProfessor)
#include "test_relprofessor.moc"
