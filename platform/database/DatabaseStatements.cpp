// Statements run through Database::execute: schema statements (CREATE, ALTER, DROP, SELECT
// INTO), written values converted as a recordset converts them, and the helpers that read a
// statement's tables and fields.
#include "platform/database/Database.h"
#include "platform/database/DatabasePrivate.h"

namespace qv {

using namespace dbi;

namespace {

// Only Ident tokens have a word. Strings, quoted names and punctuation give an empty string that
// never equals a keyword.
QString upperWord(const Token &t) { return t.kind == Token::Ident ? t.text.toUpper() : QString(); }

// With spaces removed, index arithmetic such as i + 1 or i + 2 reaches real neighbours.
QList<Token> solid(const QList<Token> &all) {
    QList<Token> out;
    for (const Token &t : all)
        if (t.kind != Token::Space) out.append(t);
    return out;
}

bool isName(const Token &t) { return t.kind == Token::Ident || t.kind == Token::Quoted; }

// Words that may follow a table name in a FROM list; statementTables must not take them for an
// alias. The comparison ignores case.
bool isKeywordLike(const QString &word) {
    static const QSet<QString> words = {
        QStringLiteral("WHERE"), QStringLiteral("ORDER"), QStringLiteral("GROUP"), QStringLiteral("INNER"),
        QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("JOIN"), QStringLiteral("ON"),
        QStringLiteral("SET"), QStringLiteral("VALUES"), QStringLiteral("SELECT"), QStringLiteral("HAVING"),
        QStringLiteral("UNION"), QStringLiteral("CROSS"), QStringLiteral("NATURAL"), QStringLiteral("OUTER"),
        QStringLiteral("LIMIT"), QStringLiteral("IN")};
    return words.contains(word.toUpper());
}

}  // namespace

namespace dbi {
// The tables a statement reads or writes (after FROM, JOIN, UPDATE, INTO).
static QList<std::shared_ptr<const TableMeta>> statementTables(Database::Impl *d, const QString &sql) {
    QList<Token> t;
    for (const Token &k : tokenize(sql))
        if (k.kind != Token::Space) t.append(k);
    QList<std::shared_ptr<const TableMeta>> metas;
    // Starts after each FROM, JOIN, UPDATE or INTO, including INSERT INTO and SELECT ... INTO.
    // From there it reads a comma list of names, each with an optional AS and alias. For example,
    // "FROM Alunos a, Turmas t WHERE" gives both tables.
    for (int i = 0; i + 1 < t.size(); ++i) {
        const QString up = t[i].kind == Token::Ident ? t[i].text.toUpper() : QString();
        if (up != QLatin1String("FROM") && up != QLatin1String("JOIN") && up != QLatin1String("UPDATE")
            && up != QLatin1String("INTO"))
            continue;
        for (int k = i + 1; k < t.size() && isName(t[k]); ) {
            // A name that is not a table, such as a view or a misspelling, is skipped, but the
            // list goes on. A table named twice appears twice.
            if (auto m = d->table(t[k].ident())) metas.append(m);
            ++k;
            if (k < t.size() && t[k].kind == Token::Ident && t[k].text.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0) ++k;
            // A following word counts as an alias only when it is not a clause word, so in "FROM t
            // WHERE" the WHERE is left alone.
            if (k < t.size() && t[k].kind == Token::Ident && !isKeywordLike(t[k].text)) ++k;   // an alias
            if (k < t.size() && t[k].kind == Token::Punct && t[k].text == QLatin1String(",")) ++k;
            else break;
        }
    }
    return metas;
}

// The lower-cased names of the Text and Memo fields of all the tables, merged. A name that is text
// in any of the tables counts as text everywhere in the statement.
static QSet<QString> textColumnsOf(const QList<std::shared_ptr<const TableMeta>> &metas) {
    QSet<QString> texts;
    for (const auto &m : metas)
        for (const FieldInfo &f : m->fields)
            if (f.type == FieldType::Text || f.type == FieldType::Memo) texts.insert(f.name.toLower());
    return texts;
}

static std::function<const FieldInfo *(const QString &)> fieldsOf(const QList<std::shared_ptr<const TableMeta>> &metas) {
    // The lambda keeps its own copy of the list of shared pointers, so the metadata it returns
    // pointers into lives as long as the function. The first table holding the name wins.
    return [metas](const QString &name) -> const FieldInfo * {
        for (const auto &m : metas) {
            const int f = m->fieldIndex(name);
            if (f >= 0) return &m->fields[f];
        }
        return nullptr;
    };
}

QSet<QString> statementTextColumns(Database::Impl *d, const QString &sql) {
    return textColumnsOf(statementTables(d, sql));
}

std::function<const FieldInfo *(const QString &)> statementFields(Database::Impl *d, const QString &sql) {
    return fieldsOf(statementTables(d, sql));
}
}  // namespace dbi

std::shared_ptr<const QueryShape> Database::Impl::queryShape(const QString &select) {
    // The schema is refreshed first, so `tables` below is the current one when the cache is
    // checked.
    refreshSchema();
    // A cached shape is reused only while the tables object it was built from is still the current
    // one. A shape built before a schema reload is made again.
    if (const auto hit = shapes.constFind(select); hit != shapes.cend() && (*hit)->schema.lock() == tables) return *hit;
    auto shape = std::make_shared<QueryShape>();
    shape->tables = statementTables(this, select);
    const auto fieldOf = fieldsOf(shape->tables);
    // The money aggregates are wrapped first, and the result is then retokenized to add
    // collations. The targets are taken from the text as given, with wholeIsCondition false.
    shape->sql = rewriteQuery(moneyAggregates(select, fieldOf), textColumnsOf(shape->tables));
    shape->targets = comparisonTargets(select, false, fieldOf);
    shape->schema = tables;
    // Past 300 entries, the whole cache is dropped and starts again from this shape.
    if (shapes.size() > 300) shapes.clear();
    shapes.insert(select, shape);
    return shape;
}

// ---- schema statements ---------------------------------------------------------------------------

namespace {

// A cursor over space-free tokens. word and punct consume a token only on a match and report
// whether they did. name and expect throw a syntax error when the next token is not what they
// need.
struct Parser {
    QList<Token> t;
    int i = 0;
    bool atEnd() const { return i >= t.size(); }
    const Token &peek(int k = 0) const {
        // Reading past the end gives an empty Space token, so kind checks on it fail instead of
        // reading outside the list.
        static const Token none{Token::Space, QString()};
        return i + k < t.size() ? t[i + k] : none;
    }
    bool word(const char *w) {
        if (!atEnd() && upperWord(t[i]) == QLatin1String(w)) { ++i; return true; }
        return false;
    }
    bool punct(char c) {
        if (!atEnd() && t[i].kind == Token::Punct && t[i].text == QLatin1Char(c)) { ++i; return true; }
        return false;
    }
    QString name() {
        if (atEnd() || !isName(t[i]))
            throw Error(err::Syntax, QStringLiteral("Erro de sintaxe na instrução SQL."));
        return t[i++].ident();
    }
    void expect(char c) {
        if (!punct(c)) throw Error(err::Syntax, QStringLiteral("Erro de sintaxe na instrução SQL."));
    }
    // Tokens up to the matching ")" (the "(" already taken), split at top-level commas.
    QList<QList<Token>> list() {
        // Begins with one empty item, so "()" gives one empty item and "a, b" gives two. Callers
        // skip empty items.
        QList<QList<Token>> items{{}};
        int depth = 0;
        while (!atEnd()) {
            const Token &k = t[i++];
            // Nested parentheses stay inside their item. For example, "a TEXT(50), b LONG)" splits
            // into [a TEXT ( 50 )] and [b LONG].
            if (k.kind == Token::Punct && k.text == QLatin1String("(")) ++depth;
            if (k.kind == Token::Punct && k.text == QLatin1String(")")) {
                if (depth == 0) return items;
                --depth;
            }
            if (depth == 0 && k.kind == Token::Punct && k.text == QLatin1String(",")) items.append(QList<Token>());
            else items.last().append(k);
        }
        throw Error(err::Syntax, QStringLiteral("Erro de sintaxe na instrução SQL: falta ')'."));
    }
};

// One column as declared. size is the first number in the type's parentheses, and defaultSql is
// the default's literal text.
struct ColumnDef {
    QString name, type;
    int size = 0;
    bool notNull = false, primary = false, unique = false;
    QString defaultSql;
};

// An index from a key constraint. desc runs parallel to columns, one flag per column.
struct KeyDef {
    QString name;
    bool primary = false;
    QStringList columns;
    QList<bool> desc;
};

// Reads the name, an optional type word with any two-word form joined, and an optional "(size)".
// Constraints then follow in any order. A column PRIMARY KEY or UNIQUE appends a one-column key to
// *keys, which must not be null. For example, "Codigo LONG CONSTRAINT pk PRIMARY KEY" gives type
// LONG, primary set, and key "pk" over Codigo.
ColumnDef parseColumn(const QList<Token> &def, QList<KeyDef> *keys) {
    Parser p{def};
    ColumnDef c;
    c.name = p.name();
    if (!p.atEnd() && p.peek().kind == Token::Ident) {
        c.type = p.t[p.i++].text;
        // Two-word types: "double precision", "long integer", "character varying".
        if (!p.atEnd() && p.peek().kind == Token::Ident) {
            const QString two = (c.type + QLatin1Char(' ') + p.peek().text).toUpper();
            if (two == QLatin1String("DOUBLE PRECISION") || two == QLatin1String("LONG INTEGER")
                || two == QLatin1String("CHARACTER VARYING") || two == QLatin1String("UNSIGNED BYTE")) {
                c.type += QLatin1Char(' ') + p.t[p.i++].text;
            }
        }
        if (p.punct('(')) {
            const auto items = p.list();
            // TEXT(50) gives 50 and DECIMAL(10,2) gives 10. A non-numeric first token gives 0.
            if (!items.isEmpty() && !items[0].isEmpty()) c.size = items[0][0].text.toInt();
        }
    }
    QString constraintName;
    while (!p.atEnd()) {
        // NOT NULL sets notNull. A bare NULL is accepted and changes nothing.
        if (p.word("NOT")) { p.word("NULL"); c.notNull = true; }
        else if (p.word("NULL")) {}
        else if (p.word("CONSTRAINT")) constraintName = p.name();
        else if (p.word("PRIMARY")) {
            p.word("KEY");
            c.primary = true;
            KeyDef k;
            // The key is named by a preceding CONSTRAINT; otherwise a primary key is "PrimaryKey"
            // and a unique key takes the column's name.
            k.name = constraintName.isEmpty() ? QStringLiteral("PrimaryKey") : constraintName;
            k.primary = true;
            k.columns = QStringList{c.name};
            k.desc = QList<bool>{false};
            keys->append(k);
        } else if (p.word("UNIQUE")) {
            KeyDef k;
            k.name = constraintName.isEmpty() ? c.name : constraintName;
            k.columns = QStringList{c.name};
            k.desc = QList<bool>{false};
            keys->append(k);
        } else if (p.word("DEFAULT")) {
            if (!p.atEnd()) {
                // DEFAULT takes one token, or a sign and one token: "DEFAULT -1" keeps "-1" and
                // "DEFAULT 'x'" keeps "'x'".
                const Token &v = p.t[p.i++];
                if (v.kind == Token::Op && (v.text == QLatin1String("-") || v.text == QLatin1String("+"))
                    && !p.atEnd())
                    c.defaultSql = v.text + p.t[p.i++].text;
                else c.defaultSql = v.text;
            }
        } else {
            ++p.i;   // anything else (AUTOINCREMENT, WITH COMPRESSION...) changes nothing here
        }
    }
    return c;
}

// Reads a table-level constraint item. seq numbers unnamed UNIQUE keys, giving Index1, Index2 and
// so on. After PRIMARY, UNIQUE or a bare CONSTRAINT name, a "(" column list must follow, or a
// syntax error is thrown. Each column may carry DESC.
KeyDef parseKey(const QList<Token> &def, int seq) {
    Parser p{def};
    KeyDef k;
    if (p.word("CONSTRAINT")) k.name = p.name();
    if (p.word("PRIMARY")) {
        p.word("KEY");
        k.primary = true;
        if (k.name.isEmpty()) k.name = QStringLiteral("PrimaryKey");
    } else if (p.word("UNIQUE")) {
        if (k.name.isEmpty()) k.name = QStringLiteral("Index%1").arg(seq);
    } else if (p.word("FOREIGN")) {
        // A FOREIGN KEY returns with an empty name, which every caller takes to mean "make no
        // index".
        k.name.clear();   // relationships are not kept
        return k;
    }
    p.expect('(');
    for (const auto &col : p.list()) {
        Parser c{col};
        k.columns.append(c.name());
        k.desc.append(c.word("DESC"));
    }
    return k;
}

// An item whose first word is CONSTRAINT, PRIMARY, UNIQUE or FOREIGN is a table constraint, not a
// column. A quoted column name never matches, since upperWord reads only Ident tokens.
bool isTableConstraint(const QList<Token> &def) {
    if (def.isEmpty()) return false;
    const QString w = upperWord(def[0]);
    return w == QLatin1String("CONSTRAINT") || w == QLatin1String("PRIMARY")
           || w == QLatin1String("UNIQUE") || w == QLatin1String("FOREIGN");
}

QString columnSql(const ColumnDef &c, bool *counter) {
    // A column with no type is declared as memo. declaredFromJet maps the type and size to the
    // declaration and sets *counter for a counter type; counter must not be null.
    QString type = c.type.isEmpty() ? QStringLiteral("memo") : c.type;
    QString sql = quoteId(c.name) + QLatin1Char(' ') + declaredFromJet(type, c.size, counter);
    // A counter column never gets NOT NULL.
    if (c.notNull && !*counter) sql += QLatin1String(" NOT NULL");
    if (!c.defaultSql.isEmpty()) sql += QLatin1String(" DEFAULT ") + c.defaultSql;
    return sql;
}

}  // namespace

static QString physicalIndexName(Database::Impl *d, const QString &table, const QString &index) {
    // SQLite index names share one namespace per database, so the stored name is table__index. A
    // suffix of _2, _3 and so on is added until no sqlite_master entry has that name, ignoring
    // case. For example, Alunos__PrimaryKey already taken gives Alunos__PrimaryKey_2.
    const QString base = table + QLatin1String("__") + index;
    QString name = base;
    for (int n = 2;; ++n) {
        Stmt s = d->prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ? COLLATE NOCASE"));
        s.bind(1, name);
        if (!s.step()) return name;
        name = base + QStringLiteral("_%1").arg(n);
    }
}

static void createIndex(Database::Impl *d, const QString &indexName, const QString &tableName,
                        const QStringList &columns, const QList<bool> &desc, bool unique) {
    // Checks the table, the index name on that table, and every column before running anything, so
    // a failed check creates nothing.
    auto t = d->table(tableName);
    if (!t) throw notFound(tableName);
    if (t->index(indexName))
        throw Error(err::IndexExists, QStringLiteral("O índice '%1' já existe.").arg(indexName));
    QStringList cols;
    for (int k = 0; k < columns.size(); ++k) {
        const int pos = t->fieldIndex(columns[k]);
        if (pos < 0)
            throw Error(err::ItemNotFound,
                        QStringLiteral("O campo '%1' não existe na tabela '%2'.").arg(columns[k], t->name));
        // The field's stored spelling is used, whatever case the statement wrote.
        cols.append(quoteId(t->fields[pos].name) + (desc.value(k) ? QLatin1String(" DESC") : QString()));
    }
    const QString phys = physicalIndexName(d, t->name, indexName);
    d->exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoteId(phys), quoteId(t->name),
                     cols.join(QLatin1String(", "))));
}

// Runs fn inside a savepoint of its own, so a schema statement changes all or nothing.
static void atomically(Database::Impl *d, const std::function<void()> &fn) {
    // SAVEPOINT works both inside and outside an open transaction, so the statement can run either
    // way.
    d->exec(QStringLiteral("SAVEPOINT qv_ddl"));
    try {
        fn();
    } catch (...) {
        // The rollback goes through sqlite3_exec with its result ignored, so the error that
        // started the rollback is the one rethrown.
        sqlite3_exec(d->h, "ROLLBACK TO qv_ddl; RELEASE qv_ddl", nullptr, nullptr, nullptr);
        // schemaVersion is set to -1 on both paths, as after every schema change here, so the
        // schema read before is not taken as current.
        d->schemaVersion = -1;
        throw;
    }
    d->exec(QStringLiteral("RELEASE qv_ddl"));
    d->schemaVersion = -1;
}

static int createTemporaryTable(Database::Impl *d, Parser &p) {
    const QString name = p.name();
    // Only another temporary table of the same name stops creation. A stored table of that name
    // may coexist, and DROP TABLE reaches the temporary one first.
    if (QString declared; temporaryTable(d, name, &declared))
        throw Error(err::TableExists, QStringLiteral("A tabela '%1' já existe.").arg(declared));
    p.expect('(');
    QStringList columnSqls;
    for (const auto &def : p.list()) {
        if (def.isEmpty()) continue;
        QList<KeyDef> keys;
        // A temporary table takes columns only. Any table constraint or column key is a syntax
        // error; parseColumn runs once here just to see whether it adds a key.
        if (isTableConstraint(def) || (parseColumn(def, &keys), !keys.isEmpty()))
            throw Error(err::Syntax, QStringLiteral("Uma tabela temporária não tem índices."));
        bool counter = false;
        columnSqls.append(columnSql(parseColumn(def, &keys), &counter));
    }
    // The table goes into the connection's scratch schema, attached on demand. No write lock and
    // no savepoint are used, and execute returns without reporting a schema change.
    attachScratch(d);
    d->exec(QStringLiteral("CREATE TABLE %1.%2 (%3)")
                .arg(QLatin1String(ScratchSchema), quoteId(name), columnSqls.join(QLatin1String(", "))));
    return 0;
}

static int createTable(Database::Impl *d, Parser &p) {
    const QString name = p.name();
    if (auto t = d->table(name))
        throw Error(err::TableExists, QStringLiteral("A tabela '%1' já existe.").arg(t->name));
    p.expect('(');
    QStringList columnSqls;
    QList<KeyDef> keys;
    bool hasCounter = false;
    int seq = 0;
    for (const auto &def : p.list()) {
        if (def.isEmpty()) continue;
        // Table constraints become keys, and FOREIGN KEY items are dropped through their empty
        // name.
        if (isTableConstraint(def)) {
            KeyDef k = parseKey(def, ++seq);
            if (!k.name.isEmpty()) keys.append(k);
            continue;
        }
        ColumnDef c = parseColumn(def, &keys);
        bool counter = false;
        QString sql = columnSql(c, &counter);
        // Only the first counter column keeps the counter type. A second counter column is
        // declared LONG.
        if (counter) {
            if (hasCounter) sql = quoteId(c.name) + QLatin1String(" LONG");
            hasCounter = true;
        }
        columnSqls.append(sql);
    }
    // The table and all its indexes are made in one savepoint, so a failing index removes the
    // table too. Every key, primary ones included, becomes a unique index.
    atomically(d, [&] {
        d->exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteId(name), columnSqls.join(QLatin1String(", "))));
        // Set after the table is made, so that createIndex's d->table lookup does not rely on the
        // schema read before it.
        d->schemaVersion = -1;
        for (const KeyDef &k : keys) {
            createIndex(d, k.name, name, k.columns, k.desc, true);
            d->schemaVersion = -1;
        }
    });
    return 0;
}

// Handles "CREATE [UNIQUE] INDEX name ON table (col [DESC], ...)".
static int createIndexStatement(Database::Impl *d, Parser &p, bool unique) {
    const QString indexName = p.name();
    if (!p.word("ON")) throw Error(err::Syntax, QStringLiteral("Erro de sintaxe em CREATE INDEX."));
    const QString table = p.name();
    p.expect('(');
    QStringList cols;
    QList<bool> desc;
    for (const auto &col : p.list()) {
        Parser c{col};
        cols.append(c.name());
        desc.append(c.word("DESC"));
    }
    // In a WITH clause, PRIMARY makes the index unique. Any other option there is skipped.
    if (p.word("WITH")) {
        while (!p.atEnd()) {
            if (p.word("PRIMARY")) unique = true;
            else ++p.i;
        }
    }
    atomically(d, [&] { createIndex(d, indexName, table, cols, desc, unique); });
    return 0;
}

static int dropIndex(Database::Impl *d, Parser &p) {
    const QString indexName = p.name();
    QString phys;
    // With ON, the index is looked up on that table only. Without ON, the first table having an
    // index of that name is used.
    if (p.word("ON")) {
        const QString table = p.name();
        auto t = d->table(table);
        if (!t) throw notFound(table);
        const IndexMeta *im = t->index(indexName);
        if (!im) throw notFound(indexName);
        phys = im->physical;
    } else {
        d->refreshSchema();
        for (const auto &t : std::as_const(*d->tables))
            if (const IndexMeta *im = t->index(indexName)) {
                phys = im->physical;
                break;
            }
        if (phys.isEmpty()) throw notFound(indexName);
    }
    // Indexes named sqlite_autoindex... are SQLite's own, made for constraints, and cannot be
    // dropped by name.
    if (phys.startsWith(QLatin1String("sqlite_autoindex")))
        throw Error(err::OperationNotAllowed, QStringLiteral("Operação inválida."));
    d->exec(QStringLiteral("DROP INDEX %1").arg(quoteId(phys)));
    d->schemaVersion = -1;
    return 0;
}

static int dropTable(Database::Impl *d, Parser &p) {
    const QString name = p.name();
    auto t = d->table(name);
    if (!t)
        throw Error(err::TableMissingOnDrop, QStringLiteral("A tabela '%1' não existe.").arg(name));
    // The table is found ignoring case and dropped under its stored name.
    d->exec(QStringLiteral("DROP TABLE %1").arg(quoteId(t->name)));
    d->schemaVersion = -1;
    return 0;
}

static int alterTable(Database::Impl *d, Parser &p) {
    const QString name = p.name();
    auto t = d->table(name);
    if (!t) throw notFound(name);
    if (p.word("ADD")) {
        // "ADD CONSTRAINT", "ADD PRIMARY KEY" and "ADD UNIQUE" add an index; anything else after
        // ADD is a column.
        if (p.peek().kind == Token::Ident
            && (upperWord(p.peek()) == QLatin1String("CONSTRAINT")
                || upperWord(p.peek()) == QLatin1String("PRIMARY")
                || upperWord(p.peek()) == QLatin1String("UNIQUE"))) {
            // The rest of the statement is read as one key item, with seq 1 so an unnamed UNIQUE
            // key is Index1. A foreign key comes back unnamed and nothing is done.
            KeyDef k = parseKey(p.t.mid(p.i), 1);
            if (k.name.isEmpty()) return 0;
            atomically(d, [&] { createIndex(d, k.name, t->name, k.columns, k.desc, true); });
            return 0;
        }
        p.word("COLUMN");
        QList<KeyDef> keys;
        // Column-level PRIMARY KEY or UNIQUE on the new column come back in keys and become unique
        // indexes after the column is added.
        ColumnDef c = parseColumn(p.t.mid(p.i), &keys);
        if (t->fieldIndex(c.name) >= 0)
            throw Error(err::FieldExists,
                        QStringLiteral("O campo '%1' já existe na tabela '%2'.").arg(c.name, t->name));
        bool counter = false;
        QString sql = columnSql(c, &counter);
        // An added counter column is declared plain LONG.
        if (counter) sql = quoteId(c.name) + QLatin1String(" LONG");
        // SQLite refuses to add a NOT NULL column whose default is NULL, so without a DEFAULT the
        // constraint is dropped.
        if (c.notNull && c.defaultSql.isEmpty()) sql.remove(QLatin1String(" NOT NULL"));
        atomically(d, [&] {
            d->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteId(t->name), sql));
            d->schemaVersion = -1;
            for (const KeyDef &k : keys) createIndex(d, k.name, t->name, k.columns, k.desc, true);
        });
        return 0;
    }
    if (p.word("DROP")) {
        // DROP CONSTRAINT drops the index of that name on this table.
        if (p.word("CONSTRAINT")) {
            const QString idx = p.name();
            const IndexMeta *im = t->index(idx);
            if (!im) throw notFound(idx);
            d->exec(QStringLiteral("DROP INDEX %1").arg(quoteId(im->physical)));
            d->schemaVersion = -1;
            return 0;
        }
        p.word("COLUMN");
        const QString col = p.name();
        const int pos = t->fieldIndex(col);
        if (pos < 0) throw Error(err::ItemNotFound, QStringLiteral("O campo '%1' não existe.").arg(col));
        // Every index covering the column is dropped first, since SQLite will not drop an indexed
        // column. Both steps share one savepoint.
        atomically(d, [&] {
            for (const IndexMeta &im : t->indexes)
                if (im.columns.contains(pos))
                    d->exec(QStringLiteral("DROP INDEX %1").arg(quoteId(im.physical)));
            d->exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoteId(t->name),
                                                                      quoteId(t->fields[pos].name)));
        });
        return 0;
    }
    throw Error(err::Syntax, QStringLiteral("Instrução ALTER TABLE não suportada."));
}

// "Select ... INTO target FROM ...": the new table takes the declared types of the columns read.
static int selectInto(Database::Impl *d, const QList<Token> &all, int intoAt, const QVariantList &params) {
    // The target is the first name after INTO; anything else there is a syntax error.
    int k = intoAt + 1;
    while (k < all.size() && all[k].kind == Token::Space) ++k;
    if (k >= all.size() || !isName(all[k]))
        throw Error(err::Syntax, QStringLiteral("Erro de sintaxe na consulta que grava o resultado em outra tabela."));
    const QString target = all[k].ident();
    if (auto t = d->table(target))
        throw Error(err::TableExists, QStringLiteral("A tabela '%1' já existe.").arg(t->name));
    // The select is rebuilt without "INTO target". For example, "SELECT a INTO t FROM x" becomes
    // "SELECT a " + " " + " FROM x".
    const QString select = joinTokens(all.mid(0, intoAt)) + QLatin1Char(' ') + joinTokens(all.mid(k + 1));
    const QString sql = rewriteQuery(select, statementTextColumns(d, select));
    QStringList cols;
    {
        Stmt s = d->prepareOnce(sql);
        s.bindAll(params);
        // The query is run once to read its column names and types. One step gives a first row's
        // value types for columns that have no declared type.
        const bool row = s.step();
        QSet<QString> used;
        for (int c = 0; c < s.columnCount(); ++c) {
            QString name = QString::fromUtf8(sqlite3_column_name(s.get(), c));
            // A name like t.Nome keeps only the part after the last dot.
            if (name.contains(QLatin1Char('.'))) name = name.section(QLatin1Char('.'), -1);
            QString unique = name;
            // A name already used, ignoring case, becomes the first free ExprN. For example, two
            // columns named Nome give Nome and Expr1.
            for (int n = 1; used.contains(unique.toLower()); ++n) unique = QStringLiteral("Expr%1").arg(n);
            used.insert(unique.toLower());
            QString type;
            if (const char *decl = sqlite3_column_decltype(s.get(), c)) {
                FieldInfo f;
                // typeFromDeclared is called here for the size it writes into f.size, which is
                // passed to declaredFromJet.
                f.type = typeFromDeclared(QString::fromUtf8(decl), false, &f.size);
                QString declared = QString::fromUtf8(decl).toUpper();
                // A column declared INTEGER... becomes LONG. Any other declaration goes through
                // declaredFromJet with that size.
                if (declared.startsWith(QLatin1String("INTEGER"))) type = QStringLiteral("LONG");
                else type = declaredFromJet(QString::fromUtf8(decl), f.size, nullptr);
            } else if (row) {
                // An expression column has no declared type, so its type comes from the first
                // row's value. Without a row, the column becomes LONGTEXT.
                switch (sqlite3_column_type(s.get(), c)) {
                case SQLITE_INTEGER: type = QStringLiteral("LONG"); break;
                case SQLITE_FLOAT: type = QStringLiteral("DOUBLE"); break;
                default: type = QStringLiteral("LONGTEXT");
                }
            } else {
                type = QStringLiteral("LONGTEXT");
            }
            cols.append(quoteId(unique) + QLatin1Char(' ') + type);
        }
    }
    int changed = 0;
    // The table is created and filled in one savepoint. The same select runs a second time as
    // INSERT INTO target SELECT ..., with the parameters bound again.
    atomically(d, [&] {
        d->exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteId(target), cols.join(QLatin1String(", "))));
        Stmt s = d->prepareOnce(QStringLiteral("INSERT INTO %1 ").arg(quoteId(target)) + sql);
        s.bindAll(params);
        while (s.step()) {
        }
        // The rows inserted become the statement's result.
        changed = sqlite3_changes(d->h);
    });
    return changed;
}

// For "Insert Into t (cols) Values (...)" and "Update t Set c = ..., ...": a value that goes
// straight into a column is converted and checked as a recordset write would be (overflow, type,
// length; money in cents, dates as dates): parameters here, and money and date literals in the
// text itself (rewritten in `all`).
static QVariantList typedWrites(Database::Impl *d, QList<Token> &all, const QVariantList &params) {
    // The k-th non-space token is all[at[k]], so a value's text can be changed in place in `all`.
    QList<int> at;   // solid token -> position in `all`
    for (int i = 0; i < all.size(); ++i)
        if (all[i].kind != Token::Space) at.append(i);
    auto tok = [&](int k) -> const Token & { return all[at[k]]; };
    const int n = int(at.size());
    // Fewer than three tokens can form neither shape handled here.
    if (n < 3) return params;
    auto isPunct = [&](int k, const char *c) {
        return k < n && tok(k).kind == Token::Punct && tok(k).text == QLatin1String(c);
    };
    const QString verb = upperWord(tok(0));
    std::shared_ptr<const TableMeta> meta;
    QList<QPair<int, QList<int>>> targets;   // field position, the solid tokens of its value
    // The tokens of one value, up to a top-level "," or ")" (or WHERE).
    auto valueFrom = [&](int k, int *next) {
        // Gives the solid indexes of one value. It stops at a top-level "," or ")", or at WHERE,
        // and leaves *next on the stopping token. For example, in "SET a = ?, b = 1 WHERE", the
        // value of a is [?] and next lands on the ",".
        QList<int> v;
        int depth = 0;
        for (; k < n; ++k) {
            if (isPunct(k, "(")) ++depth;
            if (isPunct(k, ")")) {
                if (depth == 0) break;
                --depth;
            }
            if (depth == 0 && (isPunct(k, ",") || upperWord(tok(k)) == QLatin1String("WHERE"))) break;
            v.append(k);
        }
        *next = k;
        return v;
    };
    // Columns listed in the INSERT map to field positions, with -1 for unknown names, which are
    // then skipped. Without a list, the values fill the fields in table order.
    if (verb == QLatin1String("INSERT") && upperWord(tok(1)) == QLatin1String("INTO") && isName(tok(2))) {
        meta = d->table(tok(2).ident());
        if (!meta) return params;
        int k = 3;
        QList<int> cols;
        if (isPunct(k, "(")) {
            for (++k; k < n && !isPunct(k, ")"); ++k)
                if (isName(tok(k))) cols.append(meta->fieldIndex(tok(k).ident()));
            ++k;
        } else {
            for (int i = 0; i < meta->fields.size(); ++i) cols.append(i);
        }
        // Only the VALUES (...) form is typed; INSERT ... SELECT keeps its parameters as passed.
        if (k >= n || upperWord(tok(k)) != QLatin1String("VALUES") || !isPunct(k + 1, "(")) return params;
        k += 2;
        for (int item = 0; k < n; ++item) {
            int next = k;
            const QList<int> v = valueFrom(k, &next);
            if (item < cols.size() && cols[item] >= 0) targets.append({cols[item], v});
            if (!isPunct(next, ",")) break;
            k = next + 1;
        }
    } else if (verb == QLatin1String("UPDATE") && isName(tok(1)) && upperWord(tok(2)) == QLatin1String("SET")) {
        meta = d->table(tok(1).ident());
        if (!meta) return params;
        int k = 3;
        // Reads "name = value" pairs for as long as the pattern holds. An unknown field is
        // skipped, but its value is still passed over.
        while (k + 2 < n && isName(tok(k)) && tok(k + 1).text == QLatin1String("=")) {
            int next = k + 2;
            const QList<int> v = valueFrom(k + 2, &next);
            const int f = meta->fieldIndex(tok(k).ident());
            if (f >= 0) targets.append({f, v});
            if (!isPunct(next, ",")) break;
            k = next + 1;
        }
    }
    if (targets.isEmpty()) return params;
    QVariantList out = params;
    for (const auto &[f, v] : std::as_const(targets)) {
        const FieldInfo &field = meta->fields[f];
        // Counter fields and empty values are left alone.
        if (field.type == FieldType::Counter || v.isEmpty()) continue;
        const int last = v.last();
        // Only a value of one token, or "-" and one token, is converted. An expression like a + 1
        // is left to SQLite.
        const bool single = v.size() == 1
                            || (v.size() == 2 && tok(v[0]).kind == Token::Op && tok(v[0]).text == QLatin1String("-"));
        if (!single) continue;
        const Token &value = tok(last);
        if (value.kind == Token::Param) {
            int number = 0;
            // The parameter's number is how many "?" come before it in the statement. In "UPDATE t
            // SET a = ?, b = ? WHERE c = ?", b's value is parameter 1.
            for (int k = 0; k < last; ++k)
                if (tok(k).kind == Token::Param) ++number;
            // Errors from storeValue are not caught here, so a value that does not fit fails the
            // statement before it runs.
            if (number < out.size()) out[number] = storeValue(field, out[number]);
        } else if (value.kind == Token::Number && field.type == FieldType::Currency) {
            // A typed money number is replaced in the text by storeValue's result as an integer.
            all[at[last]].text = QString::number(storeValue(field, value.text.toDouble()).toLongLong());
        } else if (value.kind == Token::Number
                   && (field.type == FieldType::Byte || field.type == FieldType::Integer
                       || field.type == FieldType::Long)) {
            // A typed-in number is checked as a bound one: out of range is overflow, a fraction
            // rounds half to even. The sign stays its own token.
            const double number = value.text.toDouble();
            // The number is checked with its sign, so "-200" into a Byte field is checked as -200.
            // The digits are written back without the sign, because the "-" token stays in the
            // text.
            const QVariant stored = storeValue(field, v.size() == 2 ? -number : number);
            all[at[last]].text = QString::number(qAbs(stored.toLongLong()));
        } else if (value.kind == Token::String && field.type == FieldType::Text && v.size() == 1) {
            // A text literal is only checked, for length and type. Its text is not changed.
            storeValue(field, value.text.mid(1, value.text.size() - 2).replace(QLatin1String("''"),
                                                                              QLatin1String("'")));
        } else if (value.kind == Token::String && field.type == FieldType::Date && v.size() == 1) {
            // A date literal is replaced by storeValue's text for it, quoted again.
            const QString text = value.text.mid(1, value.text.size() - 2);
            all[at[last]].text = QLatin1Char('\'') + storeValue(field, text).toString() + QLatin1Char('\'');
        }
    }
    return out;
}

int Database::execute(const QString &statement, const QVariantList &params) {
    // live() gives the connection's Impl for everything below.
    Impl *const x = live();
    readPendingSnapshots();   // a big change may need the file to itself before it commits
    // The tables as they were before this statement are kept, so changedSchema can compare against
    // them after a schema change.
    const auto shapes = x->tables;   // the tables as read before a schema statement
    QString text = statement.trimmed();
    while (text.endsWith(QLatin1Char(';'))) text.chop(1);
    // Trailing semicolons were removed first, so "DROP TABLE t;;" parses the same as "DROP TABLE
    // t".
    const QList<Token> all = tokenize(text);
    // The parser walks the tokens without spaces, while `all` keeps the spaces for SELECT INTO and
    // for rewriting other statements.
    Parser p{solid(all)};
    int result = 0;
    if (p.word("CREATE")) {
        // Handles CREATE UNIQUE [CLUSTERED] INDEX. TEMP or TEMPORARY is accepted only without
        // UNIQUE.
        const bool unique = p.word("UNIQUE");
        p.word("CLUSTERED");
        if (!unique && (p.word("TEMPORARY") || p.word("TEMP"))) {
            if (!p.word("TABLE")) throw Error(err::Syntax, QStringLiteral("Instrução CREATE não suportada."));
            return createTemporaryTable(x, p);
        }
        // Stored schema changes run under the database's write lock.
        if (!unique && p.word("TABLE")) result = x->underWriteLock([&] { return createTable(x, p); });
        else if (p.word("INDEX")) result = x->underWriteLock([&] { return createIndexStatement(x, p, unique); });
        else throw Error(err::Syntax, QStringLiteral("Instrução CREATE não suportada."));
    } else if (p.word("DROP")) {
        if (p.word("TABLE")) {
            // The connection's own table of that name goes first.
            QString temporary;
            // The name is read on a copy of the parser, so p still points at it if dropTable needs
            // it. A temporary table of that name is dropped instead of the stored one.
            if (temporaryTable(x, Parser(p).name(), &temporary)) {
                x->exec(QStringLiteral("DROP TABLE %1.%2").arg(QLatin1String(ScratchSchema), quoteId(temporary)));
                return 0;
            }
            result = x->underWriteLock([&] { return dropTable(x, p); });
        } else if (p.word("INDEX")) result = x->underWriteLock([&] { return dropIndex(x, p); });
        else throw Error(err::Syntax, QStringLiteral("Instrução DROP não suportada."));
    } else if (p.word("ALTER")) {
        if (!p.word("TABLE")) throw Error(err::Syntax, QStringLiteral("Instrução ALTER não suportada."));
        result = x->underWriteLock([&] { return alterTable(x, p); });
    } else {
        // SELECT ... INTO at the top level makes a table.
        int depth = 0, intoAt = -1;
        // A top-level INTO before the first top-level FROM of a SELECT makes it SELECT INTO. An
        // INTO inside parentheses or after FROM is left alone.
        if (!p.t.isEmpty() && upperWord(p.t[0]) == QLatin1String("SELECT")) {
            for (int k = 0; k < all.size(); ++k) {
                const Token &tk = all[k];
                if (tk.kind == Token::Punct && tk.text == QLatin1String("(")) ++depth;
                else if (tk.kind == Token::Punct && tk.text == QLatin1String(")")) --depth;
                else if (depth == 0 && upperWord(tk) == QLatin1String("INTO")) { intoAt = k; break; }
                else if (depth == 0 && upperWord(tk) == QLatin1String("FROM")) break;
            }
        }
        if (intoAt >= 0) {
            result = selectInto(x, all, intoAt, params);
        } else {
            // The hook sees the trimmed text before any rewriting.
            if (beforeStatement) beforeStatement(text);
            QList<Token> tokens = all;
            const QString sql = joinTokens(tokens);
            // typedWrites may rewrite literals in `tokens`. The original text is still used below
            // to find tables and fields, and the rewritten tokens are what SQLite prepares.
            QVariantList typed = typedWrites(x, tokens, params);
            // Parameters already converted for writes are then typed again for comparisons in
            // WHERE/ON/HAVING.
            typed = typedComparisons(sql, typed, false, statementFields(x, sql));
            Stmt s = x->prepare(rewriteQuery(joinTokens(tokens), statementTextColumns(x, sql)));
            s.bindAll(typed);
            // hookedRows counts the row changes the update hook reported. The difference across
            // this statement is compared with SQLite's change count below.
            const qint64 hookedBefore = hookedRows;
            try {
                while (s.step()) {
                }
            } catch (...) {
                // The connection is settled before the error is rethrown.
                x->settle();
                throw;
            }
            // A read-only statement reports 0. Any other statement reports sqlite3_changes for its
            // last write.
            result = sqlite3_stmt_readonly(s.get()) ? 0 : sqlite3_changes(x->h);
            // A DELETE with no WHERE empties its table without calling the update hook (SQLite's
            // truncate optimisation): what recordsets hold of it is stale all the same.
            if (result > hookedRows - hookedBefore) {
                // Every recordset is told its data may have changed.
                x->changedAll();
                // Every rowid of the table is free again: the next record added is another one.
                for (const auto &t : statementTables(x, sql)) x->tableEmptied(t->name);
            }
            x->settle();
            return result;
        }
    }
    // A schema statement: what recordsets read of the tables it made, dropped, altered or indexed
    // may have changed shape.
    x->changedSchema(shapes);
    // SELECT INTO also reaches here, since it made a table.
    x->settle();
    return result;
}

// Returns -1 when the statement fails with an error whose code is in passing, as with DROP TABLE
// passing TableMissingOnDrop. Any other error is rethrown.
int Database::executeIgnoring(const QString &statement, std::initializer_list<int> passing,
                              const QVariantList &params) {
    try {
        return execute(statement, params);
    } catch (const Error &e) {
        if (e.isAnyOf(passing)) return -1;
        throw;
    }
}

}  // namespace qv
