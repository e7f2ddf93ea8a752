// The message box seam: answers taken in order, OK-only boxes never taking an answer meant for a
// question, and an unanswered question reported instead of waiting for a person.
#include "platform/windows/MessageBox.h"
#include "support/Ortografia.h"

#include <QtTest>

using namespace qv;

class TestMessageBox : public QObject {
    Q_OBJECT
private slots:
    void init() {
        MessageBoxSeam::enable();
        MessageBoxSeam::clear();
        qvtest::vigiaMensagensEImpressos();
    }
    void cleanup() { qvtest::confereOrtografiaDoQueSeViu(); }

    void okBoxLeavesTheAnswerForTheQuestion() {
        MessageBoxSeam::queue(mb::Yes);
        QCOMPARE(messageBox("Gravado com sucesso."), mb::Ok);
        QCOMPARE(MessageBoxSeam::pending(), 1);
        QCOMPARE(messageBox(" Tem Certeza? ", mb::YesNo), mb::Yes);
        // An OK queued for an OK box is used by it.
        MessageBoxSeam::queue({mb::Ok, mb::No});
        QCOMPARE(messageBox("Aviso"), mb::Ok);
        QCOMPARE(messageBox("Continuar?", mb::YesNo), mb::No);
        QCOMPARE(MessageBoxSeam::pending(), 0);
    }

    void unansweredQuestionGoesToTheHandler() {
        QStringList perguntas;
        MessageBoxSeam::setUnansweredHandler([&](const ShownBox &b) {
            perguntas << b.text;
            return int(mb::No);
        });
        QCOMPARE(messageBox("Excluir?", mb::YesNo), mb::No);
        MessageBoxSeam::setUnansweredHandler({});
        QCOMPARE(perguntas, QStringList{"Excluir?"});
        QCOMPARE(MessageBoxSeam::last().answer, mb::No);
    }
};

QTEST_MAIN(TestMessageBox)
#include "test_messagebox.moc"
