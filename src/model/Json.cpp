/*
 * Turns JSON bytes into values and values into JSON bytes with no tree in between. The reader
 * moves one cursor forward: the read methods check the kind with peek(), then scan. After
 * beginObject() or beginArray(), call nextKey() or nextElement() until it gives false, and read or
 * skip exactly one value after each true. The writer appends to one array, where separate() places
 * commas from the state left by key() and the begin methods. Reader faults go through fail(),
 * which throws, so the code after a check can rely on it.
 */
#include "Json.h"

#include "APIError.h"

#include <charconv>
#include <cmath>

namespace Json {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives -1 for anything but a hex digit, which the caller must test before using the value.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Does not check the code point; scanString() passes neither surrogates nor values above 0x10FFFF.
// For example 0x20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(QByteArray &out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

// Length of the well-formed UTF-8 sequence at p (first byte >= 0x80), or 0 when it is not one.
int utf8SequenceLength(const char *p, const char *end)
{
    const auto b0 = uchar(p[0]);
    // Checks the end before reading the byte, so a sequence cut off by the end of the data gives 0
    // instead of a read past it.
    auto cont = [&](int i, uchar lo = 0x80, uchar hi = 0xBF) {
        if (p + i >= end)
            return false;
        const auto b = uchar(p[i]);
        return b >= lo && b <= hi;
    };
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return cont(1) ? 2 : 0;
    // A second byte below A0 would be an overlong form of a code point under 0x800.
    if (b0 == 0xE0)
        return cont(1, 0xA0, 0xBF) && cont(2) ? 3 : 0;
    if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF)
        return cont(1) && cont(2) ? 3 : 0;
    // A second byte above 9F would encode a surrogate, D800 to DFFF, which UTF-8 does not allow.
    if (b0 == 0xED)
        return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    // A second byte below 90 would be an overlong form of a code point under 0x10000.
    if (b0 == 0xF0)
        return cont(1, 0x90, 0xBF) && cont(2) && cont(3) ? 4 : 0;
    if (b0 >= 0xF1 && b0 <= 0xF3)
        return cont(1) && cont(2) && cont(3) ? 4 : 0;
    // A second byte above 8F would go beyond 0x10FFFF, the last code point.
    if (b0 == 0xF4)
        return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

} // namespace

Reader::Reader(QByteArrayView data)
    : m_begin(data.data())
    , m_p(data.data())
    , m_end(data.data() + data.size())
{ }

void Reader::fail(const QString &what) const
{
    // The offset is where the cursor stands now, which can be past the cause: for an integer out
    // of range it is the byte after the number.
    throw DecodeError(what + QStringLiteral(" (byte %1)").arg(m_p - m_begin));
}

void Reader::skipSpace()
{
    while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
        ++m_p;
}

char Reader::next()
{
    if (m_p >= m_end)
        fail(QStringLiteral("unexpected end of data"));
    return *m_p++;
}

void Reader::expect(char c)
{
    if (m_p >= m_end || *m_p != c)
        fail(QStringLiteral("expected '%1'").arg(QLatin1Char(c)));
    ++m_p;
}

void Reader::enter()
{
    // The 201st open container fails. nextKey() and nextElement() lower the count when they meet
    // the closing bracket, so siblings do not add up.
    if (++m_depth > maxDepth)
        fail(QStringLiteral("nested too deeply"));
}

// Judges by the first byte alone and leaves the cursor on it, so it can be called repeatedly.
// "nul" is reported as Null here and fails only when it is read.
Kind Reader::peek()
{
    skipSpace();
    if (m_p >= m_end)
        fail(QStringLiteral("unexpected end of data"));
    switch (*m_p) {
    case 'n':
        return Kind::Null;
    case 't':
    case 'f':
        return Kind::Bool;
    case '"':
        return Kind::String;
    case '[':
        return Kind::Array;
    case '{':
        return Kind::Object;
    default:
        if (*m_p == '-' || isDigit(*m_p))
            return Kind::Number;
        fail(QStringLiteral("unexpected character"));
    }
}

// Does not look at the byte after the word: in "nullx" the "x" is left for the next step, which
// rejects it.
void Reader::skipLiteral(const char *word)
{
    for (const char *w = word; *w; ++w) {
        if (m_p >= m_end || *m_p != *w)
            fail(QStringLiteral("invalid literal"));
        ++m_p;
    }
}

void Reader::readNull()
{
    if (peek() != Kind::Null)
        fail(QStringLiteral("expected null"));
    skipLiteral("null");
}

bool Reader::readBool()
{
    if (peek() != Kind::Bool)
        fail(QStringLiteral("expected true or false"));
    if (*m_p == 't') {
        skipLiteral("true");
        return true;
    }
    skipLiteral("false");
    return false;
}

void Reader::scanNumber(QByteArrayView &text, bool &integral)
{
    const char *start = m_p;
    // Tells how the number is written, not its value: "4.0" and "1e2" both clear it.
    integral = true;
    if (m_p < m_end && *m_p == '-')
        ++m_p;
    if (m_p >= m_end || !isDigit(*m_p))
        fail(QStringLiteral("invalid number"));
    // A leading zero ends the whole part, so "012" scans as "0" and the rest fails as unexpected
    // data in the next step.
    if (*m_p == '0') {
        ++m_p;
    } else {
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }
    if (m_p < m_end && *m_p == '.') {
        integral = false;
        ++m_p;
        if (m_p >= m_end || !isDigit(*m_p))
            fail(QStringLiteral("invalid number"));
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }
    if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
        integral = false;
        ++m_p;
        if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
            ++m_p;
        if (m_p >= m_end || !isDigit(*m_p))
            fail(QStringLiteral("invalid number"));
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }
    text = QByteArrayView(start, m_p - start);
}

qint64 Reader::readInteger()
{
    if (peek() != Kind::Number)
        fail(QStringLiteral("expected an integer"));
    QByteArrayView text;
    bool integral = false;
    scanNumber(text, integral);
    // Plain digits are converted directly, because a detour through double would round large
    // values: 9007199254740993 would become 9007199254740992.
    if (integral) {
        qint64 value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size())
            fail(QStringLiteral("integer out of range"));
        return value;
    }
    double d = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (ec != std::errc() || std::trunc(d) != d || d >= 9223372036854775808.0
        || d < -9223372036854775808.0)
        fail(QStringLiteral("expected an integer"));
    // The cast is defined only for values in range, so it has to follow the checks above. "1e2"
    // arrives here as 100.0 and gives 100, while "1.5" has already failed.
    return qint64(d);
}

double Reader::readDouble()
{
    if (peek() != Kind::Number)
        fail(QStringLiteral("expected a number"));
    QByteArrayView text;
    bool integral = false;
    scanNumber(text, integral);
    double d = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    // A number too large for a double, such as "1e999", is an error and does not become infinity.
    if (ec != std::errc() || !std::isfinite(d))
        fail(QStringLiteral("number out of range"));
    return d;
}

// The result points either into the input or into `out`, so the next scan with the same buffer may
// overwrite it. Names and values use separate buffers for that reason: reading a string value
// leaves the bytes of the current name alone.
QByteArrayView Reader::scanString(QByteArray &out)
{
    expect('"');
    const char *start = m_p;
    // Fast path: no escapes, the bytes are the text.
    while (m_p < m_end) {
        // char may be signed; without the cast, bytes from 0x80 up would be negative and be taken
        // for control characters.
        const auto c = uchar(*m_p);
        if (c == '"') {
            QByteArrayView view(start, m_p - start);
            ++m_p;
            return view;
        }
        if (c == '\\')
            break;
        if (c < 0x20)
            fail(QStringLiteral("control character in string"));
        if (c >= 0x80) {
            const int n = utf8SequenceLength(m_p, m_end);
            if (n == 0)
                fail(QStringLiteral("invalid UTF-8 in string"));
            m_p += n;
        } else {
            ++m_p;
        }
    }
    if (m_p >= m_end)
        fail(QStringLiteral("unterminated string"));

    // The cursor is on the first backslash. What came before it is already checked and is copied
    // in one go; from here on the text is built byte by byte.
    out.clear();
    out.append(start, m_p - start);
    while (true) {
        if (m_p >= m_end)
            fail(QStringLiteral("unterminated string"));
        const auto c = uchar(*m_p);
        if (c == '"') {
            ++m_p;
            return out;
        }
        if (c < 0x20)
            fail(QStringLiteral("control character in string"));
        if (c >= 0x80) {
            const int n = utf8SequenceLength(m_p, m_end);
            if (n == 0)
                fail(QStringLiteral("invalid UTF-8 in string"));
            out.append(m_p, n);
            m_p += n;
            continue;
        }
        if (c != '\\') {
            out.append(char(c));
            ++m_p;
            continue;
        }
        ++m_p;
        const char e = next();
        switch (e) {
        case '"':
        case '\\':
        case '/':
            out.append(e);
            break;
        case 'b':
            out.append('\b');
            break;
        case 'f':
            out.append('\f');
            break;
        case 'n':
            out.append('\n');
            break;
        case 'r':
            out.append('\r');
            break;
        case 't':
            out.append('\t');
            break;
        case 'u': {
            // Reads exactly four digits: "00e9" runs through 0, 0, 14 and 14 * 16 + 9 = 233.
            auto hex4 = [this]() {
                int v = 0;
                for (int i = 0; i < 4; ++i) {
                    const int h = hexValue(next());
                    if (h < 0)
                        fail(QStringLiteral("invalid \\u escape"));
                    v = v * 16 + h;
                }
                return char32_t(v);
            };
            char32_t cp = hex4();
            // A low surrogate is valid only as the second half of a pair, and the branch below
            // consumes that half itself.
            if (cp >= 0xDC00 && cp <= 0xDFFF)
                fail(QStringLiteral("unpaired surrogate in string"));
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (next() != '\\' || next() != 'u')
                    fail(QStringLiteral("unpaired surrogate in string"));
                const char32_t low = hex4();
                if (low < 0xDC00 || low > 0xDFFF)
                    fail(QStringLiteral("unpaired surrogate in string"));
                // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(out, cp);
            break;
        }
        default:
            fail(QStringLiteral("invalid escape in string"));
        }
    }
}

QString Reader::readString()
{
    if (peek() != Kind::String)
        fail(QStringLiteral("expected a string"));
    const QByteArrayView bytes = scanString(m_stringBuffer);
    // Converts into a string of its own, so the result outlives both the buffer and the input.
    return QString::fromUtf8(bytes);
}

void Reader::beginObject()
{
    if (peek() != Kind::Object)
        fail(QStringLiteral("expected an object"));
    ++m_p;
    enter();
    m_first = true;
}

bool Reader::nextKey(QByteArrayView &key)
{
    skipSpace();
    if (m_p >= m_end)
        fail(QStringLiteral("unexpected end of data"));
    if (*m_p == '}') {
        ++m_p;
        --m_depth;
        // The container just closed was itself an item of the one around it, so a comma is due
        // next. Without this, an empty object would leave the flag set and "[{}{}]" would pass.
        m_first = false;
        return false;
    }
    if (!m_first) {
        expect(',');
        skipSpace();
        if (m_p >= m_end)
            fail(QStringLiteral("unexpected end of data"));
    }
    m_first = false;
    // Also catches a trailing comma: in "{"a":1,}" the cursor is on the brace here.
    if (*m_p != '"')
        fail(QStringLiteral("expected a member name"));
    key = scanString(m_keyBuffer);
    skipSpace();
    expect(':');
    return true;
}

void Reader::beginArray()
{
    if (peek() != Kind::Array)
        fail(QStringLiteral("expected an array"));
    ++m_p;
    enter();
    m_first = true;
}

// Promises only that the array has not ended. In "[,1]" it returns true, and the read of the
// element then fails on the comma.
bool Reader::nextElement()
{
    skipSpace();
    if (m_p >= m_end)
        fail(QStringLiteral("unexpected end of data"));
    if (*m_p == ']') {
        ++m_p;
        --m_depth;
        m_first = false;
        return false;
    }
    if (!m_first) {
        expect(',');
        skipSpace();
        if (m_p < m_end && *m_p == ']')
            fail(QStringLiteral("trailing comma"));
    }
    m_first = false;
    return true;
}

// Calls itself for nested values; the depth limit in enter() bounds the recursion.
void Reader::skipValue()
{
    switch (peek()) {
    case Kind::Null:
        skipLiteral("null");
        return;
    case Kind::Bool:
        (void)readBool();
        return;
    case Kind::Number: {
        QByteArrayView text;
        bool integral = false;
        scanNumber(text, integral);
        return;
    }
    case Kind::String:
        (void)scanString(m_stringBuffer);
        return;
    case Kind::Array:
        beginArray();
        while (nextElement())
            skipValue();
        return;
    case Kind::Object: {
        beginObject();
        QByteArrayView key;
        while (nextKey(key))
            skipValue();
        return;
    }
    }
}

// Call it after the outermost value; until then, trailing data goes unnoticed.
void Reader::finish()
{
    skipSpace();
    if (m_p != m_end)
        fail(QStringLiteral("unexpected data after the value"));
}

// Writer

void Writer::separate()
{
    // The comma, if one was due, went in front of the key, so the value after it gets none.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // With no container open, the value is the outermost one and needs no separator. Inside one,
    // the first item sets the flag and later ones write the comma.
    if (!m_hasItem.isEmpty()) {
        if (m_hasItem.last())
            m_out.append(',');
        else
            m_hasItem.last() = true;
    }
}

void Writer::beginObject()
{
    separate();
    m_out.append('{');
    // Added after separate(), which has to decide about the comma for the outer container, not for
    // this new one.
    m_hasItem.append(false);
}

void Writer::endObject()
{
    m_out.append('}');
    // Requires an open container: every end call must match an earlier begin call.
    m_hasItem.removeLast();
}

void Writer::beginArray()
{
    separate();
    m_out.append('[');
    m_hasItem.append(false);
}

void Writer::endArray()
{
    m_out.append(']');
    m_hasItem.removeLast();
}

void Writer::key(QByteArrayView name)
{
    separate();
    writeEscaped(name);
    m_out.append(':');
    m_afterKey = true;
}

void Writer::writeEscaped(QByteArrayView utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    m_out.append('"');
    for (const char ch : utf8) {
        const auto c = uchar(ch);
        switch (c) {
        case '"':
            m_out.append("\\\"");
            break;
        case '\\':
            m_out.append("\\\\");
            break;
        case '\n':
            m_out.append("\\n");
            break;
        case '\r':
            m_out.append("\\r");
            break;
        case '\t':
            m_out.append("\\t");
            break;
        case '\b':
            m_out.append("\\b");
            break;
        case '\f':
            m_out.append("\\f");
            break;
        default:
            if (c < 0x20) {
                m_out.append("\\u00");
                m_out.append(hex[c >> 4]);
                m_out.append(hex[c & 0xF]);
            } else {
                m_out.append(ch);
            }
        }
    }
    m_out.append('"');
}

void Writer::value(const QString &text)
{
    separate();
    writeEscaped(text.toUtf8());
}

void Writer::value(QByteArrayView utf8Text)
{
    separate();
    writeEscaped(utf8Text);
}

void Writer::value(qint64 number)
{
    separate();
    m_out.append(QByteArray::number(number));
}

void Writer::value(double number)
{
    separate();
    // JSON has no form for NaN or infinity. Writing null keeps the text well formed, but
    // readDouble() refuses it on the way back.
    if (!std::isfinite(number)) {
        m_out.append("null");
        return;
    }
    // The shortest form that reads back to the same double takes at most 24 characters, so the
    // buffer suffices. 4.0 is written as "4".
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    m_out.append(buffer, end - buffer);
}

// A plain string literal would also land here, since pointer to bool is a built-in conversion;
// pass text as QString or QByteArrayView.
void Writer::value(bool flag)
{
    separate();
    m_out.append(flag ? "true" : "false");
}

void Writer::null()
{
    separate();
    m_out.append("null");
}

} // namespace Json
