#pragma once
// The backup window: copies a database file from one folder to another by drag and drop. In
// copy mode (Flag false when it loads) it starts in the program folder; in restore mode (Flag
// true) in the restore folder, and puts a saved copy back over the working database. The
// database stays closed while the window is open and is opened again when it closes.
#include "platform/windows/Forms.h"

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QFileSystemModel;
class QLabel;
class QListWidget;
class QModelIndex;
class QTreeView;

class Backup : public qv::FormWindow {
    Q_OBJECT
public:
    explicit Backup(QWidget *parent = nullptr);

    bool formLoad() override;     // Form_Load
    bool formUnload() override;   // Form_QueryUnload

    // Handlers. The drop handlers are what a drop on the file list or on the destination
    // folder list runs.
    void DirOrigem_Change();
    void File1_MouseDown(const QPoint &pos);
    void File1_DragDrop();
    void DirDestino_DragDrop();

    // The drag's data: the dragged file's path, in this format.
    static const char *const DragFormat;

    // The whole gesture in one call, for tests: picks the folder of `file` as the source, selects
    // the file, and drops it on `folder` as the destination (what DirDestino_DragDrop then does,
    // questions and messages included). False when the file is not in the list.
    bool dropFile(const QString &file, const QString &folder);

    bool restoreMode() const { return m_restauracao; }
    QString sourceFolder() const { return m_origem; }
    void setSourceFolder(const QString &folder);
    // The folder a drop on the destination list copies into ("" when none is open).
    QString destinationFolder() const { return m_destino; }
    void setDestinationFolder(const QString &folder);
    QStringList fileNames() const;
    QString selectedFile() const;
    bool selectFile(const QString &name);

    // Where restoring starts: the setting "Backup/PastaRestauracao", by default the folder
    // "backup" in the user's home.
    static QString restoreFolder();
    // The folder itself when it exists, else its nearest existing parent.
    static QString nearestExistingFolder(const QString &folder);
    // Name of the safety copy kept beside `file` before it is replaced.
    static QString safetyCopyName(const QString &file);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showFolder(QTreeView *view, const QString &folder);
    void folderPicked(QTreeView *view, const QModelIndex &current);
    void startDrag();
    // A drop recorded by the event filter, handled once no drag's event loop runs.
    void soltaPendente();
    void rolaPastas();
    void fechaBanco();
    // The copy of one drop; false when it was refused (the refusal already shown).
    bool copiaArquivo();

    QFileSystemModel *m_pastas = nullptr;
    QLabel *Label4 = nullptr;
    QTreeView *DirOrigem = nullptr;
    QLabel *Label1 = nullptr;
    QListWidget *File1 = nullptr;
    QLabel *Label2 = nullptr;
    QTreeView *DirDestino = nullptr;
    QLabel *lblArq = nullptr;

    bool m_restauracao = false;
    QString m_origem;
    QString m_destino;
    QRect m_lugarArq;   // the dragged bar's earlier place
    int m_alvo = 0;     // where the running drag was dropped
    QString m_arquivoSolto;   // the file the drop carried
    QString m_pastaSolta;     // the destination folder under the pointer at the drop ("": none)
    bool m_arrastando = false;   // this window's drag is running
    bool m_mostrando = false;   // a folder list is being moved by the program, not the user
    // Folder lists still to be scrolled to their folder once its parents have been read.
    QHash<QTreeView *, QString> m_rolagem;
    class QTimer *m_rolar = nullptr;
};
