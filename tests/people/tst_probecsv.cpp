// velto-probe csv: a people file as one JSON object, or its reading error on standard error
// with exit 1, numbers in the environment's locale.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The order of the fields matters: probe() fills them by position.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the probe once and waits for it. The fixed default locale keeps the system's own error
// texts in English, which the row for a missing file relies on.
Run probe(const QStringList &args, const QString &locale = u"C.UTF-8"_qs)
{
    QProcess process;
    // The probe keeps the rest of the environment, such as its library paths. LC_ALL outranks LANG
    // and the other LC_ variables, so setting it alone decides the locale.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_qs, locale);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELTO_PROBE), args);
    // Also false when the program could not be started at all. qFatal ends the whole test run, as
    // a helper that returns a value cannot use QVERIFY.
    if (!process.waitForFinished(30000))
        qFatal("the probe did not finish");
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QString fixture(const QString &name)
{
    return QDir(QStringLiteral(VELTO_FIXTURES)).filePath(name);
}

} // namespace

class TestProbeCsv : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void numbersFollowTheLocale_data();
    void numbersFollowTheLocale();

private:
    // Keeps the generated file for both locale rows and is removed with the test object.
    QTemporaryDir m_dir;
};

// The expected output is compared byte for byte, key order and closing line break included. The
// JSON stands in raw strings so its quotes need no escapes; the line break is a plain literal
// because a raw string would keep the backslash.
void TestProbeCsv::answers_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    // The rows keep each cell as read, while the people get the link in its standard form: http,
    // the uk host, the end slash and the query are gone. The second row has "something" in the
    // link column, so it counts as skipped.
    QTest::newRow("tabs: header cells as read, rows, mapping in field order, skipped")
        << QStringList{"csv", fixture(u"tabs-mapped.tsv"_qs)} << 0
        << QByteArray(R"({"fileName":"tabs-mapped.tsv","header":["First Name","Last Name",)"
                      R"("Profile URL"],"rows":[["June","Hallett","http://uk.linkedin.com/in/)"
                      R"(june-hallett/?trk=people"],["not a link","Nobody","something"]],)"
                      R"("mapping":{"linkedinURL":2,"firstName":0,"lastName":1},"people":[{)"
                      R"("linkedinUrl":"https://www.linkedin.com/in/june-hallett","firstName":)"
                      R"("June","lastName":"Hallett"}],"skipped":1})"
                      "\n")
        << QByteArray();
    // A full name is split at its first space: Kemal "KO" Ortega gives Kemal and "KO" Ortega. The
    // semicolon in Quarry Lane; Foods is inside quotes, so it stays in the cell though semicolons
    // part the columns.
    QTest::newRow("byte-order mark and quotes: only the values present")
        << QStringList{"csv", fixture(u"bom-crlf-semicolon.csv"_qs)} << 0
        << QByteArray(R"({"fileName":"bom-crlf-semicolon.csv","header":["Profile","Name",)"
                      R"("Company"],"rows":[["https://www.linkedin.com/in/robin-ashby",)"
                      R"("Robin Ashby","Quarry Lane; Foods"],["linkedin.com/in/kemal-ortega",)"
                      R"("Kemal \"KO\" Ortega","Bluepine Studio"]],"mapping":{"linkedinURL":0,)"
                      R"("fullName":1,"company":2},"people":[{"linkedinUrl":)"
                      R"("https://www.linkedin.com/in/robin-ashby","firstName":"Robin",)"
                      R"("lastName":"Ashby","company":"Quarry Lane; Foods"},{"linkedinUrl":)"
                      R"("https://www.linkedin.com/in/kemal-ortega","firstName":"Kemal",)"
                      R"("lastName":"\"KO\" Ortega","company":"Bluepine Studio"}],"skipped":0})"
                      "\n")
        << QByteArray();
    // The only link is in the sixth row, under Company, and does not turn that column into the
    // link column. The mapping has no linkedinURL, so all six rows are skipped, yet the exit code
    // is 0.
    QTest::newRow("no link column: an empty mapping entry is left out")
        << QStringList{"csv", fixture(u"link-after-five.csv"_qs)} << 0
        << QByteArray(R"({"fileName":"link-after-five.csv","header":["Name","Company"],"rows":)"
                      R"([["Kai Moreno","Copperfield"],["Ada","Brightline"],["Bo","Kestrel"],)"
                      R"(["Cy","Oakridge"],["Dee","Lumen"],["Eve","linkedin.com/in/eve"]],)"
                      R"("mapping":{"fullName":0,"company":1},"people":[],"skipped":6})"
                      "\n")
        << QByteArray();
    // From here on the reads fail: nothing goes to standard output, so a caller never gets half an
    // object.
    QTest::newRow("a header line alone")
        << QStringList{"csv", fixture(u"header-only.csv"_qs)} << 1 << QByteArray()
        << QByteArray("read error: The file has no people in it.\n");
    QTest::newRow("a link in the header")
        << QStringList{"csv", fixture(u"link-in-header.csv"_qs)} << 1 << QByteArray()
        << QByteArray("read error: The first row should be the column names (linkedin_url, "
                      "first_name, …). Add a header row and try again.\n");
    QTest::newRow("a quote that never closes")
        << QStringList{"csv", fixture(u"unclosed-quote.csv"_qs)} << 1 << QByteArray()
        << QByteArray("read error: A quote in row 2 never closes. Add the closing quote and try "
                      "again.\n");
    QTest::newRow("not UTF-8") << QStringList{"csv", fixture(u"latin1.csv"_qs)} << 1 << QByteArray()
                               << QByteArray("read error: The file is not UTF-8 text. Save it as "
                                             "UTF-8 CSV and try again.\n");
    // The path is the fixtures folder itself. It exists, so it gets another message than a missing
    // file does.
    QTest::newRow("a folder") << QStringList{"csv", QStringLiteral(VELTO_FIXTURES)} << 1
                              << QByteArray()
                              << QByteArray("read error: That is not a file Velto can read. "
                                            "Pick a CSV, TSV or text file.\n");
    // Depends on there being no missing.csv among the fixtures; the words in brackets are the
    // system's own.
    QTest::newRow("a missing file")
        << QStringList{"csv", fixture(u"missing.csv"_qs)} << 1 << QByteArray()
        << QByteArray("read error: The file could not be read (No such file or directory).\n");
    // A wrong call exits with 2, which tells it apart from a file that could not be read, with 1.
    QTest::newRow("no file named")
        << QStringList{"csv"} << 2 << QByteArray() << QByteArray("csv: give one FILE\n");
}

void TestProbeCsv::answers()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const Run run = probe(args);
    // Standard error is compared first, so that when a run fails unexpectedly the report shows the
    // probe's own message and not just an empty output.
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, exitCode);
}

// The same count of 5001 is expected with the grouping mark of each locale, a comma or a point.
void TestProbeCsv::numbersFollowTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("number");
    QTest::newRow("English") << u"en_US.UTF-8"_qs << QByteArray("5,001");
    QTest::newRow("German") << u"de_DE.UTF-8"_qs << QByteArray("5.001");
}

void TestProbeCsv::numbersFollowTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, number);
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(u"big.csv"_qs);
    // The second row finds the file of the first and uses it again. The QFile lives in this block
    // only, so it is closed and its last lines are written out before the probe opens the path.
    if (!QFile::exists(path)) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("url\n");
        // One person more than the 5,000 allowed, each with a link of their own.
        for (int i = 0; i < 5001; ++i)
            file.write("linkedin.com/in/p" + QByteArray::number(i) + '\n');
    }
    const Run run = probe({u"csv"_qs, path}, locale);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    // The line is the last one: the runtime may warn about a locale it does not have first.
    QVERIFY2(run.err.endsWith("read error: That file has " + number
                              + " people. Up to 5,000 at a time; split it and import twice.\n"),
             run.err.constData());
}

// The tests only start a process and compare bytes, so a core application is enough and no display
// is needed.
QTEST_GUILESS_MAIN(TestProbeCsv)
#include "tst_probecsv.moc"
