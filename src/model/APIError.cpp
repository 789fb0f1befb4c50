/*
 * Builds the errors that data operations report, along with their outcome flag, their shortened
 * server text and the path to an unreadable value.
 */
#include "APIError.h"

// The parameter is already moved from when m_what is set, so the bytes come from the member. That
// needs message declared before m_what.
APIError::APIError(qint64 status, std::optional<QString> code, QString message)
    : status(status)
    , code(std::move(code))
    , message(std::move(message))
    , m_what(this->message.toUtf8())
{ }

APIError APIError::unknownOutcome(QString message)
{
    APIError error(0, std::nullopt, std::move(message));
    error.m_outcomeUnknown = true;
    return error;
}

QString APIError::messageFromAnswer(QString text)
{
    if (text.size() <= longestMessage)
        return text;
    qsizetype end = longestMessage;
    // Never half a character.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    text.truncate(end);
    return text;
}

DecodeError::DecodeError(QString detail)
    : APIError(0, std::nullopt, QStringLiteral("The answer from Velto could not be read."))
    , detail(std::move(detail))
{
    m_outcomeUnknown = true;
}

// Prepending suits calls that run innermost first: counts, then 2, then campaigns gives
// ".campaigns[2].counts".
void DecodeError::prependKey(QByteArrayView key)
{
    path.prepend(QLatin1Char('.') + QString::fromUtf8(key));
}

void DecodeError::prependIndex(qsizetype index)
{
    path.prepend(QLatin1Char('[') + QString::number(index) + QLatin1Char(']'));
}

QString DecodeError::describe() const
{
    return detail + QStringLiteral(" at $") + path;
}
