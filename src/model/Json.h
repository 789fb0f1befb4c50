#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// A strict pull reader and a compact writer for JSON text (RFC 8259), so that records are
// read straight from the bytes of an answer without building a document first.
namespace Json {

enum class Kind { Null, Bool, Number, String, Array, Object };

// Reads one JSON value from a byte buffer that outlives the reader. Every malformed input
// throws DecodeError; nothing is read past the first fault.
class Reader
{
public:
    explicit Reader(QByteArrayView data);

    [[nodiscard]] Kind peek();
    void readNull();
    [[nodiscard]] bool readBool();
    // A number with an integral value that fits in 64 bits ("12", "-3", "1e2", "4.0").
    [[nodiscard]] qint64 readInteger();
    [[nodiscard]] double readDouble();
    [[nodiscard]] QString readString();

    void beginObject();
    // Moves to the next member and gives its name as UTF-8; false at the end of the object.
    // The view stays valid until the next call on the reader.
    [[nodiscard]] bool nextKey(QByteArrayView &key);
    void beginArray();
    // True when another element follows; false at the end of the array.
    [[nodiscard]] bool nextElement();

    // Checks and passes over one whole value of any kind.
    void skipValue();
    // Only white space may follow the value that was read.
    void finish();

    [[noreturn]] void fail(const QString &what) const;

private:
    void skipSpace();
    [[nodiscard]] char next();
    void expect(char c);
    void enter();
    // Scans the string at the cursor; returns its bytes unescaped into `out` unless it can be
    // returned as a view of the input (no escapes), which is the common case.
    [[nodiscard]] QByteArrayView scanString(QByteArray &out);
    void scanNumber(QByteArrayView &text, bool &integral);
    void skipLiteral(const char *word);

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    int m_depth = 0;
    // Set by begin*, cleared by the first next*: no separator before the first item.
    bool m_first = false;
    QByteArray m_keyBuffer;
    QByteArray m_stringBuffer;

    // Enough for any record and for the deepest branch nesting an editor can make, and far
    // below what would exhaust the stack in a skip or a nested decode.
    static constexpr int maxDepth = 200;
};

// Writes compact JSON into a byte array. The caller keeps the structure well formed.
class Writer
{
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(QByteArrayView name);
    void value(const QString &text);
    void value(QByteArrayView utf8Text);
    void value(qint64 number);
    void value(double number);
    void value(bool flag);
    void null();

    [[nodiscard]] const QByteArray &bytes() const { return m_out; }
    [[nodiscard]] QByteArray take() { return std::move(m_out); }

private:
    void separate();
    void writeEscaped(QByteArrayView utf8);

    QByteArray m_out;
    // One flag per open container: whether it already holds a member or element.
    QList<bool> m_hasItem;
    bool m_afterKey = false;
};

} // namespace Json
