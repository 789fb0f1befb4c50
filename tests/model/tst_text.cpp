// The one reading of text every screen shares: two copies that disagreed gave a decomposed
// letter or a flag different initials in two discs, and trimmed a no-break space in one place
// and not in another.
#include "Text.h"

#include <QTest>

// Each check is a pair of slots: Qt Test calls the one ending in _data first to fill a table, then
// runs its partner once per row. The pairs share no state, so rows can be added or reordered
// freely.
class TestText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hardCases_data();
    void hardCases();
    void outsideText_data();
    void outsideText();
    void afterSend_data();
    void afterSend();
};

// Each row gives an input and then five expected results in the order of the columns. Four
// neighbouring columns have the same type, so two swapped values still compile and show up merely
// as a failed comparison.
void TestText::hardCases_data()
{
    QTest::addColumn<QString>("text");
    // The row values must have exactly this type, as Qt Test checks it when they are streamed in.
    // That is why the counts below are wrapped in qsizetype(...).
    QTest::addColumn<qsizetype>("characters");
    QTest::addColumn<QString>("firstThree");
    QTest::addColumn<QString>("initials");
    QTest::addColumn<QString>("spacesAndTabs");
    QTest::addColumn<QString>("whiteSpace");

    // Three emoji and two joiners make 8 UTF-16 units, and the flag's two regional indicators make
    // 4, yet each sequence has to count as one character.
    const QString family = QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467");
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");

    QTest::newRow("two plain words") << u"ada lovelace"_qs << qsizetype(12) << u"ada"_qs << u"AL"_qs
                                     << u"ada lovelace"_qs << u"ada lovelace"_qs;
    QTest::newRow("one word") << u"velto"_qs << qsizetype(5) << u"vel"_qs << u"V"_qs << u"velto"_qs
                              << u"velto"_qs;
    // Leading spaces count as characters, so the first three are two spaces and "a". The empty
    // pieces between neighbouring spaces must not yield initials, and trimming leaves the inner
    // run of three spaces alone.
    QTest::newRow("extra spaces between and around")
        << u"  ada   lovelace "_qs << qsizetype(17) << u"  a"_qs << u"AL"_qs << u"ada   lovelace"_qs
        << u"ada   lovelace"_qs;
    QTest::newRow("three words give two letters")
        << u"grace brewster hopper"_qs << qsizetype(21) << u"gra"_qs << u"GB"_qs
        << u"grace brewster hopper"_qs << u"grace brewster hopper"_qs;
    QTest::newRow("decomposed letter stays whole")
        << QStringLiteral("e\u0301mile zola") << qsizetype(10) << QStringLiteral("e\u0301mi")
        << QStringLiteral("E\u0301Z") << QStringLiteral("e\u0301mile zola")
        << QStringLiteral("e\u0301mile zola");
    QTest::newRow("precomposed letters") << u"élise ørsted"_qs << qsizetype(12) << u"éli"_qs
                                         << u"ÉØ"_qs << u"élise ørsted"_qs << u"élise ørsted"_qs;
    // Both marks belong to the "a", so 6 units make 4 characters, and the space is the third of
    // them.
    QTest::newRow("stacked combining marks")
        << QStringLiteral("a\u0308\u0301b c") << qsizetype(4) << QStringLiteral("a\u0308\u0301b ")
        << QStringLiteral("A\u0308\u0301C") << QStringLiteral("a\u0308\u0301b c")
        << QStringLiteral("a\u0308\u0301b c");
    QTest::newRow("flag is one character")
        << flag + u" paris"_qs << qsizetype(7) << flag + u" p"_qs << flag + u"P"_qs
        << flag + u" paris"_qs << flag + u" paris"_qs;
    QTest::newRow("family joined by zero-width joiners")
        << family + u" day"_qs << qsizetype(5) << family + u" d"_qs << family + u"D"_qs
        << family + u" day"_qs << family + u" day"_qs;
    // The modifier joins the emoji before it: 4 units, one character. Asking for three characters
    // of such a text gives back all there is.
    QTest::newRow("skin tone modifier")
        << QStringLiteral("\U0001F44D\U0001F3FD") << qsizetype(1)
        << QStringLiteral("\U0001F44D\U0001F3FD") << QStringLiteral("\U0001F44D\U0001F3FD")
        << QStringLiteral("\U0001F44D\U0001F3FD") << QStringLiteral("\U0001F44D\U0001F3FD");
    // This letter takes a surrogate pair, so 10 units make 9 characters; taking a single unit as
    // the initial would leave half a pair.
    QTest::newRow("letter outside the basic plane")
        << QStringLiteral("\U0001D49Cda byron") << qsizetype(9) << QStringLiteral("\U0001D49Cda")
        << QStringLiteral("\U0001D49CB") << QStringLiteral("\U0001D49Cda byron")
        << QStringLiteral("\U0001D49Cda byron");
    // Initials split at the plain space alone and do not trim first. With no plain space here the
    // text is one word, whose first character is the no-break space itself.
    QTest::newRow("no-break spaces trimmed, yet no word separator")
        << QStringLiteral("\u00a0ada\u00a0lovelace\u00a0") << qsizetype(14)
        << QStringLiteral("\u00a0ad") << QStringLiteral("\u00a0") << u"ada\u00a0lovelace"_qs
        << u"ada\u00a0lovelace"_qs;
    QTest::newRow("other space separators")
        << QStringLiteral("\u2003ada\u3000") << qsizetype(5) << QStringLiteral("\u2003ad")
        << QStringLiteral("\u2003") << u"ada"_qs << u"ada"_qs;
    QTest::newRow("a tab is no word separator") << u"ana\truiz"_qs << qsizetype(8) << u"ana"_qs
                                                << u"A"_qs << u"ana\truiz"_qs << u"ana\truiz"_qs;
    // Splitting at spaces gives "\tana" and "ruiz\t", so the first initial is the tab. Both trims
    // take mixed runs of tabs and spaces off the ends.
    QTest::newRow("tabs and spaces around") << u" \tana ruiz\t "_qs << qsizetype(12) << u" \ta"_qs
                                            << u"\tR"_qs << u"ana ruiz"_qs << u"ana ruiz"_qs;
    // The two trims differ here: the one for spaces and tabs stops at the first line break, while
    // the one for white space goes on to "ada". CR LF counts once, so 8 units make 7 characters.
    QTest::newRow("line breaks stay for spaces and tabs")
        << u" \nada\r\n "_qs << qsizetype(7) << u" \na"_qs << u"\n"_qs << u"\nada\r\n"_qs
        << u"ada"_qs;
    QTest::newRow("next-line and paragraph separators are white space")
        << QStringLiteral("\u0085ada\u2029") << qsizetype(5) << QStringLiteral("\u0085ad")
        << QStringLiteral("\u0085") << QStringLiteral("\u0085ada\u2029") << u"ada"_qs;
    // Despite its name, U+200B is a format character and not a space in Unicode, so both trims
    // keep it, and it counts as a character and as an initial.
    QTest::newRow("a zero-width space is not white space")
        << QStringLiteral("\u200Bada") << qsizetype(4) << QStringLiteral("\u200Bad")
        << QStringLiteral("\u200B") << QStringLiteral("\u200Bada") << QStringLiteral("\u200Bada");
    // The pair must never be split, so even the initial is both units. Trimming white space leaves
    // nothing, whereas trimming spaces and tabs changes nothing.
    QTest::newRow("CR LF is one character")
        << u"\r\n"_qs << qsizetype(1) << u"\r\n"_qs << u"\r\n"_qs << u"\r\n"_qs << QString();
    QTest::newRow("only spaces") << u"   "_qs << qsizetype(3) << u"   "_qs << QString() << QString()
                                 << QString();
    QTest::newRow("empty") << QString() << qsizetype(0) << QString() << QString() << QString()
                           << QString();
    // Upper-casing can lengthen text: "ß" becomes "SS", so two initials can take three letters.
    // Code that shows them cannot count on a length of two.
    QTest::newRow("sharp s upper-cases to two letters")
        << u"ßara oz"_qs << qsizetype(7) << u"ßar"_qs << u"SSO"_qs << u"ßara oz"_qs
        << u"ßara oz"_qs;
}

void TestText::hardCases()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, characters);
    QFETCH(QString, firstThree);
    QFETCH(QString, initials);
    QFETCH(QString, spacesAndTabs);
    QFETCH(QString, whiteSpace);
    QCOMPARE(Text::characterCount(text), characters);
    QCOMPARE(Text::firstCharacters(text, 3), firstThree);
    QCOMPARE(Text::initials(text), initials);
    QCOMPARE(Text::trimSpacesAndTabs(text), spacesAndTabs);
    QCOMPARE(Text::trimWhiteSpace(text), whiteSpace);
    // The readers of people files trim views of their cells the same way.
    QCOMPARE(Text::trimSpacesAndTabs(QStringView(text)).toString(), spacesAndTabs);
    QCOMPARE(Text::trimWhiteSpace(QStringView(text)).toString(), whiteSpace);
    // Blank means that trimming white space leaves nothing, so the expectation follows from that
    // column: "\r\n" is blank, a lone zero-width space would not be.
    QCOMPARE(Text::isBlank(text), whiteSpace.isEmpty());
}

// A right-to-left override in a name once reversed the rest of the line it was shown in, and a
// name with line breaks added lines to a one-line place.
void TestText::outsideText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("keepLines");
    QTest::addColumn<QString>("isolated");
    QTest::addColumn<QString>("oneLine");

    // U+2068 opens an isolate whose direction comes from its first strong character, and U+2069
    // closes it, so the text inside cannot reorder what stands around it.
    const QString fsi = QStringLiteral("\u2068");
    const QString pdi = QStringLiteral("\u2069");
    QTest::newRow("plain name") << u"Ada Lovelace"_qs << false << fsi + u"Ada Lovelace"_qs + pdi
                                << u"Ada Lovelace"_qs;
    // Nothing to isolate means no marks either, so callers can still test the result for
    // emptiness.
    QTest::newRow("empty stays empty") << QString() << false << QString() << QString();
    QTest::newRow("right-to-left name")
        << QStringLiteral("\u05D3\u05E0\u05D4 \u05DB\u05D4\u05DF") << false
        << fsi + QStringLiteral("\u05D3\u05E0\u05D4 \u05DB\u05D4\u05DF") + pdi
        << QStringLiteral("\u05D3\u05E0\u05D4 \u05DB\u05D4\u05DF");
    // The override needs no closer of its own, since in the bidirectional algorithm the end of an
    // isolate also ends the overrides opened within it.
    QTest::newRow("override left open ends inside")
        << QStringLiteral("99.0\u202E") << false << fsi + QStringLiteral("99.0\u202E") + pdi
        << QStringLiteral("99.0\u202E");
    // Kept, the leading U+2069 would close the outer isolate at once and let the override act on
    // the surrounding line. The isolated form drops it; the one-line form leaves it in.
    QTest::newRow("stray closer cannot end the isolate early")
        << QStringLiteral("\u2069\u202Eevil") << false << fsi + QStringLiteral("\u202Eevil") + pdi
        << QStringLiteral("\u2069\u202Eevil");
    // The inner U+2067 would use up the single closer, leaving the outer isolate open, so a second
    // one is added.
    QTest::newRow("isolate left open is closed")
        << QStringLiteral("a\u2067b") << false << fsi + QStringLiteral("a\u2067b") + pdi + pdi
        << QStringLiteral("a\u2067b");
    QTest::newRow("balanced isolate inside is kept")
        << QStringLiteral("a\u2066b\u2069c") << false
        << fsi + QStringLiteral("a\u2066b\u2069c") + pdi << QStringLiteral("a\u2066b\u2069c");
    // CR LF turns into one space, not two.
    QTest::newRow("line breaks in a name become spaces")
        << u"Ada\nLovelace\r\nPhD"_qs << false << fsi + u"Ada Lovelace PhD"_qs + pdi
        << u"Ada Lovelace PhD"_qs;
    QTest::newRow("unicode line and paragraph separators")
        << QStringLiteral("a\u2028b\u2029c\u0085d") << false << fsi + u"a b c d"_qs + pdi
        << u"a b c d"_qs;
    // The break stays outside the marks and each line gets its own pair, because a paragraph break
    // ends any open isolate. The one-line form ignores keepLines and puts a space there.
    QTest::newRow("kept lines are isolated one by one")
        << QStringLiteral("first\n\u202Esecond") << true
        << fsi + u"first"_qs + pdi + u"\n"_qs + fsi + QStringLiteral("\u202Esecond") + pdi
        << QStringLiteral("first \u202Esecond");
    // Each break becomes its own space in the one-line form, so the empty line leaves two.
    QTest::newRow("kept empty line stays bare")
        << u"a\n\nb"_qs << true << fsi + u"a"_qs + pdi + u"\n\n"_qs + fsi + u"b"_qs + pdi
        << u"a  b"_qs;
}

void TestText::outsideText()
{
    QFETCH(QString, text);
    QFETCH(bool, keepLines);
    QFETCH(QString, isolated);
    QFETCH(QString, oneLine);
    QCOMPARE(Text::isolate(text, keepLines ? Text::Lines::keep : Text::Lines::join), isolated);
    QCOMPARE(Text::oneLine(text), oneLine);
}

// The columns are the field as it stands now, the draft as it was when sent, and what should
// remain. Qt Test turns plain string literals into QString, so they fit these columns.
void TestText::afterSend_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("draft");
    QTest::addColumn<QString>("kept");
    QTest::newRow("nothing typed since") << "Hi Ana"
                                         << "Hi Ana"
                                         << "";
    QTest::newRow("typed after it") << "Hi Ana, and"
                                    << "Hi Ana"
                                    << ", and";
    // The white space that followed the sent text goes too, so the rest starts at "P.S." and not
    // with line breaks.
    QTest::newRow("draft with white space around") << " Hi Ana\n\nP.S."
                                                   << " Hi Ana\n"
                                                   << "P.S.";
    // The field no longer starts with the draft and its two spaces, but it does start with the
    // trimmed text "Hi Ana", which is enough to find the rest.
    QTest::newRow("white space before it removed since") << "Hi Ana more"
                                                         << "  Hi Ana"
                                                         << "more";
    // When the field no longer starts with the sent text, nothing is cut, as a wrong guess would
    // lose typing. The same holds for text typed in front of it.
    QTest::newRow("sent text edited") << "Hi Anna"
                                      << "Hi Ana"
                                      << "Hi Anna";
    QTest::newRow("field emptied") << ""
                                   << "Hi Ana"
                                   << "";
    QTest::newRow("text typed in front") << "Oh, Hi Ana"
                                         << "Hi Ana"
                                         << "Oh, Hi Ana";
}

// After a send the composer keeps only what was typed after the text that went.
void TestText::afterSend()
{
    QFETCH(QString, now);
    QFETCH(QString, draft);
    QFETCH(QString, kept);
    // The third argument is the text as it went out, which is the draft without its outer white
    // space.
    QCOMPARE(Text::afterSend(now, draft, Text::trimWhiteSpace(draft)), kept);
}

// No application object is created, so tests added here cannot rely on one. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestText)
#include "tst_text.moc"
