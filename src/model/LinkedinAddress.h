#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

// LinkedIn's addresses, as the app recognises and writes them: the domain links are known by,
// where written links start, and the rule that turns a profile link in any spelling into the
// profile's one canonical address.
namespace LinkedinAddress {

// The public web domain that links are recognised by: "linkedin.com".
[[nodiscard]] const QString &domain();
// The secure scheme and the "www" host, where written links start: "https://www.linkedin.com".
[[nodiscard]] const QString &site();
// A profile's canonical address is this followed by its identifier.
[[nodiscard]] const QString &profilePrefix();

// The identifier of a profile link, a part of `text`. Trimmed of white space and line breaks,
// the text must be all of: an optional "http://" or "https://", an optional host prefix of two
// or three letters and a dot, the domain, "/in/", the identifier (letters A to Z, digits, "-",
// "_", "%" and ".", with a letter or digit among them), an optional "/", and an optional query
// or fragment without line breaks. Scheme, host and domain match in any case; the identifier
// keeps its own.
[[nodiscard]] std::optional<QStringView> profileIdentifier(QStringView text);
// The canonical address of a profile link (the prefix and the identifier as written), or
// nothing when the text is not one.
[[nodiscard]] std::optional<QString> profileURL(QStringView text);
// A profile address from a record that may be opened: https, on linkedin.com or one of its
// subdomains. Anything else could lead a click on "LinkedIn" to a page posing as it.
[[nodiscard]] std::optional<QUrl> profileLink(const QString &address);

} // namespace LinkedinAddress
