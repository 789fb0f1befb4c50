// The template library: all or nothing from its resource, and the shipped content itself. A
// playbook that fails the step rules would hand every new campaign a blocking problem; a
// note over the limit could never be sent.
#include "TemplateLibrary.h"

#include <QSet>
#include <QTest>

namespace {

// Both entries share the id s on purpose: the library still loads, and a label lookup has to
// settle on one of them.
const QByteArray situations
    = R"("situations":[{"id":"s","label":"First","detail":"d"},{"id":"s","label":"Second","detail":"d"}])";
// Two notes with a first message between them show that filtering by kind keeps the order. The
// last note names a situation that does not exist and carries an extra key, and neither stops the
// load.
const QByteArray library
    = R"("library":[{"id":"n1","kind":"note","situation":"s","name":"N1","text":"Hi {first_name}"},{"id":"f1","kind":"first","situation":"s","name":"F1","text":"Thanks"},{"id":"n2","kind":"note","situation":"x","name":"N2","text":"Hello","extra":{"a":1}}])";

// The type is spliced into the second step only, so a bad value sits deep inside otherwise valid
// data.
QByteArray playbooks(const QByteArray &type)
{
    return R"("playbooks":[{"id":"p","situation":"s","name":"P","detail":"d","steps":[{"id":"a","type":"visit","wait_days":0},{"id":"b","type":")"
        + type + R"(","wait_days":1}]}])";
}

} // namespace

class TestTemplates : public QObject
{
    Q_OBJECT

private slots:
    void allOrNothing_data();
    void allOrNothing();
    void lookups();
    void shippedLibraryIsComplete();
    void shippedPlaybooksPassTheRules();
    void shippedTextsPassTheRules();
};

void TestTemplates::allOrNothing_data()
{
    // The fragments are bare key and value pairs; each row adds the outer braces and the commas
    // between them.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("well formed") << "{" + situations + "," + library + "," + playbooks("invite")
            + "}" << true;
    // A single unknown step type empties the whole library, including the situations and messages
    // that were well formed.
    QTest::newRow("one step of type call")
        << "{" + situations + "," + library + "," + playbooks("call") + "}" << false;
    QTest::newRow("without library") << "{" + situations + "," + playbooks("invite") + "}" << false;
    QTest::newRow("not JSON") << QByteArray("{") << false;
    QTest::newRow("nothing") << QByteArray() << false;
}

void TestTemplates::allOrNothing()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, loaded);
    // Failure shows as empty lists in the returned value. Comparing all three with the same flag
    // rules out a half-filled library.
    const TemplateLibrary lib = TemplateLibrary::load(json);
    QCOMPARE(!lib.situations.isEmpty(), loaded);
    QCOMPARE(!lib.library.isEmpty(), loaded);
    QCOMPARE(!lib.playbooks.isEmpty(), loaded);
}

void TestTemplates::lookups()
{
    const TemplateLibrary lib
        = TemplateLibrary::load("{" + situations + "," + library + "," + playbooks("like") + "}");
    QStringList notes;
    for (const auto &m : lib.messages(u"note"_qs))
        notes << m.id;
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(notes, (QStringList{"n1", "n2"}));
    // Kinds are compared with case, so "Note" finds nothing.
    QVERIFY(lib.messages(u"Note"_qs).isEmpty());
    // With two situations of id s, the first one in the file wins.
    QCOMPARE(lib.situationLabel(u"s"_qs), u"First"_qs);
    // An unknown id comes back unchanged, so a caller gets some text to show in either case.
    QCOMPARE(lib.situationLabel(u"nowhere"_qs), u"nowhere"_qs);
    QVERIFY(lib.playbook(u"p"_qs));
    QCOMPARE(lib.playbook(u"p"_qs)->steps.size(), 2);
    // P is the playbook's name; the lookup goes by id, with case, and yields null here.
    QVERIFY(!lib.playbook(u"P"_qs));
}

void TestTemplates::shippedLibraryIsComplete()
{
    const TemplateLibrary &lib = TemplateLibrary::shared();
    // A failed load leaves empty lists, and the loops below would then pass without checking
    // anything. These checks come first for that reason.
    QVERIFY(!lib.situations.isEmpty());
    QVERIFY(!lib.playbooks.isEmpty());
    for (const char *kind : {"note", "first", "followup"})
        QVERIFY2(!lib.messages(QString::fromLatin1(kind)).isEmpty(), kind);

    // The sample account builds its three campaigns from these, and its people stand at
    // steps 1 to 3.
    for (const QString &id : {u"pb-commenters"_qs, u"pb-hiring"_qs, u"pb-event"_qs}) {
        const auto *playbook = lib.playbook(id);
        // QVERIFY2 returns from the test when it fails, so the next line never dereferences a null
        // playbook.
        QVERIFY2(playbook, qPrintable(id));
        QVERIFY2(playbook->steps.size() >= 3, qPrintable(id));
    }
    QVERIFY(!lib.playbook(u"blank"_qs));

    // Filled here, then used below to resolve the situation of each message and playbook. The load
    // itself accepts duplicate and dangling ids, so the shipped data is held to stricter rules in
    // this test.
    QSet<QString> situationIDs;
    for (const auto &s : lib.situations) {
        QVERIFY2(!situationIDs.contains(s.id), qPrintable(s.id));
        situationIDs << s.id;
        QVERIFY(!s.label.isEmpty() && !s.detail.isEmpty());
    }
    // Messages and playbooks share one set, so an id may not occur in both; situations have a set
    // of their own.
    QSet<QString> ids;
    for (const auto &m : lib.library) {
        QVERIFY2(!ids.contains(m.id), qPrintable(m.id));
        ids << m.id;
        QVERIFY2(situationIDs.contains(m.situation), qPrintable(m.id));
        QVERIFY2(QStringList({"note", "first", "followup"}).contains(m.kind), qPrintable(m.id));
    }
    for (const auto &p : lib.playbooks) {
        QVERIFY2(!ids.contains(p.id), qPrintable(p.id));
        ids << p.id;
        QVERIFY2(situationIDs.contains(p.situation), qPrintable(p.id));
        QVERIFY(!p.name.isEmpty() && !p.detail.isEmpty());
    }
}

void TestTemplates::shippedPlaybooksPassTheRules()
{
    for (const auto &p : TemplateLibrary::shared().playbooks) {
        // Only blocking problems fail the test. A playbook may carry a warning, such as messages
        // without a connection request.
        for (const StepProblem &problem : StepRules::problems(p.steps))
            QVERIFY2(!problem.blocking, qPrintable(p.id + u": "_qs + problem.message));

        // Already within what the editor keeps: clamping changes nothing, waits stay in the
        // main line's range and branches hold only visits and likes.
        QList<CampaignStep> clamped = p.steps;
        // Clamping works in place, hence the copy. An unchanged copy means that a branch's first
        // wait lies between 1 and 21 and that its waits fit into 21 days.
        StepRules::clampBranch(clamped);
        QVERIFY2(clamped == p.steps, qPrintable(p.id));
        // Starts afresh for each playbook: ids must be unique across its main line and branches,
        // while two playbooks may use the same ones.
        QSet<QString> stepIDs;
        for (const CampaignStep &step : p.steps) {
            QVERIFY2(step.waitDays >= 0 && step.waitDays <= 30, qPrintable(step.id));
            QVERIFY2(!stepIDs.contains(step.id), qPrintable(step.id));
            stepIDs << step.id;
            // An absent branch becomes an empty list and the loop is skipped. The temporary list
            // lives until the loop ends, so the references into it stay valid.
            for (const CampaignStep &b : step.unaccepted.value_or(QList<CampaignStep>())) {
                // Checked per branch step, so only a branch that holds something demands an invite
                // as its owner.
                QVERIFY2(step.type == StepType::invite, qPrintable(step.id));
                QVERIFY2(b.type == StepType::visit || b.type == StepType::like, qPrintable(b.id));
                QVERIFY2(!stepIDs.contains(b.id), qPrintable(b.id));
                stepIDs << b.id;
            }
        }
    }
}

void TestTemplates::shippedTextsPassTheRules()
{
    // Gathers the known variables that occur in at least one shipped text, for the comparison
    // after the loop.
    QSet<QString> used;
    for (const auto &m : TemplateLibrary::shared().library) {
        QVERIFY2(StepRules::unknownVariables(m.text).isEmpty(), qPrintable(m.id));
        QVERIFY2(!m.text.trimmed().isEmpty(), qPrintable(m.id));
        // The length limit concerns notes alone, and it counts visible characters just as the step
        // rules do.
        if (m.kind == u"note")
            QVERIFY2(StepRules::characterCount(m.text) <= StepRules::maxNoteLength,
                     qPrintable(m.id));
        for (const auto &v : StepRules::variables) {
            // The braces are part of the search, so the plain word "title" in a text does not
            // count as use of the variable.
            if (m.text.contains(u'{' + QString::fromLatin1(v.key) + u'}'))
                used << QString::fromLatin1(v.key);
        }
    }
    // Only known keys enter the set, so equal sizes mean that each variable appears in some
    // shipped text. A new variable therefore needs a text that uses it. The cast gives QCOMPARE
    // two operands of one type.
    QCOMPARE(used.size(), qsizetype(StepRules::variables.size()));
}

QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
