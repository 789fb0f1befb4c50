// The wire form: a response either becomes exactly the record it describes or fails as a
// whole. A lenient reader would let half-read or mistyped answers into the app; a writer that
// drops or nulls members would change what the backend stores.
#include "Campaign.h"
#include "CampaignPerson.h"
#include "InboxItem.h"
#include "LinkedinStatus.h"
#include "PeopleChoice.h"
#include "SupportTicket.h"
#include "TemplateLibrary.h"

#include <QTest>

namespace {

using Decoder = bool (*)(QByteArrayView);

// Copies the record's key list, in its order, into a type that a test column can hold and that can
// be joined for comparison.
template <typename T> QByteArrayList keysFor()
{
    const auto &keys = Wire::keysOf<T>();
    return QByteArrayList(keys.begin(), keys.end());
}

// Turns the outcome into a flag and drops the value. Just DecodeError counts as a refusal; any
// other exception passes through, so a reader failing in another way is not mistaken for one that
// rejected its input.
template <typename T> bool decodes(QByteArrayView json)
{
    try {
        (void)Wire::decode<T>(json);
        return true;
    } catch (const DecodeError &) {
        return false;
    }
}

// Table rows name their record as text, and this maps the name to the matching instance of
// decodes(). A name ending in [] stands for a list of that record. A new name used in
// reader_data() needs an entry here.
Decoder decoderFor(const QString &type)
{
    static const QHash<QString, Decoder> decoders{
        {u"ChatMessage"_qs, &decodes<ChatMessage>},
        {u"ChatMessage[]"_qs, &decodes<QList<ChatMessage>>},
        {u"Counts"_qs, &decodes<Campaign::Counts>},
        {u"CampaignStep"_qs, &decodes<CampaignStep>},
        {u"PeoplePage"_qs, &decodes<PeoplePage>},
    };
    // An unlisted name gives a null pointer, which reader() checks before the call.
    return decoders.value(type);
}

// A compact record in field order, so that its encoding must give back the same bytes.
template <typename T> QByteArray roundtrip(QByteArrayView json)
{
    return Wire::encode(Wire::decode<T>(json));
}

using Roundtrip = QByteArray (*)(QByteArrayView);

// Holds the required members alone, since "at" may be absent. Many rows build their broken
// variants from these bytes, so a change here reaches them too.
const QByteArray chat = R"({"id":"1","text":"hi","mine":true})";
// Must stay compact and in field order, because it also serves as a round-trip input whose bytes
// have to come back unchanged.
const QByteArray inboxItem
    = R"({"id":"o1","person_name":"Ada Quinn","profile_url":"https://example.test/in/a","state":"replied","unread":1,"last_at":"2025-03-05T10:00:00Z","created_at":"2025-03-01T10:00:00Z"})";

// Adds an unknown member made of nested empty arrays: nested(2) ends in "extra":[[]]}. Apart from
// the depth the record is valid, so a refusal can come from the depth alone.
QByteArray nested(int depth)
{
    return R"({"id":"1","text":"hi","mine":true,"extra":)" + QByteArray(depth, '[')
        + QByteArray(depth, ']') + "}";
}

// Equality and hashing agree: equal records hash alike (where they hash at all), and a
// difference in any one field, however small, makes the records unequal.
template <typename T> int compareRecords(QByteArrayView a, QByteArrayView b)
{
    // Both sides come through the reader, so a field it failed to fill would make two different
    // inputs look equal and fail the row.
    const T first = Wire::decode<T>(a);
    const T second = Wire::decode<T>(b);
    if (!(first == second))
        return 0;
    // Both hashes use the same seed, as different seeds may give different hashes for equal
    // records. Equal records with unequal hashes return -1, which matches neither expected value
    // and so fails the row. The requires test lets records without a qHash compile; for them
    // equality alone gives 1.
    if constexpr (requires { qHash(first, size_t(7)); })
        return qHash(first, 7) == qHash(second, 7) ? 1 : -1;
    return 1;
}

} // namespace

// The slots cover the two directions of the wire form and what they rest on: what the reader
// accepts, how a failure is reported, whether encoding gives back the decoded bytes, when two
// records are equal, and which keys and enumeration values are used. Most slots come in pairs, the
// one ending in _data filling the table its partner runs through row by row. They share nothing
// but the constant inputs above.
class TestWire : public QObject
{
    Q_OBJECT

private slots:
    void reader_data();
    void reader();
    void nullAndEmptyOptionals();
    void unknownMembersIgnored();
    void failureMarksTheWholeResponse_data();
    void failureMarksTheWholeResponse();
    void roundtrip_data();
    void roundtrip();
    void escapedTexts();
    void equality_data();
    void equality();
    void snakeCase_data();
    void snakeCase();
    void recordKeys_data();
    void recordKeys();
    void enumerations();
};

// Each row names a record, gives the bytes and says whether they decode. The rows go from the
// document's structure through strings, numbers and types to unknown members. An accepted row
// proves merely that decoding did not throw; the values are checked by the round trips.
void TestWire::reader_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("accepted");

    // Puts the argument in as raw text, not as a number, so a row can offer tokens that are not
    // valid JSON: counts("012") begins {"total":012. The other seven members are valid, which
    // leaves the total as the sole cause of a refusal.
    const auto counts = [](const QByteArray &total) {
        return R"({"total":)" + total
            + R"(,"in_progress":0,"replied":0,"finished":0,"stopped":0,"invited":0,"accepted":0,"messaged":0})";
    };

    QTest::newRow("well formed") << "ChatMessage" << chat << true;
    QTest::newRow("white space around") << "ChatMessage"
                                        << " \n\t" + chat + "\r\n " << true;
    // Order does not matter to the reader, and an empty string satisfies a required text member.
    QTest::newRow("members in any order")
        << "ChatMessage" << QByteArray(R"({"mine":false,"text":"","id":"2"})") << true;
    QTest::newRow("empty input") << "ChatMessage" << QByteArray() << false;
    QTest::newRow("white space only") << "ChatMessage" << QByteArray("  ") << false;
    QTest::newRow("trailing comma in object")
        << "ChatMessage" << QByteArray(R"({"id":"1","text":"hi","mine":true,})") << false;
    QTest::newRow("trailing comma in array") << "ChatMessage[]"
                                             << "[" + chat + ",]" << false;
    QTest::newRow("leading comma in array") << "ChatMessage[]"
                                            << "[," + chat + "]" << false;
    QTest::newRow("missing comma") << "ChatMessage[]"
                                   << "[" + chat + chat + "]" << false;
    // The reader has to reach the end of the input: a complete record followed by anything but
    // white space is refused.
    QTest::newRow("data after the value") << "ChatMessage" << chat + " x" << false;
    QTest::newRow("two documents") << "ChatMessage" << chat + chat << false;
    QTest::newRow("comment") << "ChatMessage"
                             << "/* c */" + chat << false;
    QTest::newRow("single quotes")
        << "ChatMessage" << QByteArray(R"({'id':"1","text":"hi","mine":true})") << false;
    // The string opened before 1 ends at the quote meant to open the next key, so the value reads
    // as "1," and the bare word after it breaks the syntax.
    QTest::newRow("unterminated string")
        << "ChatMessage" << QByteArray(R"({"id":"1,"text":"hi","mine":true})") << false;
    QTest::newRow("unterminated object") << "ChatMessage" << chat.chopped(1) << false;
    QTest::newRow("array for an object") << "ChatMessage"
                                         << "[" + chat + "]" << false;
    QTest::newRow("object for an array") << "ChatMessage[]" << chat << false;
    // Null stands for an absent optional member, and a list element is not one, so the whole list
    // fails instead of coming back one shorter.
    QTest::newRow("null element in a list") << "ChatMessage[]"
                                            << "[" + chat + ",null]" << false;

    // An ordinary literal is used so that \t becomes a real tab byte, which JSON allows in a
    // string only when escaped. The raw literals of the next rows do the opposite and pass their
    // backslashes on to the reader.
    QTest::newRow("raw tab in a string")
        << "ChatMessage" << QByteArray("{\"id\":\"1\",\"text\":\"a\tb\",\"mine\":true}") << false;
    QTest::newRow("invalid escape")
        << "ChatMessage" << QByteArray(R"({"id":"1","text":"\x41","mine":true})") << false;
    QTest::newRow("short unicode escape")
        << "ChatMessage" << QByteArray(R"({"id":"1","text":"\u41","mine":true})") << false;
    // The two escapes together name one code point, U+1F600, and \/ is a valid though needless
    // escape. Either half alone, as in the next two rows, names no character and is refused.
    QTest::newRow("escaped surrogate pair")
        << "ChatMessage" << QByteArray(R"({"id":"1","text":"\ud83d\ude00 \/","mine":true})")
        << true;
    QTest::newRow("lone high surrogate")
        << "ChatMessage" << QByteArray(R"({"id":"1","text":"\ud83d","mine":true})") << false;
    QTest::newRow("lone low surrogate")
        << "ChatMessage" << QByteArray(R"({"id":"1","text":"\ude00x","mine":true})") << false;
    // These bytes are no valid UTF-8, and the reader must refuse them instead of putting in
    // replacement characters. 0xff occurs in no sequence, and c0 af is a two-byte form of "/",
    // which has to be written in one byte.
    QTest::newRow("invalid UTF-8")
        << "ChatMessage" << QByteArray("{\"id\":\"1\",\"text\":\"\xff\",\"mine\":true}") << false;
    QTest::newRow("overlong UTF-8")
        << "ChatMessage" << QByteArray("{\"id\":\"1\",\"text\":\"\xc0\xaf\",\"mine\":true}")
        << false;
    // ed a0 80 would be U+D800, half of a surrogate pair, which UTF-8 does not allow.
    QTest::newRow("UTF-8 of a surrogate")
        << "ChatMessage" << QByteArray("{\"id\":\"1\",\"text\":\"\xed\xa0\x80\",\"mine\":true}")
        << false;
    // e2 announces three bytes, but the closing quote comes where the third should be. The reader
    // must not swallow that quote as part of the character.
    QTest::newRow("truncated UTF-8")
        << "ChatMessage" << QByteArray("{\"id\":\"1\",\"text\":\"\xe2\x82\",\"mine\":true}")
        << false;

    QTest::newRow("integer") << "Counts" << counts("12") << true;
    // What counts is the value and not the spelling: 1E2 is the whole number 100 and 4.0 is 4, so
    // both fit an integer member, while 4.5 further down does not.
    QTest::newRow("integer with exponent") << "Counts" << counts("1E2") << true;
    QTest::newRow("integral fraction") << "Counts" << counts("4.0") << true;
    QTest::newRow("negative zero") << "Counts" << counts("-0") << true;
    // The limits of a signed 64-bit integer must be read exactly. A detour through double would
    // round this number up to 9223372036854775808, the very value that the "too large" row
    // refuses.
    QTest::newRow("largest integer") << "Counts" << counts("9223372036854775807") << true;
    QTest::newRow("smallest integer") << "Counts" << counts("-9223372036854775808") << true;
    QTest::newRow("integer as a string") << "Counts" << counts("\"12\"") << false;
    QTest::newRow("fraction") << "Counts" << counts("4.5") << false;
    QTest::newRow("too large") << "Counts" << counts("9223372036854775808") << false;
    QTest::newRow("too small") << "Counts" << counts("-9223372036854775809") << false;
    // 1e19 is a whole number but exceeds the limit of about 9.22e18, so the range check has to
    // cover the exponent form too.
    QTest::newRow("too large with exponent") << "Counts" << counts("1e19") << false;
    // 1e400 exceeds even the range of a double, about 1.8e308, and must be refused, not turned
    // into infinity or a clamped value.
    QTest::newRow("beyond double") << "Counts" << counts("1e400") << false;
    // JSON numbers allow no leading zero, no plus sign, no missing digit before the point or after
    // the exponent, and no NaN, although many number parsers take some of these.
    QTest::newRow("leading zero") << "Counts" << counts("012") << false;
    QTest::newRow("plus sign") << "Counts" << counts("+1") << false;
    QTest::newRow("bare fraction") << "Counts" << counts(".5") << false;
    QTest::newRow("empty exponent") << "Counts" << counts("1e") << false;
    QTest::newRow("NaN") << "Counts" << counts("NaN") << false;
    QTest::newRow("flag for an integer") << "Counts" << counts("true") << false;
    QTest::newRow("null for an integer") << "Counts" << counts("null") << false;

    // Nothing is converted between types: 1 and "true" are not flags, and 1 is not a text.
    QTest::newRow("number for a flag")
        << "ChatMessage" << QByteArray(R"({"id":"1","text":"hi","mine":1})") << false;
    QTest::newRow("string for a flag")
        << "ChatMessage" << QByteArray(R"({"id":"1","text":"hi","mine":"true"})") << false;
    QTest::newRow("number for a text")
        << "ChatMessage" << QByteArray(R"({"id":1,"text":"hi","mine":true})") << false;
    // Optional covers absence and null, not a wrong type. Reading the 5 as absent would hide a
    // mistyped answer.
    QTest::newRow("wrong type for an optional")
        << "ChatMessage" << QByteArray(R"({"id":"1","text":"hi","at":5,"mine":true})") << false;
    QTest::newRow("misspelt literal")
        << "ChatMessage" << QByteArray(R"({"id":"1","text":"hi","mine":ture})") << false;

    // The keys of a map are data and not member names, so any text will do, even an empty one. The
    // values are as strict as an integer member: neither a string nor null passes.
    QTest::newRow("map of integers")
        << "PeoplePage" << QByteArray(R"({"items":[],"counts":{"waiting":3,"":0}})") << true;
    QTest::newRow("map holding a string")
        << "PeoplePage" << QByteArray(R"({"items":[],"counts":{"waiting":"3"}})") << false;
    QTest::newRow("map holding null")
        << "PeoplePage" << QByteArray(R"({"items":[],"counts":{"waiting":null}})") << false;

    // Step types form a closed set matched with exact case, so one unknown type fails the step. A
    // campaign's status is looser: a round-trip row below carries "weird" through unchanged.
    QTest::newRow("unknown step type")
        << "CampaignStep" << QByteArray(R"({"id":"a","type":"call","wait_days":0})") << false;
    QTest::newRow("step type in capitals")
        << "CampaignStep" << QByteArray(R"({"id":"a","type":"Visit","wait_days":0})") << false;

    // Unknown members are skipped, but the reader still has to walk through them. The limit on
    // depth must lie above 150 levels and below 100000, and going past it has to end in a
    // DecodeError, not in an exhausted stack.
    QTest::newRow("deep but bounded unknown member") << "ChatMessage" << nested(150) << true;
    QTest::newRow("absurdly deep unknown member") << "ChatMessage" << nested(100000) << false;
    // Being ignored does not excuse bad syntax: the array is never closed, so the document is
    // refused even though the known members are fine.
    QTest::newRow("malformed unknown member")
        << "ChatMessage" << QByteArray(R"({"id":"1","text":"hi","mine":true,"x":[1,}})") << false;
}

void TestWire::reader()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, json);
    QFETCH(bool, accepted);
    const Decoder decode = decoderFor(type);
    // A type name missing from decoderFor() stops the row here instead of calling through a null
    // pointer.
    QVERIFY(decode);
    QCOMPARE(decode(json), accepted);
}

void TestWire::nullAndEmptyOptionals()
{
    // A null optional reads as absent and is left out when written; an empty one stays
    // present and is written as an empty string.
    const QByteArray json
        = R"({"id":"o1","person_name":null,"title":"","profile_url":"p","state":"queued","unread":0,"last_at":"t","created_at":"t","repliedAt":"x"})";
    // Title arrives as an empty string, person_name as null and company not at all. The last two
    // must end up alike, the first must not.
    const auto item = Wire::decode<InboxItem>(json);
    QVERIFY(!item.personName);
    QCOMPARE(item.title, std::optional(QString()));
    QVERIFY(!item.company);
    // The input spells this key repliedAt, while the wire key is replied_at, so the value counts
    // as an unknown member and the field stays absent.
    QVERIFY(!item.repliedAt);
    // Just the present optional comes back. The null person_name is left out, not written as null,
    // and the unknown repliedAt is not carried along.
    QCOMPARE(
        Wire::encode(item),
        QByteArray(
            R"({"id":"o1","title":"","profile_url":"p","state":"queued","unread":0,"last_at":"t","created_at":"t"})"));

    const auto campaign = Wire::decode<Campaign>(
        R"({"id":"c","name":"n","status":"draft","counts":{"total":0,"in_progress":0,"replied":0,"finished":0,"stopped":0,"invited":0,"accepted":0,"messaged":0},"created_at":"t","updated_at":"t","steps":null,"draft_steps":[]})");
    // The same rule holds for lists: null reads as absent, while [] is a present list with no
    // steps. Confusing them would make a campaign without a draft look like one whose draft was
    // emptied.
    QVERIFY(!campaign.steps);
    QCOMPARE(campaign.draftSteps, std::optional(QList<CampaignStep>{}));
    // The key steps belongs between updated_at and draft_steps, so this ending shows both that the
    // absent list is left out and that the empty one is written.
    QVERIFY(Wire::encode(campaign).endsWith(R"("updated_at":"t","draft_steps":[]})"));
}

void TestWire::unknownMembersIgnored()
{
    // Unknown members stand at the start, in the middle and at the end, some with nested values.
    // personName and Unread differ from real keys merely in spelling or case; matching them
    // loosely would overwrite the name or fail on the text "x".
    const QByteArray json
        = R"({"items":[{"extra":{"deep":[1,{"x":null}]},"id":"o1","person_name":"Ada Quinn","profile_url":"https://example.test/in/a","state":"replied","unread":1,"last_at":"2025-03-05T10:00:00Z","created_at":"2025-03-01T10:00:00Z","personName":"camel case is not a wire key","Unread":"x"}],"counts":{"all":1},"unread_known":true,"next":{"cursor":"abc"}})";
    const auto page = Wire::decode<InboxPage>(json);
    QCOMPARE(page.items.size(), 1);
    // With the strangers removed the element has the same members as the shared input, so the two
    // records must be equal.
    QCOMPARE(page.items[0], Wire::decode<InboxItem>(inboxItem));
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // template and the braces.
    QCOMPARE(page.counts, (QMap<QString, qint64>{{u"all"_qs, 1}}));
    QVERIFY(page.unreadKnown);
}

// Each row breaks one spot in a list of campaigns and names the path the error must carry. A path
// is made of list positions counted from 0 and wire keys, such as draft_steps, not of member
// names.
void TestWire::failureMarksTheWholeResponse_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("path");

    // A member without surrounding braces, to be spliced into the campaigns below.
    const QByteArray counts
        = R"("counts":{"total":1,"in_progress":0,"replied":0,"finished":0,"stopped":0,"invited":0,"accepted":0,"messaged":0})";
    // A valid campaign at position 0 shows that good elements do not rescue the list, and that the
    // index in the path is really counted: the broken one is [1].
    const QByteArray good = R"({"id":"c1","name":"A","status":"active",)" + counts
        + R"(,"created_at":"t","updated_at":"t","steps":[{"id":"s","type":"invite","wait_days":0}]})";

    QTest::newRow("one bad step in the second campaign")
        << "[" + good + R"(,{"id":"c2","name":"B","status":"paused",)" + counts
            + R"(,"created_at":"t","updated_at":"t","steps":[{"id":"s1","type":"visit","wait_days":0},{"id":"s2","type":"call","wait_days":1}]}])"
        << u"[1].steps[1].type"_qs;
    // The value "2" is a string where a number belongs, three lists down. Each level has to add
    // its part to the path, or the message would not tell which step was wrong.
    QTest::newRow("bad step deep in a branch")
        << "[" + good + R"(,{"id":"c2","name":"B","status":"paused",)" + counts
            + R"(,"created_at":"t","updated_at":"t","draft_steps":[{"id":"i","type":"invite","wait_days":0,"unaccepted":[{"id":"b","type":"like","wait_days":"2"}]}]}])"
        << u"[1].draft_steps[0].unaccepted[0].wait_days"_qs;
    // The missing member is messaged, yet the path ends at counts: for an absent key the error
    // points at the object that lacks it. The next row does the same with [0].
    QTest::newRow("counts lacking one member") << "[" + good
            + R"(,{"id":"c2","name":"B","status":"active","counts":{"total":1,"in_progress":0,"replied":0,"finished":0,"stopped":0,"invited":0,"accepted":0},"created_at":"t","updated_at":"t"}])"
                                               << u"[1].counts"_qs;
    QTest::newRow("campaign without counts") << QByteArray(
        R"([{"id":"c2","name":"B","status":"active","created_at":"t","updated_at":"t"}])")
                                             << u"[0]"_qs;
    // Here the key is present with a null, so the path names the member itself, unlike that of a
    // missing key.
    QTest::newRow("required member null")
        << "[" + good + R"(,{"id":"c2","name":null,"status":"active",)" + counts
            + R"(,"created_at":"t","updated_at":"t"}])"
        << u"[1].name"_qs;
}

void TestWire::failureMarksTheWholeResponse()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, path);
    try {
        (void)Wire::decode<QList<Campaign>>(json);
        // Without this line an input that decoded after all would skip the catch block and pass
        // the test unchecked.
        QFAIL("the list decoded");
    } catch (const DecodeError &error) {
        // Catching by reference keeps the DecodeError whole, so its path and its APIError part can
        // be checked on the same object.
        QCOMPARE(error.path, path);
        // Callers see it like any other failed call.
        const APIError &api = error;
        // The reference above compiles only while DecodeError derives publicly from APIError.
        // Status 0 and an absent code mark a failure that did not come from a server's status, and
        // the message must not be empty, as it is what gets shown.
        QCOMPARE(api.status, 0);
        QVERIFY(!api.code);
        QCOMPARE(api.localizedDescription(), api.message);
        QVERIFY(!api.message.isEmpty());
    }
}

// Each input is compared byte for byte with its encoding, so it has to be compact, in field order
// and free of nulls, or the row fails with nothing wrong in the code. The template is written
// ::roundtrip because the slot of the same name hides it inside this class.
void TestWire::roundtrip_data()
{
    QTest::addColumn<Roundtrip>("run");
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("inbox item, few optionals") << &::roundtrip<InboxItem> << inboxItem;
    QTest::newRow("inbox item, every field") << &::roundtrip<
        InboxItem> << QByteArray(R"({"id":"o1","person_name":"A","title":"T","company":"C","profile_url":"p","state":"replied","campaign_id":"c1","campaign_name":"N","unread":2,"last_at":"l","avatar_url":"a","invited_at":"i","accepted_at":"ac","messaged_at":"m","replied_at":"r","created_at":"c","demo_avatar":"Demo/ada"})");
    // The eight counts run from 1 to 8, so two swapped members would show. The row also takes an
    // empty reply object, an empty note, a branch inside a branch and the braces of a placeholder
    // through unchanged.
    QTest::newRow("campaign with a nested branch") << &::roundtrip<
        Campaign> << QByteArray(R"({"id":"c1","name":"A","status":"weird","activity":[1,2,3],"recent_replies":[{},{"name":"B","avatar_url":"u","demo_avatar":"d"}],"counts":{"total":1,"in_progress":2,"replied":3,"finished":4,"stopped":5,"invited":6,"accepted":7,"messaged":8},"created_at":"t","updated_at":"u","steps":[{"id":"i","type":"invite","wait_days":0,"note":"","unaccepted":[{"id":"v","type":"visit","wait_days":3,"unaccepted":[]}]},{"id":"m","type":"message","wait_days":30,"body":"Hi {first_name}"}],"draft_steps":[]})");
    QTest::newRow("summary without previous and days") << &::roundtrip<
        CampaignsSummary> << QByteArray(R"({"invites":1,"accepted":2,"messages":3,"replies":4})");
    // The nested totals are all 0 and still have to be written, since previous being present
    // differs from previous being absent.
    QTest::newRow("summary with previous and days") << &::roundtrip<
        CampaignsSummary> << QByteArray(R"({"invites":1,"accepted":2,"messages":3,"replies":4,"previous":{"invites":0,"accepted":0,"messages":0,"replies":0},"days":[{"date":"2025-03-05","invites":1,"accepted":0,"messages":2,"replies":0}]})");
    // The empty day list is written as [], while the absent paused_until, status, error and name
    // do not appear at all.
    QTest::newRow("linkedin status, only required") << &::roundtrip<
        LinkedinStatus> << QByteArray(R"({"enabled":true,"connected":false,"schedule":{"timezone":"Europe/Berlin","days":[],"start_hour":9,"end_hour":17},"sending_now":false,"daily_invites":20,"today":{"invites":1,"invite_cap":20,"messages":2,"message_cap":50}})");
    QTest::newRow("schedule settings") << &::roundtrip<
        ScheduleSettings> << QByteArray(R"({"daily_invites":15,"timezone":"Asia/Tokyo","days":[1,2,3,4,5],"start_hour":9,"end_hour":17})");
    QTest::newRow("login step")
        << &::roundtrip<LinkedinLoginStep> << QByteArray(R"({"status":"checkpoint","intent":"x"})");
    // The empty author must come back as "", not disappear.
    QTest::newRow("support thread") << &::roundtrip<
        SupportThread> << QByteArray(R"({"ticket":{"id":"t","subject":"s","status":"open","unread_by_customer":false,"created_at":"c","last_message_at":"l"},"messages":[{"id":"m","author":"","body":"b","created_at":"c"}]})");
    QTest::newRow("people page") << &::roundtrip<
        PeoplePage> << QByteArray(R"({"items":[{"id":"c1-p0","profile_url":"p","state":"paused","step_index":0,"updated_at":"u"}],"counts":{"replied":1,"waiting":3}})");
    QTest::newRow("leads page without capped") << &::roundtrip<
        LeadsPage> << QByteArray(R"({"engagements":[{"id":"lead-0","linkedin_url":"","status":"new","target_label":"x"}]})");
    QTest::newRow("stats without totals") << &::roundtrip<
        CampaignStats> << QByteArray(R"({"days":[],"steps":[{"step_id":"a","reached":3,"replied":1}]})");
    // A missing first_name must not shift the last name into its place or appear as an empty
    // string.
    QTest::newRow("import person")
        << &::roundtrip<ImportPerson> << QByteArray(R"({"linkedin_url":"u","last_name":"Lund"})");
    QTest::newRow("add result")
        << &::roundtrip<AddResult> << QByteArray(R"({"added":3,"skipped":0})");
    // A total of 0 is a known answer and differs from no total, so a writer that tested the value
    // for truth instead of presence would fail here.
    QTest::newRow("source preview with a present 0") << &::roundtrip<
        SourcePreview> << QByteArray(R"({"people":[{"name":"A","subtitle":"S"}],"total":0})");
    // Empty url and false flags, here and in the next row, are written out like any other value;
    // the kind travels as its raw text, not as a number.
    QTest::newRow("connections source") << &::roundtrip<
        LinkedinImport> << QByteArray(R"({"kind":"connections","url":"","limit":100,"reactions":true,"comments":true})");
    QTest::newRow("sales navigator source") << &::roundtrip<
        LinkedinImport> << QByteArray(R"({"kind":"sales_navigator","url":"X","limit":25,"reactions":false,"comments":true})");
}

void TestWire::roundtrip()
{
    QFETCH(Roundtrip, run);
    QFETCH(QByteArray, json);
    QCOMPARE(run(json), json);
}

void TestWire::escapedTexts()
{
    // Mixes characters that JSON must escape with some that it may leave as they are: a NUL in the
    // middle of the text, a bell, a line separator and an emoji beyond the basic plane. Code that
    // took the text for a C string would stop at the NUL.
    const QString text = QStringLiteral("quote \" backslash \\ slash / tab \t line\n nul ")
        + QChar(0) + QStringLiteral(" bell \a \u2028 \U0001F600 é");
    // The values follow the order of the members: id, text, at, mine.
    const ChatMessage message{u"1"_qs, text, std::nullopt, false};
    const QByteArray json = Wire::encode(message);
    QVERIFY(json.contains("\\\""));
    QVERIFY(json.contains("\\u0000"));
    QVERIFY(json.contains("\\u0007"));
    QCOMPARE(Wire::decode<ChatMessage>(json), message);
}

// Each row pairs two inputs with the result of compareRecords(). The unequal ones mostly differ in
// a single field, so a field left out of the comparison is caught by its row.
void TestWire::equality_data()
{
    QTest::addColumn<int (*)(QByteArrayView, QByteArrayView)>("compare");
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("expected"); // 1 equal with equal hashes, 0 unequal

    using Compare = int (*)(QByteArrayView, QByteArrayView);
    const Compare step = &compareRecords<CampaignStep>;
    // The second input lists its members in another order, which must affect neither equality nor
    // the hash.
    QTest::newRow("same step")
        << step << QByteArray(R"({"id":"a","type":"invite","wait_days":1,"note":"x"})")
        << QByteArray(R"({"wait_days":1,"note":"x","type":"invite","id":"a"})") << 1;
    // Absent and empty are different states for a list as well as for a text, as the next row
    // shows, and equality has to keep them apart because they are written differently.
    QTest::newRow("step: absent and empty branch")
        << step << QByteArray(R"({"id":"a","type":"invite","wait_days":1})")
        << QByteArray(R"({"id":"a","type":"invite","wait_days":1,"unaccepted":[]})") << 0;
    QTest::newRow("step: absent and empty note")
        << step << QByteArray(R"({"id":"a","type":"invite","wait_days":1})")
        << QByteArray(R"({"id":"a","type":"invite","wait_days":1,"note":""})") << 0;
    // The single difference, 2 against 3 days, lies in a step inside a step, so comparing just the
    // number of branch steps would miss it.
    QTest::newRow("step: one wait deep in a branch")
        << step
        << QByteArray(
               R"({"id":"a","type":"invite","wait_days":1,"unaccepted":[{"id":"b","type":"visit","wait_days":2}]})")
        << QByteArray(
               R"({"id":"a","type":"invite","wait_days":1,"unaccepted":[{"id":"b","type":"visit","wait_days":3}]})")
        << 0;
    // Cutting off the closing brace lets one more member be appended; the records then differ in
    // that last field alone.
    QTest::newRow("inbox item: demo avatar")
        << &compareRecords<InboxItem> << inboxItem
        << inboxItem.chopped(1) + R"(,"demo_avatar":"Demo/ada"})" << 0;
    QTest::newRow("ticket: last message time")
        << &compareRecords<
               SupportTicket> << QByteArray(R"({"id":"t","subject":"s","status":"open","unread_by_customer":false,"created_at":"c","last_message_at":"1"})")
        << QByteArray(
               R"({"id":"t","subject":"s","status":"open","unread_by_customer":false,"created_at":"c","last_message_at":"2"})")
        << 0;
    // Sharing a link does not make two records equal. Equality compares contents, not identity,
    // and the row on the day with the same date checks the same.
    QTest::newRow("import person: same link, other name")
        << &compareRecords<ImportPerson> << QByteArray(R"({"linkedin_url":"u","first_name":"A"})")
        << QByteArray(R"({"linkedin_url":"u","first_name":"B"})") << 0;
    QTest::newRow("day: same date, other counts")
        << &compareRecords<
               CampaignDay> << QByteArray(R"({"date":"2025-03-05","invites":1,"accepted":0,"messages":0,"replies":0})")
        << QByteArray(R"({"date":"2025-03-05","invites":2,"accepted":0,"messages":0,"replies":0})")
        << 0;
    // Two records with nothing in them are equal, and absent fields must hash alike too.
    QTest::newRow("recent replies: all absent")
        << &compareRecords<Campaign::RecentReply> << QByteArray("{}") << QByteArray("{}") << 1;
    QTest::newRow("login step: intent only")
        << &compareRecords<
               LinkedinLoginStep> << QByteArray(R"({"status":"checkpoint","intent":"a"})")
        << QByteArray(R"({"status":"checkpoint","intent":"b"})") << 0;
    QTest::newRow("playbook: same")
        << &compareRecords<
               TemplateLibrary::
                   Playbook> << QByteArray(R"({"id":"p","situation":"s","name":"n","detail":"d","steps":[{"id":"a","type":"like","wait_days":0}]})")
        << QByteArray(
               R"({"id":"p","situation":"s","name":"n","detail":"d","steps":[{"id":"a","type":"like","wait_days":0}]})")
        << 1;
    QTest::newRow("preview person: url absent or empty")
        << &compareRecords<PreviewPerson> << QByteArray(R"({"name":"A"})")
        << QByteArray(R"({"name":"A","url":""})") << 0;
}

void TestWire::equality()
{
    using Compare = int (*)(QByteArrayView, QByteArrayView);
    // The alias is needed because the macro takes a type and a name, and the comma inside the bare
    // function type would be read as a separator.
    QFETCH(Compare, compare);
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(int, expected);
    // A returned -1 means that the records were equal but their hashes were not, which would let a
    // hash container hold the same record twice.
    QCOMPARE(compare(a, b), expected);
}

// The keys each record travels under, as the protocol names them: a renamed member must not
// change what goes on the wire.
void TestWire::recordKeys_data()
{
    QTest::addColumn<QByteArrayList>("keys");
    QTest::addColumn<QByteArray>("expected");

    // The expected keys are one string with single spaces between them. Where such a string runs
    // over two literals, the first has to end in a space, or two keys would merge into one.
    const auto row = [](const char *name, QByteArrayList keys, const char *expected) {
        QTest::newRow(name) << keys << QByteArray(expected);
    };
    // The order counts as well as the names, since records are written in it and the round-trip
    // inputs above depend on it.
    row("CampaignStep", keysFor<CampaignStep>(), "id type wait_days note body unaccepted");
    row("Campaign", keysFor<Campaign>(),
        "id name status activity recent_replies counts created_at updated_at steps draft_steps");
    row("Campaign.Counts", keysFor<Campaign::Counts>(),
        "total in_progress replied finished stopped invited accepted messaged");
    row("Campaign.RecentReply", keysFor<Campaign::RecentReply>(), "name avatar_url demo_avatar");
    row("CampaignsSummary", keysFor<CampaignsSummary>(),
        "invites accepted messages replies previous days");
    // The two Totals records hold different counts, these four here and visits and likes among
    // those of CampaignStats, so the keys of one do not fit the other.
    row("CampaignsSummary.Totals", keysFor<CampaignsSummary::Totals>(),
        "invites accepted messages replies");
    row("CampaignDay", keysFor<CampaignDay>(), "date invites accepted messages replies");
    row("CampaignStats", keysFor<CampaignStats>(), "days steps totals");
    row("CampaignStats.StepCount", keysFor<CampaignStats::StepCount>(), "step_id reached replied");
    row("CampaignStats.Totals", keysFor<CampaignStats::Totals>(), "invites messages visits likes");
    row("CampaignPerson", keysFor<CampaignPerson>(),
        "id person_name title company profile_url state avatar_url last_error stop_reason "
        "step_index next_at updated_at demo_avatar");
    row("PeoplePage", keysFor<PeoplePage>(), "items counts");
    // A lead and a campaign person name similar things differently: person_title and company_name
    // here, title and company there. A key copied from one to the other would read as unknown.
    row("Lead", keysFor<Lead>(),
        "id person_name person_title linkedin_url company_name avatar_url status target_label "
        "demo_avatar");
    row("LeadsPage", keysFor<LeadsPage>(), "engagements capped");
    row("ImportPerson", keysFor<ImportPerson>(), "linkedin_url first_name last_name company title");
    row("AddResult", keysFor<AddResult>(), "added skipped");
    row("InboxItem", keysFor<InboxItem>(),
        "id person_name title company profile_url state campaign_id campaign_name unread last_at "
        "avatar_url invited_at accepted_at messaged_at replied_at created_at demo_avatar");
    row("InboxPage", keysFor<InboxPage>(), "items counts unread_known");
    row("ChatMessage", keysFor<ChatMessage>(), "id text at mine");
    row("LinkedinStatus", keysFor<LinkedinStatus>(),
        "enabled connected schedule sending_now paused_until status error name daily_invites "
        "today");
    row("LinkedinStatus.Schedule", keysFor<LinkedinStatus::Schedule>(),
        "timezone days start_hour end_hour");
    row("LinkedinStatus.Today", keysFor<LinkedinStatus::Today>(),
        "invites invite_cap messages message_cap");
    // The same schedule keys as in LinkedinStatus.Schedule, but flat beside daily_invites and not
    // nested under a key of their own.
    row("ScheduleSettings", keysFor<ScheduleSettings>(),
        "daily_invites timezone days start_hour end_hour");
    row("LinkedinLoginStep", keysFor<LinkedinLoginStep>(), "status step via number intent url");
    row("LinkedinImport", keysFor<LinkedinImport>(), "kind url limit reactions comments");
    row("PreviewPerson", keysFor<PreviewPerson>(), "name subtitle url avatar_url");
    row("SourcePreview", keysFor<SourcePreview>(), "people total");
    row("SupportTicket", keysFor<SupportTicket>(),
        "id subject status unread_by_customer created_at last_message_at");
    row("SupportMessage", keysFor<SupportMessage>(), "id author body created_at");
    row("SupportThread", keysFor<SupportThread>(), "ticket messages");
    row("TemplateLibrary", keysFor<TemplateLibrary>(), "situations library playbooks");
    row("TemplateLibrary.Situation", keysFor<TemplateLibrary::Situation>(), "id label detail");
    row("TemplateLibrary.Message", keysFor<TemplateLibrary::Message>(),
        "id kind situation name text");
    row("TemplateLibrary.Playbook", keysFor<TemplateLibrary::Playbook>(),
        "id situation name detail steps");
}

void TestWire::recordKeys()
{
    QFETCH(QByteArrayList, keys);
    QFETCH(QByteArray, expected);
    // Joining puts the whole list into one comparison, so a missing, extra, renamed or moved key
    // fails and the message shows both lists in full.
    QCOMPARE(keys.join(' '), expected);
}

// An underscore goes in before each capital, which turns small: unreadByCustomer has two and
// becomes unread_by_customer. A name without capitals stays as it is.
void TestWire::snakeCase_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("one hump") << QByteArray("inProgress") << QByteArray("in_progress");
    QTest::newRow("two humps") << QByteArray("unreadByCustomer")
                               << QByteArray("unread_by_customer");
    QTest::newRow("trailing hump") << QByteArray("stepId") << QByteArray("step_id");
    QTest::newRow("no hump") << QByteArray("title") << QByteArray("title");
}

void TestWire::snakeCase()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, key);
    QCOMPARE(Wire::snakeCase(name.constData()), key);
}

void TestWire::enumerations()
{
    // Collects the raw texts in the order of allCases(), so the comparison checks the spelling and
    // the order of the step types together.
    QStringList raw;
    for (const StepType t : Wire::allCases<StepType>())
        raw << Wire::rawValue(t);
    QCOMPARE(raw, (QStringList{"visit", "like", "invite", "message"}));
    // The member name and the wire text differ here, and both directions must agree, or a value
    // read from the backend could not be sent back.
    QCOMPARE(Wire::rawValue(LinkedinImport::Kind::salesNavigator), u"sales_navigator"_qs);
    QCOMPARE(Wire::fromRawValue<LinkedinImport::Kind>(u"sales_navigator"),
             LinkedinImport::Kind::salesNavigator);
    QCOMPARE(Wire::fromRawValue<InboxFilter>(u"unread"), InboxFilter::unread);
    // Matching is exact, so another case gives no value instead of a near match, and an empty text
    // does not fall back to a first or default group.
    QVERIFY(!Wire::fromRawValue<InboxFilter>(u"Unread"));
    QVERIFY(!Wire::fromRawValue<PeopleGroup>(u""));
    // The size and the last entry pin down both ends of the list: a group added or moved behind
    // "stopped" fails here. The number has the container's size type because the macro wants both
    // sides alike.
    QCOMPARE(Wire::allCases<PeopleGroup>().size(), std::size_t(6));
    QCOMPARE(Wire::rawValue(Wire::allCases<PeopleGroup>().back()), u"stopped"_qs);
}

// Creates a core application without any user interface, so the test runs without a display. The
// moc include below is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestWire)
#include "tst_wire.moc"
