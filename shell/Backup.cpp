#include "shell/Backup.h"

#include "common/Padrao.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseRestore.h"
#include "platform/basics/Environment.h"
#include "platform/basics/Error.h"
#include "platform/windows/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include <filesystem>
#include <new>
#include <functional>
#include <system_error>
#include <utility>

namespace {

// Run-time error numbers of a file copy that the engine's list does not carry.
constexpr int kFileNotFound = 53;
constexpr int kPathFileAccess = 75;

enum Alvo { Nenhum = 0, ListaArquivos = 1, PastaDestino = 2 };


// The file list: a plain list that tells its window when a button goes down on it and when
// the pointer has moved far enough with the button held to start a drag.
class FileListBox : public QListWidget {
public:
    std::function<void(const QPoint &)> onPress;
    std::function<void()> onDrag;

protected:
    void mousePressEvent(QMouseEvent *e) override {
        QListWidget::mousePressEvent(e);
        m_inicio = e->position().toPoint();
        m_armado = (e->button() == Qt::LeftButton) && currentItem() != nullptr;
        if (onPress) onPress(m_inicio);
    }
    void mouseMoveEvent(QMouseEvent *e) override {
        if (m_armado && (e->buttons() & Qt::LeftButton) &&
            (e->position().toPoint() - m_inicio).manhattanLength() >=
                QApplication::startDragDistance()) {
            m_armado = false;
            if (onDrag) onDrag();
            return;
        }
        QListWidget::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        m_armado = false;
        QListWidget::mouseReleaseEvent(e);
    }

private:
    QPoint m_inicio;
    bool m_armado = false;
};

// A path in the form that tells two names of one file apart from two files, also for a file
// that does not exist yet.
QString caminhoReal(const QString &path) {
    const QFileInfo fi(path);
    if (fi.exists()) return fi.canonicalFilePath();
    const QString pasta = QFileInfo(fi.absolutePath()).canonicalFilePath();
    if (pasta.isEmpty()) return QDir::cleanPath(fi.absoluteFilePath());
    return pasta + QLatin1Char('/') + fi.fileName();
}

bool mesmoArquivo(const QString &a, const QString &b) { return caminhoReal(a) == caminhoReal(b); }

// A consistent copy even while another running copy of the program writes to the source,
// which is only read.
void copiaConsistente(const QString &origem, const QString &destino) {
    qv::copyDatabaseFile(origem, destino);
}

// Keeps the file about to be replaced as a dated copy beside it.
void guardaCopiaSeguranca(const QString &arquivo) {
    const QString copia = Backup::safetyCopyName(arquivo);
    try {
        copiaConsistente(arquivo, copia);
        return;
    } catch (const qv::Error &e) {
        QFile::remove(copia);
        if (e.isAnyOf({qv::err::Locked, qv::err::FileInUse})) throw;
    }
    // A damaged file the engine cannot read is still kept as it is.
    if (!QFile::copy(arquivo, copia))
        throw qv::Error(kPathFileAccess,
                        QStringLiteral("Não foi possível guardar uma cópia do arquivo %1 antes "
                                       "de substituí-lo.")
                            .arg(QDir::toNativeSeparators(arquivo)));
}

// Puts the finished copy in place in one step: the destination is either the old file or the
// whole new one, never a part.
void substitui(const QString &temporario, const QString &destino) {
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporario).toStdString()),
                            std::filesystem::path(QFile::encodeName(destino).toStdString()), ec);
    if (!ec) return;
    const QString nome = QFileInfo(destino).fileName();
    const QString pasta = QDir::toNativeSeparators(QFileInfo(destino).absolutePath());
    if (ec == std::errc::is_a_directory || ec == std::errc::directory_not_empty ||
        (ec == std::errc::file_exists && QFileInfo(destino).isDir()))
        throw qv::Error(kPathFileAccess,
                        QStringLiteral("A pasta destino %1 tem uma pasta chamada %2, que um arquivo não pode "
                                       "substituir. Renomeie ou remova essa pasta, ou escolha outra pasta destino.")
                            .arg(pasta, nome));
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
        throw qv::Error(kPathFileAccess,
                        QStringLiteral("Não há permissão para substituir o arquivo %1 da pasta destino %2 (ele "
                                       "pode estar protegido contra alteração). Peça permissão de gravação nele, "
                                       "ou escolha outra pasta destino.")
                            .arg(nome, pasta));
    if (ec == std::errc::device_or_resource_busy)
        throw qv::Error(qv::err::FileInUse, QStringLiteral("Arquivo em uso."));
    throw qv::Error(kPathFileAccess, QString::fromLocal8Bit(ec.message().c_str()));
}

QTreeView *novaListaPastas(QFileSystemModel *model, const QString &nome, QWidget *parent) {
    auto *v = new QTreeView(parent);
    v->setObjectName(nome);
    v->setModel(model);
    v->setHeaderHidden(true);
    for (int c = 1; c < model->columnCount(); ++c) v->hideColumn(c);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setDragDropMode(QAbstractItemView::NoDragDrop);
    return v;
}

}  // namespace

Backup::Backup(QWidget *parent) : qv::FormWindow(parent) {
    setObjectName(QStringLiteral("Backup"));
    setWindowTitle(QStringLiteral(" - Sistema Quorvantis - Backup"));

    m_pastas = new QFileSystemModel(this);
    m_pastas->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_pastas->setReadOnly(true);
    m_pastas->setRootPath(QDir::rootPath());

    Label4 = new QLabel(QStringLiteral("Origem"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    DirOrigem = novaListaPastas(m_pastas, QStringLiteral("DirOrigem"), this);

    Label1 = new QLabel(QStringLiteral("Selecione o arquivo:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto *lista = new FileListBox;
    lista->setParent(this);
    File1 = lista;
    File1->setObjectName(QStringLiteral("File1"));
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    File1->setSortingEnabled(false);
    File1->viewport()->setAcceptDrops(true);
    File1->viewport()->installEventFilter(this);
    lista->onPress = [this](const QPoint &p) { File1_MouseDown(p); };
    lista->onDrag = [this] { startDrag(); };

    Label2 = new QLabel(QStringLiteral("Destino"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DirDestino = novaListaPastas(m_pastas, QStringLiteral("DirDestino"), this);
    DirDestino->viewport()->setAcceptDrops(true);
    DirDestino->viewport()->installEventFilter(this);

    // The dragged bar: its picture is what the pointer carries during the drag.
    lblArq = new QLabel(this);
    lblArq->setObjectName(QStringLiteral("lblArq"));
    lblArq->setFrameShape(QFrame::Box);
    lblArq->setAutoFillBackground(true);
    lblArq->setVisible(false);
    m_lugarArq = lblArq->geometry();

    auto *grade = new QGridLayout(this);
    grade->addWidget(Label4, 0, 0);
    grade->addWidget(DirOrigem, 1, 0);
    grade->addWidget(Label1, 2, 0);
    grade->addWidget(File1, 3, 0);
    grade->addWidget(Label2, 0, 1);
    grade->addWidget(DirDestino, 1, 1, 3, 1);
    grade->setRowStretch(1, 3);
    grade->setRowStretch(3, 2);
    resize(640, 460);

    // The model reads and sorts folders in the background: each folder list is scrolled to
    // its folder as the rows above it arrive, until the user moves in it.
    m_rolar = new QTimer(this);
    m_rolar->setSingleShot(true);
    m_rolar->setInterval(0);
    connect(m_rolar, &QTimer::timeout, this, &Backup::rolaPastas);
    auto agenda = [this] {
        if (!m_rolagem.isEmpty()) m_rolar->start();
    };
    connect(m_pastas, &QFileSystemModel::directoryLoaded, this, agenda);
    connect(m_pastas, &QAbstractItemModel::layoutChanged, this, agenda);
    connect(m_pastas, &QAbstractItemModel::rowsInserted, this, agenda);
    for (QTreeView *v : {DirOrigem, DirDestino}) {
        auto solta = [this, v] { m_rolagem.remove(v); };
        connect(v, &QTreeView::expanded, this, solta);
        connect(v, &QTreeView::collapsed, this, solta);
        connect(v->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, solta);
    }
    connect(DirOrigem->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &cur) { folderPicked(DirOrigem, cur); });
    connect(DirDestino->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &cur) { folderPicked(DirDestino, cur); });
}

bool Backup::formLoad() {
    m_restauracao = Padrao::Flag;
    const QString inicio = m_restauracao ? nearestExistingFolder(restoreFolder())
                                         : qv::ProgramFolder::path();
    setSourceFolder(inicio);
    // The destination starts at the folder the program was started from.
    setDestinationFolder(QDir::currentPath());
    fechaBanco();
    return true;
}

bool Backup::formUnload() {
    try {
        Padrao::AbreBanco();
    } catch (const qv::Error &) {
        // AbreBanco reports its own failures; the window still closes.
    }
    Padrao::Flag = false;
    return true;
}

// --- Folders and files ---------------------------------------------------------------------

QString Backup::restoreFolder() {
    const QString padrao = QDir(QDir::homePath()).filePath(QStringLiteral("backup"));
    const QString pasta = qv::Settings::value(QStringLiteral("Backup/PastaRestauracao"), padrao)
                              .toString()
                              .trimmed();
    return pasta.isEmpty() ? padrao : QDir::cleanPath(QDir::fromNativeSeparators(pasta));
}

QString Backup::nearestExistingFolder(const QString &folder) {
    QString p = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo(p).isDir()) {
        const QString acima = QFileInfo(p).absolutePath();
        if (acima == p) return QDir::rootPath();
        p = acima;
    }
    return p;
}

QString Backup::safetyCopyName(const QString &file) {
    const QFileInfo fi(file);
    const QString carimbo = qv::Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString extensao = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    for (int n = 1;; ++n) {
        const QString nome = fi.completeBaseName() + QLatin1Char('-') + carimbo +
                             (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + extensao +
                             QStringLiteral(".bak");
        const QString caminho = QDir(fi.absolutePath()).filePath(nome);
        if (!QFileInfo::exists(caminho)) return caminho;
    }
}

void Backup::showFolder(QTreeView *view, const QString &folder) {
    const QModelIndex idx = folder.isEmpty() ? QModelIndex() : m_pastas->index(folder);
    const QScopedValueRollback<bool> programa(m_mostrando, true);
    m_rolagem.remove(view);
    if (!idx.isValid()) {
        view->selectionModel()->clear();
        return;
    }
    for (QModelIndex p = idx.parent(); p.isValid(); p = p.parent()) view->expand(p);
    view->setCurrentIndex(idx);
    view->scrollTo(idx, QAbstractItemView::PositionAtCenter);
    m_rolagem.insert(view, m_pastas->filePath(idx));
}

void Backup::rolaPastas() {
    for (auto it = m_rolagem.cbegin(); it != m_rolagem.cend(); ++it) {
        QTreeView *v = it.key();
        if (v->currentIndex().isValid())
            v->scrollTo(v->currentIndex(), QAbstractItemView::PositionAtCenter);
    }
}

void Backup::folderPicked(QTreeView *view, const QModelIndex &current) {
    if (m_mostrando) return;
    m_rolagem.remove(view);
    const QString pasta = current.isValid() ? m_pastas->filePath(current) : QString();
    if (view == DirOrigem) {
        m_origem = pasta;
        DirOrigem_Change();
    } else {
        m_destino = pasta;
    }
}

void Backup::setSourceFolder(const QString &folder) {
    m_origem = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
    showFolder(DirOrigem, m_origem);
    DirOrigem_Change();
}

void Backup::setDestinationFolder(const QString &folder) {
    m_destino = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
    showFolder(DirDestino, m_destino);
}

void Backup::DirOrigem_Change() {
    const QString antes = selectedFile();
    File1->clear();
    if (!m_origem.isEmpty()) {
        const QStringList nomes =
            QDir(m_origem).entryList({QStringLiteral("*.mdb")}, QDir::Files,
                                     QDir::Name | QDir::IgnoreCase);
        File1->addItems(nomes);
    }
    if (!antes.isEmpty()) selectFile(antes);
}

QStringList Backup::fileNames() const {
    QStringList out;
    for (int i = 0; i < File1->count(); ++i) out << File1->item(i)->text();
    return out;
}

QString Backup::selectedFile() const {
    const QListWidgetItem *item = File1->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

bool Backup::selectFile(const QString &name) {
    for (int i = 0; i < File1->count(); ++i) {
        if (File1->item(i)->text() == name) {
            File1->setCurrentRow(i);
            File1->item(i)->setSelected(true);
            return true;
        }
    }
    File1->setCurrentRow(-1);
    return false;
}

// --- Drag and drop -------------------------------------------------------------------------

const char *const Backup::DragFormat = "application/x-quorvantis-arquivo";

void Backup::File1_MouseDown(const QPoint &pos) {
    const QString nome = selectedFile();
    if (nome.isEmpty()) return;
    // The bar covers the pressed row: the list's left and width, one line high.
    const int altura = fontMetrics().height();
    const QPoint noJanela = File1->viewport()->mapTo(this, QPoint(0, pos.y()));
    const int esquerda = File1->mapTo(this, QPoint(0, 0)).x();
    m_lugarArq = lblArq->geometry();
    lblArq->setGeometry(esquerda, noJanela.y() - altura / 2, File1->width(), altura);
    lblArq->setText(nome);
}

void Backup::startDrag() {
    const QString nome = selectedFile();
    if (nome.isEmpty()) return;
    auto *dados = new QMimeData;
    dados->setData(QString::fromLatin1(DragFormat), QDir(m_origem).filePath(nome).toUtf8());
    auto *arrasto = new QDrag(File1);
    arrasto->setMimeData(dados);
    if (lblArq->width() > 0 && lblArq->height() > 0) {
        arrasto->setPixmap(lblArq->grab());
        arrasto->setHotSpot(QPoint(lblArq->width() / 2, lblArq->height() / 2));
    }
    m_alvo = Nenhum;
    QPointer<Backup> self(this);
    m_arrastando = true;
    arrasto->exec(Qt::CopyAction);
    if (!self) return;
    m_arrastando = false;
    // The drop is handled once the drag has ended, outside the drag's own event loop.
    soltaPendente();
}

void Backup::soltaPendente() {
    const int alvo = std::exchange(m_alvo, int(Nenhum));
    const QString carregado = std::exchange(m_arquivoSolto, QString());
    const QString pasta = std::exchange(m_pastaSolta, QString());
    if (alvo == ListaArquivos) {
        File1_DragDrop();
    } else if (alvo == PastaDestino) {
        // The file the drag carried, shown as the source, is copied into the folder it was
        // dropped on; a drop beside the folders goes to the folder selected in "Destino".
        const QFileInfo arquivo(carregado);
        const QString selecionado = QDir(m_origem).filePath(selectedFile());
        if (!carregado.isEmpty() && !mesmoArquivo(selecionado, arquivo.filePath())) {
            setSourceFolder(arquivo.absolutePath());
            selectFile(arquivo.fileName());
        }
        if (!pasta.isEmpty()) setDestinationFolder(pasta);
        DirDestino_DragDrop();
    }
}

bool Backup::eventFilter(QObject *watched, QEvent *event) {
    const bool naLista = watched == File1->viewport();
    const bool noDestino = watched == DirDestino->viewport();
    if (!naLista && !noDestino) return qv::FormWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        if (e->mimeData()->hasFormat(QString::fromLatin1(DragFormat))) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        if (!e->mimeData()->hasFormat(QString::fromLatin1(DragFormat))) {
            e->ignore();
            return true;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        m_alvo = naLista ? ListaArquivos : PastaDestino;
        m_arquivoSolto = QString::fromUtf8(e->mimeData()->data(QString::fromLatin1(DragFormat)));
        // The folder under the pointer, not the one selected before the drag.
        const QModelIndex sob = noDestino ? DirDestino->indexAt(e->position().toPoint()) : QModelIndex();
        m_pastaSolta = sob.isValid() ? m_pastas->filePath(sob) : QString();
        // A drop of this window's own drag is handled when the drag returns.
        if (!m_arrastando) QTimer::singleShot(0, this, &Backup::soltaPendente);
        return true;
    }
    default:
        return qv::FormWindow::eventFilter(watched, event);
    }
}

bool Backup::dropFile(const QString &file, const QString &folder) {
    const QFileInfo fi(file);
    setSourceFolder(fi.absolutePath());
    if (!selectFile(fi.fileName())) return false;
    File1_MouseDown(QPoint(0, 0));
    setDestinationFolder(folder);
    DirDestino_DragDrop();
    return true;
}

void Backup::File1_DragDrop() {
    lblArq->setGeometry(m_lugarArq);
    DirOrigem_Change();
}

// --- The copy ------------------------------------------------------------------------------

void Backup::fechaBanco() {
    // No connection or recordset of the program may hold the file while it is copied or
    // replaced: what they wrote next would be lost.
    try {
        Padrao::LiberaRecordsets();
    } catch (const qv::Error &) {
    }
    try {
        qv::Database::closeAll();
    } catch (const qv::Error &) {
    }
}

void Backup::DirDestino_DragDrop() {
    using namespace Padrao;
    if (m_restauracao) {
        Resposta = quint8(MsgBox(QStringLiteral(" Tem Certeza? "), qv::mb::YesNo));
        if (Resposta != qv::mb::Yes) return;
    }
    const QString oQueFalhou = m_restauracao ? QStringLiteral("Não foi possível restaurar o arquivo.")
                                             : QStringLiteral("Não foi possível copiar o arquivo.");
    try {
        fechaBanco();
        if (!copiaArquivo()) return;
    } catch (const qv::Error &e) {
        if (e.is(qv::err::PathNotFound)) {
            MsgBox(QStringLiteral("Abra a pasta destino."), qv::mb::Information);
        } else if (e.isAnyOf({qv::err::FileInUse, qv::err::Locked})) {
            MsgBox(QStringLiteral("Arquivo indisponível no momento. Tente novamente."),
                   qv::mb::Critical);
        } else {
            // A failure, a full disk among them, takes the critical icon.
            MsgBoxFalha(oQueFalhou, e, qv::mb::Critical);
        }
        return;
    } catch (const std::bad_alloc &) {
        // A failed copy or restore leaves the destination as it was.
        MsgBox(oQueFalhou + QStringLiteral("\r\nFaltou memória no computador durante a cópia; nada foi "
                                           "substituído. Feche os outros programas abertos e tente de novo."),
               qv::mb::Critical);
        return;
    } catch (const std::exception &e) {
        MsgBox(oQueFalhou + QStringLiteral("\r\nOcorreu um erro inesperado (%1); nada foi substituído. "
                                           "Tente de novo; se o erro se repetir, reinicie o computador "
                                           "antes de tentar outra vez.")
                                .arg(QString::fromLocal8Bit(e.what())),
               qv::mb::Critical);
        return;
    }
    MsgBox(m_restauracao ? QStringLiteral("Arquivo(s) restaurado(s) com sucesso.")
                         : QStringLiteral("Arquivo(s) Copiado(s) com sucesso."));
    // Closing the window opens the database again.
    unload();
}

bool Backup::copiaArquivo() {
    using namespace Padrao;
    const QString nome = selectedFile();
    if (nome.isEmpty())
        throw qv::Error(kFileNotFound, QStringLiteral("Nenhum arquivo selecionado."));
    const QString origem = QDir(m_origem).filePath(nome);
    if (!QFileInfo(origem).isFile())
        throw qv::Error(kFileNotFound, QStringLiteral("Arquivo não encontrado: %1")
                                           .arg(QDir::toNativeSeparators(origem)));
    if (m_destino.isEmpty() || !QFileInfo(m_destino).isDir())
        throw qv::Error(qv::err::PathNotFound, QStringLiteral("Caminho não encontrado."));
    const QString destino = QDir(m_destino).filePath(nome);

    if (mesmoArquivo(origem, destino)) {
        MsgBox(QStringLiteral("Origem e destino são o mesmo arquivo. Escolha outra pasta "
                              "destino."),
               qv::mb::Critical);
        return false;
    }
    if (!QFileInfo(m_destino).isWritable())
        throw qv::Error(qv::err::ReadOnly,
                        QStringLiteral("A pasta destino %1 é somente leitura: ela não permite gravar arquivos. "
                                       "Escolha outra pasta ou peça permissão de gravação nela.")
                            .arg(QDir::toNativeSeparators(m_destino)));

    // Whatever takes the place of the working database must be a sound database of this
    // program, in either mode.
    const bool substituiBanco = mesmoArquivo(destino, qv::ProgramFolder::databasePath());
    const bool confere = m_restauracao || substituiBanco;
    if (confere) {
        QString motivo;
        switch (qv::examineCopy(origem, &motivo)) {
        case qv::CopyState::Sound: break;
        case qv::CopyState::CutOff:
            MsgBox(motivo + QStringLiteral(" Ele não pode ser restaurado. Nada foi substituído."),
                   qv::mb::Critical);
            return false;
        case qv::CopyState::NotOurs:
        case qv::CopyState::Newer:
            MsgBox(motivo + QStringLiteral(" Nada foi substituído."), qv::mb::Critical);
            return false;
        }
    }

    qv::WaitCursor ampulheta;
    // Copies cut off by a killed program are of no use to anyone.
    qv::removeLeftoverCopies(m_destino);
    if (confere && qv::looksLikeDatabase(destino)) {
        // Other running copies may hold this file open: its content is replaced in place,
        // ordered with their writes by the database's own locking, never by renaming a file
        // over it.
        // The safety copy is named once the file is held: two restores started in the same
        // second each keep their own.
        qv::restoreInPlace(origem, destino, [&destino] { return safetyCopyName(destino); });
        return true;
    }
    const QString temporario = qv::temporaryCopyName(m_destino, nome);
    try {
        if (confere || qv::looksLikeDatabase(origem)) {
            copiaConsistente(origem, temporario);
        } else if (!QFile::copy(origem, temporario)) {
            // Any other *.mdb file is copied as it is.
            throw qv::Error(kPathFileAccess,
                            QStringLiteral("Não foi possível copiar o arquivo %1.")
                                .arg(QDir::toNativeSeparators(origem)));
        }
        if (confere && QFileInfo::exists(destino)) guardaCopiaSeguranca(destino);
        substitui(temporario, destino);
    } catch (...) {
        QFile::remove(temporario);
        QFile::remove(temporario + QStringLiteral("-journal"));
        throw;
    }
    return true;
}

QV_REGISTER_FORM(Backup)
