#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

// https on loopback for tests: one self-signed certificate for 127.0.0.1, made for the tests
// alone (it protects nothing), for a server to present and a client to trust.
namespace LoopbackTls {

[[nodiscard]] QSslCertificate certificate();
[[nodiscard]] QSslKey key();
// Adds the certificate to the authorities this process trusts by default.
void trustInThisProcess();

} // namespace LoopbackTls
