// The LinkedIn profile-link rule: which spellings of a profile link are one, which texts are
// no profile link at all, and the canonical address each gives.
#include "LinkedinAddress.h"

#include <QTest>

namespace {

// Builds the expected address from the module's own prefix, so the rows state just the identifier
// and the text of the prefix itself is not checked here.
QString link(const QString &id)
{
    return LinkedinAddress::profilePrefix() + id;
}

} // namespace

class TestLinkedinAddress : public QObject
{
    Q_OBJECT

private slots:
    void profileURL_data();
    void profileURL();
};

void TestLinkedinAddress::profileURL_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address"); // empty: not a profile link

    // An empty id means that the text must be refused; otherwise the row expects the canonical
    // prefix followed by this id, whatever scheme, host prefix or query the text had.
    const auto row = [](const char *name, const QString &text, const QString &id) {
        QTest::newRow(name) << text << (id.isEmpty() ? QString() : link(id));
    };
    row("bare domain and path", u"linkedin.com/in/kai"_qs, u"kai"_qs);
    row("secure scheme, www and trailing slash", u"https://www.linkedin.com/in/kai/"_qs, u"kai"_qs);
    row("country prefix and query", u"http://uk.linkedin.com/in/Kai-M?trk=x"_qs, u"Kai-M"_qs);
    row("fragment, surrounding white space", u"  https://www.linkedin.com/in/kai#about \n"_qs,
        u"kai"_qs);
    // Scheme, host and the /IN/ part match in any case, but the identifier keeps the case it was
    // typed in.
    row("capitals in scheme and host, case of the id kept",
        u"HTTPS://WWW.LINKEDIN.COM/IN/Kai_Moreno"_qs, u"Kai_Moreno"_qs);
    // The escapes are not decoded: %C3%BC stays as it is and does not become a letter.
    row("percent escapes and dots kept", u"linkedin.com/in/j%C3%BCrgen.k"_qs, u"j%C3%BCrgen.k"_qs);
    row("a company page", u"https://www.linkedin.com/company/bluepine"_qs, {});
    row("a profile sub-page", u"linkedin.com/in/kai/details/skills"_qs, {});
    row("two slashes after the id", u"linkedin.com/in/kai//"_qs, {});
    row("no identifier", u"linkedin.com/in/"_qs, {});
    row("a dot for an identifier", u"linkedin.com/in/."_qs, {});
    row("two dots for an identifier", u"https://www.linkedin.com/in/../"_qs, {});
    // Hyphen, underscore and percent sign may each occur in an identifier, as rows above show, but
    // they don't make one by themselves.
    row("punctuation only", u"linkedin.com/in/-_%"_qs, {});
    row("a four-letter host prefix", u"abcd.linkedin.com/in/kai"_qs, {});
    row("a prefix without its dot", u"xlinkedin.com/in/kai"_qs, {});
    row("another scheme", u"ftp://linkedin.com/in/kai"_qs, {});
    // White space around the link is dropped, but a line break inside it refuses the whole text,
    // even in the query that would be cut off anyway.
    row("a line break in the query", u"linkedin.com/in/kai?a\nb"_qs, {});
    row("the domain as a subdomain of another", u"www.linkedin.com.example.com/in/kai"_qs, {});
    // U+212A is the Kelvin sign, which Unicode case folding turns into a plain k. A
    // case-insensitive match with Unicode rules would take this domain for the real one.
    row("a look-alike letter in the domain", u"lin\u212Aedin.com/in/kai"_qs, {});
    row("a space inside the id", u"linkedin.com/in/kai moreno"_qs, {});
    row("empty", QString(), {});
}

void TestLinkedinAddress::profileURL()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    const std::optional<QString> found = LinkedinAddress::profileURL(text);
    // A refused text gives no value, which value_or turns into the empty string that such rows
    // expect.
    QCOMPARE(found.value_or(QString()), address);
}

QTEST_GUILESS_MAIN(TestLinkedinAddress)
#include "tst_linkedinaddress.moc"
