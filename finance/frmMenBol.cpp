#include "finance/frmMenBol.h"

#include "common/Padrao.h"
#include "platform/windows/DataControl.h"
#include "platform/basics/Text.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Padrao;

QV_REGISTER_FORM(frmMenBol)

frmMenBol::frmMenBol() {
    setWindowTitle(QStringLiteral(" - Mensagem do boleto"));
    auto *raiz = new QVBoxLayout(this);
    auto *Label1 = new QLabel(QStringLiteral("Texto"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QPlainTextEdit;
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setTabChangesFocus(true);
    const QFontMetrics fm(Text1->font());
    Text1->setMinimumSize(fm.horizontalAdvance(QString(40, QLatin1Char('M'))), fm.lineSpacing() * 4 + 12);
    Label1->setBuddy(Text1);
    raiz->addWidget(Label1);
    raiz->addWidget(Text1, 1);

    // Typing stops at the field's length.
    connect(Text1, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = Text1->toPlainText();
        if (t.size() <= kTamanho) return;
        const QSignalBlocker calado(Text1);
        Text1->setPlainText(qv::leftWhole(t, kTamanho));
        Text1->moveCursor(QTextCursor::End);
    });

    dtaTexto = new qv::DataControl(this);
    dtaTexto->setObjectName(QStringLiteral("dtaTexto"));
    dtaTexto->bind(Text1, QStringLiteral("texto")).caption(QStringLiteral("Texto")).empty(qv::EmptyBox::Text);
}

bool frmMenBol::formLoad() {
    try {
        // The batch window's tables stay open: the shared database is used as it is.
        if (!Banco || !Banco->isOpen()) AbreBanco();
        if (!Banco) return false;
        dtaTexto->setDatabaseName(qv::ProgramFolder::databasePath());
        dtaTexto->setRecordSource(QStringLiteral("Mens"));
        dtaTexto->setRecordsetKind(qv::RecordsetKind::Dynaset);
        dtaTexto->refresh();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
        return false;
    }
    return true;
}

void frmMenBol::formActivate() {
    try {
        // Looked at and added under one write lock, so two copies opening the message at once
        // leave one row.
        bool acrescentada = false;
        Banco->transaction([&] {
            acrescentada = Banco->scalar(QStringLiteral("Select Count(*) From Mens")).toInt() == 0;
            if (acrescentada) Banco->execute(QStringLiteral("Insert Into Mens (Texto) Values (?)"), {QStringLiteral("")});
        });
        // The row may be newer than what the control read at the load.
        if (acrescentada || dtaTexto->recordset()->recordCount() == 0) dtaTexto->refresh();
        if (!dtaTexto->onRow()) dtaTexto->moveFirst();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
}

bool frmMenBol::formUnload() {
    try {
        dtaTexto->close();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    return true;
}
