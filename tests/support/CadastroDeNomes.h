#pragma once
// A register of students by name alone for the database layer's tests of the name order: the
// table, its text index "Nome" (and, when asked, the unique "RM"), and `alunos` students whose
// names mix accents and letter case and repeat their first word, so ties and folding are met.
#include "platform/database/Database.h"
#include "platform/database/DatabasePrivate.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace qvtest {

inline void criaCadastroDeNomes(const QString &arquivo, int alunos, bool rmUnico = false) {
    qv::DatabasePtr db = qv::Database::create(arquivo);
    db->execute(QStringLiteral("Create Table tblCadastro (Rm long, Nome varchar(40))"));
    db->execute(QStringLiteral("Create Index Nome on tblCadastro(Nome)"));
    if (rmUnico) db->execute(QStringLiteral("Create Unique Index RM on tblCadastro(Rm)"));
    const QStringList nomes = {"ana", "Ângela", "ÁLVARO", "Bruno", "beatriz", "Zé", "zélia", "José", "jose", "Íris"};
    db->transaction([&] {
        for (int i = 0; i < alunos; ++i)
            db->execute(QStringLiteral("Insert Into tblCadastro (Rm, Nome) Values (?, ?)"),
                        {i + 1, QStringLiteral("%1 %2").arg(nomes[i % nomes.size()]).arg(i * 7919 % alunos)});
    });
    db->close();
}

struct AlunoDoCadastro {
    qint64 rowid;
    int rm;
    QString nome;
};

// The students as the file holds them now, read by plain SQLite on a connection of its own, in
// the order of the index "Nome": Portuguese, without regard to letter case, rowid breaking ties.
inline QList<AlunoDoCadastro> ordemPorNome(const QString &arquivo) {
    sqlite3 *h = nullptr;
    QList<AlunoDoCadastro> rows;
    if (sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(h, 10000);
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(h, "SELECT rowid, Rm, Nome FROM tblCadastro", -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW)
            rows.append({sqlite3_column_int64(s, 0), sqlite3_column_int(s, 1),
                         QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 2)))});
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    std::sort(rows.begin(), rows.end(), [](const AlunoDoCadastro &a, const AlunoDoCadastro &b) {
        const int c = qv::dbi::compareText(a.nome, b.nome);
        return c ? c < 0 : a.rowid < b.rowid;
    });
    return rows;
}

}  // namespace qvtest
