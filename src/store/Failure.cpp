/*
 * Rethrows the exception being handled with a bare throw and sorts it by type, so a caller's catch
 * (...) can still tell an APIError from anything else. With no exception being handled, the bare
 * throw ends the program through std::terminate.
 */
#include "Failure.h"

#include "APIError.h"

#include <exception>

QString Failure::text()
{
    try {
        throw;
    } catch (const APIError &error) {
        return error.localizedDescription();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return {};
    }
}

std::optional<QString> Failure::code()
{
    try {
        throw;
    } catch (const APIError &error) {
        return error.code;
    } catch (...) {
        return std::nullopt;
    }
}

bool Failure::outcomeUnknown()
{
    try {
        throw;
    } catch (const APIError &error) {
        return error.outcomeUnknown();
    } catch (...) {
        return false;
    }
}

qint64 Failure::status()
{
    try {
        throw;
    } catch (const APIError &error) {
        return error.status;
    } catch (...) {
        return 0;
    }
}
