/*
 * Tells whether a text as a whole is the address of a LinkedIn profile and rebuilds it in one
 * fixed form. profileIdentifier() walks the text once from left to right, and profileURL() puts
 * what it finds behind profilePrefix(). profileLink() is independent of both: it parses a URL and
 * checks scheme, user info and host, but not the path.
 */
#include "LinkedinAddress.h"

#include "Text.h"

#include <QByteArray>
#include <QLatin1StringView>

namespace {

// Matches `word` at `at`, ignoring the case of ASCII letters only: a look-alike such as the
// Kelvin sign is not a "k".
bool matchesAscii(QStringView text, qsizetype at, QLatin1StringView word)
{
    if (at + word.size() > text.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = text[at + i].unicode();
        if (c >= 0x80)
            return false;
        const char16_t lower = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        // Only the text is folded, so `word` must be given in lower case.
        if (lower != char16_t(word[i].unicode()))
            return false;
    }
    return true;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isIdentifierCharacter(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'%'
        || c == u'.';
}

// Trimmed of white space and line breaks, without a call for the usual text that has none.
QStringView trimmed(QStringView text)
{
    const auto plain = [](QChar c) { return c.unicode() > u' ' && c.unicode() < 0x7f; };
    if (!text.isEmpty() && plain(text.front()) && plain(text.back()))
        return text;
    return Text::trimWhiteSpace(text);
}

} // namespace

const QString &LinkedinAddress::domain()
{
    static const QString text = QStringLiteral("linkedin.com");
    return text;
}

const QString &LinkedinAddress::site()
{
    static const QString text = QStringLiteral("https://www.") + domain();
    return text;
}

const QString &LinkedinAddress::profilePrefix()
{
    static const QString text = site() + QStringLiteral("/in/");
    return text;
}

// The returned view points into the caller's text, which must outlive it.
std::optional<QStringView> LinkedinAddress::profileIdentifier(QStringView whole)
{
    static const QByteArray domainPathBytes = (domain() + QStringLiteral("/in/")).toLatin1();
    const QLatin1StringView domainPath(domainPathBytes);

    const QStringView text = trimmed(whole);
    if (text.size() <= domainPath.size()) // most names and companies end here
        return std::nullopt;
    qsizetype at = 0;
    if (matchesAscii(text, 0, QLatin1StringView("https://")))
        at = 8;
    else if (matchesAscii(text, 0, QLatin1StringView("http://")))
        at = 7;

    qsizetype letters = 0;
    while (at + letters < text.size() && letters < 4 && isAsciiLetter(text[at + letters]))
        ++letters;
    if (letters >= 2 && letters <= 3 && at + letters < text.size() && text[at + letters] == u'.'
        && matchesAscii(text, at + letters + 1, domainPath))
        at += letters + 1;
    if (!matchesAscii(text, at, domainPath))
        return std::nullopt;
    at += domainPath.size();

    const qsizetype start = at;
    bool letterOrDigit = false;
    while (at < text.size() && isIdentifierCharacter(text[at])) {
        letterOrDigit = letterOrDigit || text[at].isLetterOrNumber();
        ++at;
    }
    // "." or ".." alone would name no profile (and read as a path step).
    if (at == start || !letterOrDigit)
        return std::nullopt;
    // Taken as written: letter case and percent escapes are kept.
    const QStringView identifier = text.sliced(start, at - start);

    // After one optional slash only a query or a fragment may follow, so a deeper path such as
    // "/in/ada/details" is refused.
    if (at < text.size() && text[at] == u'/')
        ++at;
    if (at < text.size()) {
        if (text[at] != u'?' && text[at] != u'#')
            return std::nullopt;
        for (qsizetype i = at + 1; i < text.size(); ++i) {
            if (Text::isLineBreak(text[i]))
                return std::nullopt;
        }
    }
    return identifier;
}

std::optional<QString> LinkedinAddress::profileURL(QStringView text)
{
    const std::optional<QStringView> identifier = profileIdentifier(text);
    if (!identifier)
        return std::nullopt;
    // Scheme, country prefix, query and fragment are dropped, so different spellings of the
    // address give the same result.
    return profilePrefix() + identifier->toString();
}

std::optional<QUrl> LinkedinAddress::profileLink(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString host = url.host();
    // The host must equal the domain or end in a dot and the domain; without the dot,
    // "notlinkedin.com" would match. QUrl already gives the host in lower case.
    if (!url.isValid() || url.scheme().toLower() != u"https" || !url.userInfo().isEmpty()
        || (host != domain() && !host.endsWith(u'.' + domain())))
        return std::nullopt;
    return url;
}
