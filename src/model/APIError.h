#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

// The one error a user sees for a refused or failed data operation. Its text is `message`.
class APIError : public std::exception
{
public:
    APIError(qint64 status, std::optional<QString> code, QString message);

    [[nodiscard]] QString localizedDescription() const { return message; }

    // A text taken from a server's answer, cut to a length a person can read: a server can
    // send megabytes where a sentence belongs.
    static constexpr qsizetype longestMessage = 500;
    [[nodiscard]] static QString messageFromAnswer(QString text);
    [[nodiscard]] const char *what() const noexcept override { return m_what.constData(); }

    qint64 status = 0;
    std::optional<QString> code;
    QString message;

private:
    QByteArray m_what;
};

// A response that is not the record that was asked for. It is an APIError without an HTTP
// status, so every caller handles it like any other failure; `detail` and `path` say what was
// wrong and where ("$.campaigns[2].counts"), for diagnostics only.
class DecodeError : public APIError
{
public:
    explicit DecodeError(QString detail);

    // Called while the error travels out of nested reads, innermost first.
    void prependKey(QByteArrayView key);
    void prependIndex(qsizetype index);
    [[nodiscard]] QString describe() const;

    QString detail;
    QString path;
};
