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

    // The same failure for a call that may have been carried out although no usable answer
    // came back: a time-out, a transfer cut after the request went out, an unreadable answer.
    [[nodiscard]] static APIError unknownOutcome(QString message);
    // Whether the server may have acted on the call: the caller must look before it repeats
    // a call that creates or sends. A refusal (an HTTP error status) or a request that never
    // left is a known outcome: nothing was done.
    [[nodiscard]] bool outcomeUnknown() const { return m_outcomeUnknown; }

    qint64 status = 0;
    std::optional<QString> code;
    QString message;

protected:
    bool m_outcomeUnknown = false;

private:
    QByteArray m_what;
};

// A response that is not the record that was asked for. It is an APIError without an HTTP
// status, so every caller handles it like any other failure, with an unknown outcome (the
// server answered, and may have acted); `detail` and `path` say what was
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
