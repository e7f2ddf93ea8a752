// Text, number and date helpers: pt-BR forms whatever the machine's locale.
#include "platform/basics/Text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QtTest>

using namespace qv;

class TestText : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests: with the default locale set to US English, a helper that read it
    // would give points for decimals and English month names, and the pt-BR expectations below
    // would fail.
    void initTestCase() {
        // The helpers must not follow the machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Words get a capital and the rest goes lower, except joining words such as da, dos, de, do
    // and e inside a name, which stay lower; the first word and a lone word are capitalised
    // whatever they are.
    void properCase_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("simple") << "joão da silva" << "João da Silva";
        QTest::newRow("particles") << "maria da conceição dos santos" << "Maria da Conceição dos Santos";
        QTest::newRow("particles typed in capitals") << "JOSÉ DE SOUZA E SILVA DAS NEVES DO CARMO"
                                                     << "José de Souza e Silva das Neves do Carmo";
        QTest::newRow("first word a particle") << "de souza" << "De Souza";
        QTest::newRow("street") << "rua da paz" << "Rua da Paz";
        // A lone letter at the end is capitalised even when it is the joining word e, as ao at the
        // end is further down.
        QTest::newRow("last word a letter") << "6º ano e" << "6º Ano E";
        QTest::newRow("lone particle") << "do" << "Do";
        QTest::newRow("particle inside a word") << "dorival edson dasilva" << "Dorival Edson Dasilva";
        // A line feed parts words and comes out as a blank, like the other word-parting controls
        // below.
        QTest::newRow("particle after a line feed") << "rua\nda paz" << "Rua da Paz";
        QTest::newRow("upper accented") << "ÂNGELA" << "Ângela";
        QTest::newRow("apostrophe") << "d'ávila" << "D'Ávila";
        QTest::newRow("hyphen") << "ana-maria" << "Ana-Maria";
        QTest::newRow("mixed") << "mAT" << "Mat";
        // The characters that part words come out as blanks, other control characters and
        // invisible marks go, and the blanks at either end too.
        QTest::newRow("tab and newline") << "a\tb\nc\rd" << "A B C D";
        QTest::newRow("vertical tab, form feed, NUL") << QString("a\vb\fc") + QChar(0) + "d" << "A B C D";
        // Other control characters are dropped without leaving a blank, so lima and x join into
        // Limax.
        QTest::newRow("other control characters") << QString("bia") + QChar(0) + "lima" + QChar(0x1B) + "x" << "Bia Limax";
        QTest::newRow("blanks and a right-to-left mark") << QString("  ") + QChar(0x200F) + "JOSÉ " << "José";
        QTest::newRow("marks inside a word") << QString("jo") + QChar(0x200B) + "SÉ" + QChar(0xFEFF) << "José";
        // The emoji's two UTF-16 halves stay together; the high half at the end, with no low half
        // after it, is dropped along with the trailing blank.
        QTest::newRow("emoji kept, half of one not") << QString::fromUtf8("ana \xF0\x9F\x98\x80 ") + QChar(0xD83D) << QString::fromUtf8("Ana \xF0\x9F\x98\x80");
        // Only blanks and the controls above part words: after a point, comma, slash or bracket
        // the next letter gets no capital.
        QTest::newRow("no other separators") << "ana.maria,josé/éva(zé)" << "Ana.maria,josé/éva(zé)";
        // A non-breaking space does not part words, so nova gets no capital.
        QTest::newRow("non-breaking space joins") << QString("rua") + QChar(0xA0) + "nova"
                                                   << QString("Rua") + QChar(0xA0) + "nova";
        // Blanks inside are kept as they are, two here; only the ends are trimmed.
        QTest::newRow("double space") << "  josé  ÉDSON " << "José  Édson";
        // A word that begins with a digit gets no capital, and its letters go lower.
        QTest::newRow("digit starts word") << "1ABC rua" << "1abc Rua";
        QTest::newRow("empty") << "" << "";
        // Names and addresses as Brazilians write them.
        QTest::newRow("roman numeral of a place") << "JARDIM II" << "Jardim II";
        QTest::newRow("roman numeral of a name") << "dom pedro ii" << "Dom Pedro II";
        QTest::newRow("roman numeral and comma") << "rua pio xii, 40" << "Rua Pio XII, 40";
        // Words made of numeral letters, li and di, are still written as names in this row, unlike
        // ii and xii above.
        QTest::newRow("a name that is no numeral") << "li vivi di" << "Li Vivi Di";
        // del stays lower inside the name, and the part after the hyphen gets its own capital.
        QTest::newRow("city with del and hyphen") << "são joão del-rei" << "São João del-Rei";
        QTest::newRow("apostrophe in a surname") << "ana d'ávila" << "Ana D'Ávila";
        // Here e stands for a block, flat, street or class letter and is capitalised, while
        // between names or in a course title it is the conjunction and stays lower.
        QTest::newRow("block and lot") << "QUADRA E LOTE 5" << "Quadra E Lote 5";
        QTest::newRow("block and flat") << "bloco e apto 12" << "Bloco E Apto 12";
        QTest::newRow("abbreviated block") << "qd. e lt. 3" << "Qd. E Lt. 3";
        QTest::newRow("street letter") << "rua e 15" << "Rua E 15";
        QTest::newRow("class letter") << "6º ano e tarde" << "6º Ano E Tarde";
        QTest::newRow("series letter") << "5ª série e" << "5ª Série E";
        QTest::newRow("conjunction between names") << "josé de almeida e silva" << "José de Almeida e Silva";
        QTest::newRow("conjunction in a course") << "educação de jovens e adultos" << "Educação de Jovens e Adultos";
        QTest::newRow("neighbourhood") << "conjunto habitacional são paulo ii" << "Conjunto Habitacional São Paulo II";
        // à, às, ao and aos stay lower inside a name; à alone and ao as the last word are
        // capitalised.
        QTest::newRow("crasis") << "RUA CULTO À CIÊNCIA" << "Rua Culto à Ciência";
        QTest::newRow("crasis typed lower") << "praça à liberdade" << "Praça à Liberdade";
        QTest::newRow("plural crasis") << "avenida às margens do rio" << "Avenida às Margens do Rio";
        QTest::newRow("contraction ao") << "travessa ao lado da igreja" << "Travessa ao Lado da Igreja";
        QTest::newRow("contraction aos") << "monumento aos pracinhas" << "Monumento aos Pracinhas";
        QTest::newRow("lone crasis stays capital") << "à" << "À";
        QTest::newRow("last word ao") << "rua ao" << "Rua Ao";
    }
    void properCase() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(qv::properCase(in), out);
    }

    // A surname box: a joining word at its head stays lower case too, so that the first names
    // and the surname read as one name.
    // What typed text keeps, and where a place in it (a box's cursor) ends up.
    void visibleText_data() {
        // Columns: the text, a position in it, the text that remains, and where the position moves
        // once the removed characters before it are counted out.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("visible");
        QTest::addColumn<int>("moved");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("all of it seen") << "Zé " + emoji << 3 << "Zé " + emoji << 3;
        // NUL, tab and the line and paragraph separators each become one blank, so lengths and
        // positions do not change.
        QTest::newRow("NUL and tab part words") << QString("a") + QChar(0) + "b\tc" << 5 << "a b c" << 5;
        QTest::newRow("line and paragraph separators") << QString("a") + QChar(0x2028) + "b" + QChar(0x2029) << 4 << "a b " << 4;
        // Two units before position 4 go, the first mark and the bell, so it moves to 4 - 2 = 2.
        QTest::newRow("marks and a bell go") << QChar(0x200F) + QString("a") + QChar(7) + "b" + QChar(0xFEFF) << 4 << "ab" << 2;
        // The soft hyphen is removed, so the end position 5 becomes 4.
        QTest::newRow("soft hyphen") << QString("ca") + QChar(0xAD) + "sa" << 5 << "casa" << 4;
        // A surrogate half with no partner is removed, at the end or at the start.
        QTest::newRow("half a character") << QString("ab") + QChar(0xD83D) << 3 << "ab" << 2;
        QTest::newRow("a low half alone") << QChar(0xDE00) + QString("ab") << 3 << "ab" << 2;
        // A removal after the position leaves it where it was.
        QTest::newRow("after the position") << QString("ab") + QChar(0x200B) + "c" << 1 << "abc" << 1;
    }
    // The position pointer is optional; the text must be the same with and without it.
    void visibleText() {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, visible);
        QFETCH(int, moved);
        QCOMPARE(qv::visibleText(text), visible);
        QCOMPARE(qv::visibleText(text, &position), visible);
        QCOMPARE(position, moved);
    }

    // Blanks of any kind are trimmed at the ends and joined into one inside, marks and controls go
    // though NUL parts words, and a letter followed by an accent mark becomes one accented letter.
    void textAsSeen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("seen");
        QTest::newRow("as it is") << "Zélia Prado" << "Zélia Prado";
        QTest::newRow("blanks before, after and doubled") << "  Zélia   Prado " << "Zélia Prado";
        QTest::newRow("zero-width space before") << QChar(0x200B) + QString("Álvaro") << "Álvaro";
        QTest::newRow("marks and controls") << QChar(0xFEFF) + QString("Bia") + QChar(0) + "Lima" + QChar(7) << "Bia Lima";
        QTest::newRow("tab and no-break space") << QString("Ana\t\u00a0Maria") << "Ana Maria";
        QTest::newRow("accent as a mark of its own") << QString("Jose\u0301") << "José";
        QTest::newRow("only blanks") << "   " << "";
    }
    void textAsSeen() {
        QFETCH(QString, text);
        QFETCH(QString, seen);
        QCOMPARE(qv::textAsSeen(text), seen);
    }

    // The form for multi-line boxes: line breaks and tabs stay, other controls go, and a
    // zero-width mark and an emoji stay, unlike in visibleText.
    void memoText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("moved");
        QTest::newRow("lines and tabs stay") << "alérgico:\n\tamendoim\r\n" << 3 << "alérgico:\n\tamendoim\r\n" << 3;
        // Eleven units, five of them controls, so the end position 11 moves to 6. The literal is
        // split after \x1b because a hex escape would otherwise take the d that follows as one
        // more hex digit.
        QTest::newRow("bell, vertical tab, escape, backspace, NUL go")
            << QString("a\ab\vc\x1b") + "d\be" + QChar(0) + "f" << 11 << "abcdef" << 6;
        QTest::newRow("the rest whole") << QString("ok \u200b\U0001F600") << 2 << QString("ok \u200b\U0001F600") << 2;
    }
    void memoText() {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, kept);
        QFETCH(int, moved);
        QCOMPARE(qv::memoText(text, &position), kept);
        QCOMPARE(position, moved);
    }

    // What a box with a limit holds after a typing or a paste, and where its cursor stands.
    void insertIntoBox_data() {
        // Columns: the text before the cursor, the text typed or pasted there, the text after it,
        // the limit in UTF-16 units (0 for none), and whether it was a paste; then the box's text
        // and cursor after the insert.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        // Each half of the flag is two UTF-16 units, so br is four units, and b and r are its
        // halves.
        const QString br = QString::fromUtf8("\xF0\x9F\x87\xA7\xF0\x9F\x87\xB7");   // a flag of two halves
        const QString b = br.left(2), r = br.mid(2);
        const QString joinha = QString::fromUtf8("\xF0\x9F\x91\x8D"), tom = QString::fromUtf8("\xF0\x9F\x8F\xBD");
        QTest::newRow("fits") << "ab" << "c" << "d" << 4 << false << "abcd" << 3;
        // 12 plus the four units of the flag is 6, over the limit of 4; the flag is not split, so
        // none of it goes in and the cursor stays at 2.
        QTest::newRow("flag pasted at the limit") << "" << "12" + br << "" << 4 << true << "12" << 2;
        // Typing the second half at the limit takes out the first half already in the box, leaving
        // 12.
        QTest::newRow("flag's second half typed at the limit") << "12" + b << r << "" << 4 << false << "12" << 2;
        QTest::newRow("flag in a box of two") << "" << br << "" << 2 << true << "" << 0;
        // A skin tone that does not fit takes out the sign before it as well, as the flag's half
        // did.
        QTest::newRow("skin tone typed at the limit") << "12" + joinha << tom << "" << 4 << false << "12" << 2;
        // 1 plus two characters of two units each is 5, which fits a limit of 5, so the cursor
        // ends at 5.
        QTest::newRow("emoji with its skin tone that fits") << "1" << joinha + tom << "" << 5 << true << "1" + joinha + tom << 5;
        // e and the accent mark compose into one unit, so 123 plus it fits 4, pasted or typed.
        QTest::newRow("accent pasted as a mark") << "" << QString("123e\u0301") << "" << 4 << true << "123\u00e9" << 4;
        QTest::newRow("accent typed as a mark") << "123e" << QString("\u0301") << "" << 4 << false << "123\u00e9" << 4;
        // q with the accent mark does not compose into one unit, so the pair would make 5 and both
        // are left out.
        QTest::newRow("accent with no letter of its own") << "" << QString("123q\u0301") << "" << 4 << true << "123" << 3;
        // 23 characters plus the four-unit flag is 27 against 24: the name goes in whole and the
        // flag is dropped.
        QTest::newRow("name at a surname's limit")
            << "" << "Carlos Eduardo Silva Li" + br << "" << 24 << true << "Carlos Eduardo Silva Li" << 23;
        // A paste's blanks are trimmed before the length check: 19 characters fit 20.
        QTest::newRow("blanks of a paste trimmed first")
            << "" << "  da silva dos santos  " << "" << 20 << true << "da silva dos santos" << 19;
        // A typed blank that does not fit is refused like any other character.
        QTest::newRow("typed blanks are not trimmed") << "abc" << " " << "" << 3 << false << "abc" << 3;
        QTest::newRow("a paste that fits keeps its blanks") << "" << " ab " << "" << 10 << true << " ab " << 4;
        // Ana and Reis leave 18 of 25; the trimmed paste is 16, with one blank kept on each side
        // to part it from the words beside it, making 18, and the cursor ends at 3 + 18 = 21.
        QTest::newRow("one blank kept beside a word")
            << "Ana" << "  Maria Souza Lima  " << "Reis" << 25 << true << "Ana Maria Souza Lima Reis" << 21;
        // ab and gh take 4 of 6, so only cd of the paste fits and the cursor stands at 4.
        QTest::newRow("cut in the middle") << "ab" << "cdef" << "gh" << 6 << true << "abcdgh" << 4;
        // The zero-width mark is removed before counting, so the six letters fill the limit of 6.
        QTest::newRow("what cannot be seen takes no room")
            << "" << QChar(0x200B) + QString("Álvaro") << "" << 6 << true << "Álvaro" << 6;
        QTest::newRow("no limit") << "a" << "b" << "" << 0 << false << "ab" << 2;
    }
    void insertIntoBox() {
        QFETCH(QString, before);
        QFETCH(QString, inserted);
        QFETCH(QString, after);
        QFETCH(int, limit);
        QFETCH(bool, pasted);
        QFETCH(QString, text);
        QFETCH(int, cursor);
        const qv::BoxEdit edit = qv::insertIntoBox(before, inserted, after, limit, pasted);
        QCOMPARE(edit.text, text);
        QCOMPARE(edit.cursor, cursor);
    }

    // A cut at a limit of UTF-16 units keeps whole characters only.
    void leftWhole_data() {
        // Columns: the text, a length in UTF-16 units, and the start of the text kept without half
        // a character.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("start");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("fits") << "abc" << 5 << "abc";
        QTest::newRow("letters cut") << "abcdef" << 3 << "abc";
        // A limit of 5 falls inside the emoji's two units, so it is left out; after abc it ends
        // exactly at 5 and stays.
        QTest::newRow("emoji at the limit") << "abcd" + emoji << 5 << "abcd";
        QTest::newRow("emoji that fits") << "abc" + emoji + "d" << 5 << "abc" + emoji;
        // The accent mark at the sixth unit cannot go and e is not kept apart from it, so the cut
        // falls before e; nothing is composed here.
        QTest::newRow("letter and its accent mark") << QString("abcde\u0301") << 5 << "abcd";
        QTest::newRow("accented letter") << "abcdé!" << 5 << "abcdé";
        // Two units reach only the first half of the flag, so nothing is kept.
        QTest::newRow("flag of two halves") << QString::fromUtf8("\xF0\x9F\x87\xA7\xF0\x9F\x87\xB7x") << 2 << "";
        QTest::newRow("no room") << "abc" << 0 << "";
    }
    void leftWhole() {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, start);
        QCOMPARE(qv::leftWhole(text, length), start);
    }

    // As properCase, but a joining word at the head of the surname stays lower, unless it is the
    // whole text.
    void properCaseSurname_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("leading particle") << "dos santos" << "dos Santos";
        QTest::newRow("capitals") << "DA SILVA E SOUZA" << "da Silva e Souza";
        QTest::newRow("no particle") << "conceição" << "Conceição";
        QTest::newRow("lone particle") << "de" << "De";
        QTest::newRow("leading blanks") << "  das neves" << "das Neves";
        // An invisible mark in front is dropped and does not count as the head word.
        QTest::newRow("a mark before the particle") << QString(QChar(0x200E)) + "das neves" << "das Neves";
        QTest::newRow("hyphen and numeral") << "d'ávila-souza ii" << "D'Ávila-Souza II";
        // A numeral just before a hyphen is still upper, and the part after the hyphen is
        // capitalised.
        QTest::newRow("numeral before a hyphen") << "JARDIM II-b" << "Jardim II-B";
        QTest::newRow("empty") << "" << "";
    }
    void properCaseSurname() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(qv::properCaseSurname(in), out);
    }

    // Each @ is a place filled from the right with the text's characters, other mask characters
    // are copied, and unfilled places become blanks.
    void applyMask_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("out");
        QTest::newRow("cpf") << "12345678901" << "@@@.@@@.@@@-@@" << "123.456.789-01";
        QTest::newRow("student cep") << "13480000" << "@@.@@@-@@@" << "13.480-000";
        QTest::newRow("teacher cep 8") << "ABCDEFGH" << "@@@@@-@@@" << "ABCDE-FGH";
        // Seven characters for eight places leave the first place blank.
        QTest::newRow("teacher cep 7") << "ABCDEFG" << "@@@@@-@@@" << " ABCD-EFG";
        QTest::newRow("empty box") << "" << "@@@@@-@@@" << "     -   ";
        QTest::newRow("empty cpf") << "" << "@@@.@@@.@@@-@@" << "   .   .   -  ";
        // Ten characters for eight places: the last eight fill the mask as 34567-890 and the two
        // left over, 12, go in front.
        QTest::newRow("longer text kept in front") << "1234567890" << "@@@@@-@@@" << "1234567-890";
    }
    void applyMask() {
        QFETCH(QString, text);
        QFETCH(QString, mask);
        QFETCH(QString, out);
        QCOMPARE(qv::applyMask(text, mask), out);
    }

    // What a masked box keeps when it is left: a value typed whole, with or without its
    // punctuation, comes out in the mask's form; a box left empty stays empty; a value longer
    // than the mask stays as typed.
    void maskedBoxText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("out");
        const QString cpf = "@@@.@@@.@@@-@@", cepProfessor = "@@@@@-@@@", cepAluno = "@@.@@@-@@@";
        QTest::newRow("cpf digits") << "12345678909" << cpf << "123.456.789-09";
        QTest::newRow("cpf typed formatted") << "123.456.789-09" << cpf << "123.456.789-09";
        QTest::newRow("cpf with blanks") << " 123 456 789 09 " << cpf << "123.456.789-09";
        QTest::newRow("cpf empty") << "" << cpf << "";
        QTest::newRow("cpf blanks only") << "   " << cpf << "";
        // A box holding only the mask's punctuation and blanks counts as empty.
        QTest::newRow("cpf bare mask") << "   .   .   -  " << cpf << "";
        // Four digits fill the last four places from the right, as applyMask does.
        QTest::newRow("cpf short") << "1234" << cpf << "   .   . 12-34";
        // Leaving the box again gives the same text, so a short value is stable.
        QTest::newRow("cpf short left again") << "   .   . 12-34" << cpf << "   .   . 12-34";
        QTest::newRow("teacher cep digits") << "13015100" << cepProfessor << "13015-100";
        QTest::newRow("teacher cep typed formatted") << "13015-100" << cepProfessor << "13015-100";
        QTest::newRow("teacher cep empty") << "" << cepProfessor << "";
        QTest::newRow("teacher cep bare mask") << "     -   " << cepProfessor << "";
        QTest::newRow("student cep digits") << "13015100" << cepAluno << "13.015-100";
        QTest::newRow("student cep typed formatted") << "13.015-100" << cepAluno << "13.015-100";
        // The hyphen of the other layout is stripped and the eight digits placed anew: 13.015-100.
        QTest::newRow("student cep typed as the post office writes it") << "13015-100" << cepAluno << "13.015-100";
        QTest::newRow("student cep empty") << "" << cepAluno << "";
        QTest::newRow("letters kept") << "ABCDEFGH" << cepProfessor << "ABCDE-FGH";
        // A slash is no mask punctuation, so it stays and fills a place like a digit: eight
        // characters, 13/15-100.
        QTest::newRow("other punctuation kept") << "13/15100" << cepProfessor << "13/15-100";
        // More than the mask's places: as typed, never cut into a number nobody typed.
        QTest::newRow("cpf one digit too many") << "123456789091" << cpf << "123456789091";
        QTest::newRow("cpf one too many, punctuated") << "123.456.789-091" << cpf << "123.456.789-091";
        QTest::newRow("student cep one too many") << "130151000" << cepAluno << "130151000";
        QTest::newRow("teacher cep one too many") << "130151000" << cepProfessor << "130151000";
        QTest::newRow("other punctuation past the places") << "1301/5100" << cepProfessor << "1301/5100";
    }
    void maskedBoxText() {
        QFETCH(QString, text);
        QFETCH(QString, mask);
        QFETCH(QString, out);
        QCOMPARE(qv::maskedBoxText(text, mask), out);
    }

    // Masks of 0, # and a point or comma, written out in pt-BR with a comma for decimals and a
    // point for thousands; halves round away from zero: 6.5 to 07, 6.25 to 6,3, -6.25 to -6,3.
    void formatNumber_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("out");
        QTest::newRow("00") << 7.0 << "00" << "07";
        QTest::newRow("00 half up") << 6.5 << "00" << "07";
        QTest::newRow("0000") << 42.0 << "0000" << "0042";
        // A value wider than its mask keeps all its digits.
        QTest::newRow("00000 wide") << 123456.0 << "00000" << "123456";
        QTest::newRow("0.0 half away") << 6.25 << "0.0" << "6,3";
        // 0.35 and 1.005 are held as doubles a little below the half, yet the rows expect them
        // rounded up, as their decimal form reads.
        QTest::newRow("0.0 binary half") << 0.35 << "0.0" << "0,4";
        QTest::newRow("0.0 negative") << -6.25 << "0.0" << "-6,3";
        QTest::newRow("0.0 zero") << 0.0 << "0.0" << "0,0";
        QTest::newRow("0.00") << 1.005 << "0.00" << "1,01";
        // Rounding 9.999 to two places carries into the integer part: 10,00.
        QTest::newRow("0.00 carry") << 9.999 << "0.00" << "10,00";
        // A # before the point prints no zero for a value below one.
        QTest::newRow("#.00 below one") << 0.5 << "#.00" << ",50";
        QTest::newRow("#.00") << 12.3 << "#.00" << "12,30";
        QTest::newRow("#,##0.00") << 1234.5 << "#,##0.00" << "1.234,50";
        QTest::newRow("#,##0.00 millions") << 1234567.891 << "#,##0.00" << "1.234.567,89";
        QTest::newRow("#,##0.00 small") << 0.0 << "#,##0.00" << "0,00";
        QTest::newRow("#,##0.00 negative") << -1234.5 << "#,##0.00" << "-1.234,50";
    }
    void formatNumber() {
        QFETCH(double, value);
        QFETCH(QString, mask);
        QFETCH(QString, out);
        QCOMPARE(qv::formatNumber(value, mask), out);
    }

    // Text is read as a pt-BR number first; text that is not a number comes back unchanged.
    void formatNumberFromText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("out");
        QTest::newRow("comma decimal") << "1234,5" << "#,##0.00" << "1.234,50";
        QTest::newRow("grouped") << "1.234,5" << "#,##0.00" << "1.234,50";
        QTest::newRow("not a number") << "abc" << "0.00" << "abc";
    }
    void formatNumberFromText() {
        QFETCH(QString, text);
        QFETCH(QString, mask);
        QFETCH(QString, out);
        QCOMPARE(qv::formatNumber(text, mask), out);
    }

    // Fractions round half to even before the range check: byte 0 to 255, integer -32768 to 32767,
    // long wider though 3e9 still overflows it.
    void wholeNumbers_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("error");   // 0: no error
        QTest::newRow("2.5 to even") << QVariant(2.5) << "byte" << 2 << 0;
        QTest::newRow("3.5 to even") << QVariant(3.5) << "byte" << 4 << 0;
        // Text is read with a comma for decimals, so 2,5 rounds to 2.
        QTest::newRow("text 2,5") << QVariant("2,5") << "integer" << 2 << 0;
        QTest::newRow("-2.5") << QVariant(-2.5) << "integer" << -2 << 0;
        QTest::newRow("2.6") << QVariant(2.6) << "integer" << 3 << 0;
        QTest::newRow("255 byte") << QVariant(255) << "byte" << 255 << 0;
        QTest::newRow("256 byte") << QVariant(256) << "byte" << 0 << err::Overflow;
        // 255.5 rounds to 256 before the range check, which then overflows a byte.
        QTest::newRow("255.5 byte rounds to 256") << QVariant(255.5) << "byte" << 0 << err::Overflow;
        QTest::newRow("-1 byte") << QVariant(-1) << "byte" << 0 << err::Overflow;
        // -0.5 rounds to 0, inside the byte's range, so no error.
        QTest::newRow("-0.5 byte") << QVariant(-0.5) << "byte" << 0 << 0;
        QTest::newRow("32767") << QVariant("32767") << "integer" << 32767 << 0;
        QTest::newRow("32768") << QVariant("32768") << "integer" << 0 << err::Overflow;
        QTest::newRow("-32768") << QVariant(-32768) << "integer" << -32768 << 0;
        QTest::newRow("-32769") << QVariant(-32769) << "integer" << 0 << err::Overflow;
        QTest::newRow("long") << QVariant(70000.5) << "long" << 70000 << 0;
        QTest::newRow("long overflow") << QVariant(3e9) << "long" << 0 << err::Overflow;
        QTest::newRow("text not number") << QVariant("12a") << "integer" << 0 << err::TypeMismatch;
        // Empty text is a type mismatch; Null is an invalid use of Null.
        QTest::newRow("empty text") << QVariant("") << "byte" << 0 << err::TypeMismatch;
        QTest::newRow("null") << QVariant() << "integer" << 0 << err::InvalidUseOfNull;
    }
    void wholeNumbers() {
        QFETCH(QVariant, value);
        QFETCH(QString, target);
        QFETCH(int, expected);
        QFETCH(int, error);
        // got keeps 0 when a conversion throws, and is compared only when no error is expected.
        int got = 0;
        int thrown = 0;
        try {
            if (target == "byte") got = qv::toByte(value);
            else if (target == "integer") got = qv::toInteger(value);
            else got = qv::toLong(value);
        } catch (const qv::Error &e) {
            thrown = e.number();
        }
        QCOMPARE(thrown, error);
        if (!error) QCOMPARE(got, expected);
    }

    // 0.5 goes to 0 and 2.5 to 2, the even neighbour; -3.5 goes to -4, also even.
    void roundHalfEven() {
        QCOMPARE(qv::roundHalfEven(0.5), 0);
        QCOMPARE(qv::roundHalfEven(1.5), 2);
        QCOMPARE(qv::roundHalfEven(2.5), 2);
        QCOMPARE(qv::roundHalfEven(-3.5), -4);
    }

    // pt-BR text with a comma for decimals and points for thousands; the rows expect 1.000 as a
    // thousand yet 7.5 as seven and a half.
    void toNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("comma") << "1234,5" << 1234.5 << true;
        QTest::newRow("grouped") << "1.234,50" << 1234.5 << true;
        QTest::newRow("blanks") << " 7 " << 7.0 << true;
        QTest::newRow("negative") << "-3,25" << -3.25 << true;
        QTest::newRow("point decimal") << "7.5" << 7.5 << true;
        QTest::newRow("thousands only") << "1.000" << 1000.0 << true;
        QTest::newRow("letters") << "abc" << 0.0 << false;
        QTest::newRow("empty") << "" << 0.0 << false;
        QTest::newRow("trailing letters") << "12abc" << 0.0 << false;
    }
    void toNumber() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, ok);
        // isNumeric must agree with whether toNumber succeeds; a failing toNumber throws
        // err::TypeMismatch.
        QCOMPARE(qv::isNumeric(text), ok);
        if (ok) {
            QCOMPARE(qv::toNumber(text), value);
        } else {
            try {
                qv::toNumber(text);
                QFAIL("no error");
            } catch (const qv::Error &e) {
                QCOMPARE(e.number(), err::TypeMismatch);
            }
        }
    }

    // The number at the start of the text, 0 when there is none; whatever follows it is ignored.
    void leadingNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("digits then letters") << "12abc" << 12.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        // Here a comma ends the number while a point is its decimal sign: 3,5 gives 3 and 4.25x
        // gives 4.25.
        QTest::newRow("comma ends the number") << "  3,5" << 3.0;
        QTest::newRow("point") << "4.25x" << 4.25;
        QTest::newRow("negative") << "-7 dias" << -7.0;
        // Blanks and tabs between digits are skipped: 1 2 3 reads as 123.
        QTest::newRow("blanks inside") << " 1 2\t3" << 123.0;
        QTest::newRow("two digits of a class label") << "05" << 5.0;
        QTest::newRow("label without digits") << "Tu" << 0.0;
        // An e followed by digits is an exponent, 12e2 being 1200; with no digits after it,
        // reading stops before the e.
        QTest::newRow("exponent") << "12e2x" << 1200.0;
        QTest::newRow("e without digits") << "2ex" << 2.0;
        QTest::newRow("leading point") << ".5" << 0.5;
    }
    void leadingNumber() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(qv::leadingNumber(text), value);
    }

    // shortDate gives dd/MM/yy, fullDate dd/MM/yyyy, and longDate the day without a leading zero
    // and the month in Portuguese; an invalid date gives empty text.
    void dates() {
        const QDate d(2026, 12, 14);
        QCOMPARE(qv::shortDate(d), QString("14/12/26"));
        QCOMPARE(qv::fullDate(d), QString("14/12/2026"));
        QCOMPARE(qv::longDate(d), QString("14 de dezembro de 2026"));
        QCOMPARE(qv::longDate(QDate(2025, 3, 1)), QString("1 de março de 2025"));
        QCOMPARE(qv::shortDate(QDate(2005, 1, 2)), QString("02/01/05"));
        QCOMPARE(qv::shortDate(QDate()), QString());
    }

    // The one rule for two-digit years, in a year and in a date typed with one.
    void twoDigitYears_data() {
        // Years 00 to 29 fall in the 2000s, 30 to 99 in the 1900s.
        QTest::addColumn<int>("yy");
        QTest::addColumn<int>("year");
        QTest::newRow("00") << 0 << 2000;
        QTest::newRow("29") << 29 << 2029;
        QTest::newRow("30") << 30 << 1930;
        QTest::newRow("99") << 99 << 1999;
    }
    void twoDigitYears() {
        QFETCH(int, yy);
        QFETCH(int, year);
        QCOMPARE(qv::expandTwoDigitYear(yy), year);
        // A date typed with them reads the same year.
        QCOMPARE(qv::parseDate(QStringLiteral("01/02/%1").arg(yy, 2, 10, QLatin1Char('0'))).year(), year);
    }

    // Day and month of one or two digits and a year of two or four; any other form, or an
    // impossible day or month, gives a null date.
    void parseDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("dd/mm/yy") << "15/03/25" << QDate(2025, 3, 15);
        QTest::newRow("d/m/yy") << "5/3/25" << QDate(2025, 3, 5);
        QTest::newRow("29 is 2029") << "01/01/29" << QDate(2029, 1, 1);
        QTest::newRow("30 is 1930") << "01/01/30" << QDate(1930, 1, 1);
        QTest::newRow("four digits") << "15/03/2025" << QDate(2025, 3, 15);
        QTest::newRow("day out of range") << "31/02/25" << QDate();
        QTest::newRow("month out of range") << "10/13/25" << QDate();
        QTest::newRow("words") << "amanhã" << QDate();
        QTest::newRow("empty") << "" << QDate();
        // Three-digit years and four-digit ones with a leading zero are refused; 1000 is the first
        // year taken.
        QTest::newRow("three-digit year") << "01/01/025" << QDate();
        QTest::newRow("four digits, leading zero") << "01/01/0999" << QDate();
        QTest::newRow("first full year") << "01/01/1000" << QDate(1000, 1, 1);
    }
    void parseDate() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(qv::parseDate(text), date);
        // isDate must be true exactly when parseDate gives a valid date.
        QCOMPARE(qv::isDate(text), date.isValid());
    }

    // Only 1 to 12 have names; 0 and 13 give empty text.
    void monthNames() {
        QCOMPARE(qv::monthName(3), QString("março"));
        QCOMPARE(qv::monthName(12), QString("dezembro"));
        QCOMPARE(qv::monthName(0), QString());
        QCOMPARE(qv::monthName(13), QString());
    }

    // A fixed width padded with blanks: assignment places text at the left and cuts it at the
    // width, while setRight places it at the right and, when too long, keeps its start, so 123,45
    // at width 4 is 123,.
    void fixedText() {
        qv::FixedText usuario(15);
        QCOMPARE(QString(usuario), QString(15, ' '));
        usuario = "Maria";
        QCOMPARE(usuario.text(), QString("Maria          "));
        QCOMPARE(usuario.trimmed(), QString("Maria"));
        qv::FixedText nota(4);
        nota = "10,00";
        QCOMPARE(nota.text(), QString("10,0"));
        nota.setRight("5,5");
        QCOMPARE(nota.text(), QString(" 5,5"));
        nota.setRight("123,45");
        QCOMPARE(nota.text(), QString("123,"));
        // Cut between whole characters: an emoji at the limit is left out, a blank in its place.
        nota = QString::fromUtf8("abc\xF0\x9F\x98\x80");
        QCOMPARE(nota.text(), QString("abc "));
    }

    // setBoxText cuts to the box's maxLength of 5 UTF-16 units.
    void boxTextIsCut() {
        QLineEdit box;
        box.setMaxLength(5);
        qv::setBoxText(&box, "abcdefgh");
        QCOMPARE(box.text(), QString("abcde"));
        qv::setBoxText(&box, "ab");
        QCOMPARE(box.text(), QString("ab"));
        // Never half a character; nothing that cannot be seen.
        qv::setBoxText(&box, QString::fromUtf8("abcd\xF0\x9F\x98\x80"));
        // abcd plus the emoji's two units is 6, so the emoji is dropped; after abc it makes 5 and
        // fits.
        QCOMPARE(box.text(), QString("abcd"));
        qv::setBoxText(&box, QString::fromUtf8("abc\xF0\x9F\x98\x80"));
        QCOMPARE(box.text(), QString::fromUtf8("abc\xF0\x9F\x98\x80"));
        // An accent given as a mark of its own is composed with its letter: one unit, it fits.
        qv::setBoxText(&box, QString("abcde\u0301"));
        QCOMPARE(box.text(), QString("abcd\u00e9"));
        qv::setBoxText(&box, QString("abcdq\u0301"));
        // q with the accent mark stays two units, 6 in all, so both go.
        QCOMPARE(box.text(), QString("abcd"));
        qv::setBoxText(&box, QString(QChar(0x200F)) + "a" + QChar(0) + "b");
        // The invisible mark is removed and the NUL becomes a blank.
        QCOMPARE(box.text(), QString("a b"));
    }

    // Order ignores case and accents at first: alice before Álvaro since i precedes v, ana before
    // Ângela since a precedes g, and ÂNGELA compares equal to Ângela.
    void portugueseOrder() {
        const QStringList expected{"alice", "Álvaro", "ana", "Ângela", "Bruno", "Zé"};
        QStringList names{"Zé", "Ângela", "Bruno", "ana", "alice", "Álvaro"};
        qv::sortPortuguese(names);
        QCOMPARE(names, expected);
        QCOMPARE(qv::comparePortuguese("ÂNGELA", "Ângela"), 0);
        // By the letters seen: what another program stored before or after them does not count.
        QStringList seen{"  Zélia", QChar(0x200B) + QString("Álvaro"), "Vítor ", "Ana"};
        // Leading blanks and invisible marks are skipped when comparing, yet the strings are kept
        // as given.
        qv::sortPortuguese(seen);
        QCOMPARE(seen, (QStringList{QChar(0x200B) + QString("Álvaro"), "Ana", "Vítor ", "  Zélia"}));

        // addSorted puts each new item at its place, so adding in any order yields the same list
        // as sortPortuguese.
        QComboBox combo;
        for (const char *n : {"Zé", "Ângela", "Bruno", "ana", "alice", "Álvaro"})
            qv::addSorted(&combo, QString::fromUtf8(n));
        QStringList shown;
        for (int i = 0; i < combo.count(); ++i) shown << combo.itemText(i);
        QCOMPARE(shown, expected);
    }
};

QTEST_MAIN(TestText)
#include "test_text.moc"
