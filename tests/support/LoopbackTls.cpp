#include "LoopbackTls.h"

namespace {

// openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 36500
//   -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1,DNS:localhost
//   -addext basicConstraints=critical,CA:TRUE
constexpr char certificatePem[] = R"(-----BEGIN CERTIFICATE-----
MIIBmjCCAUGgAwIBAgIUYgrknGeATEGaoPF+daaqkueJoLQwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIyNzA4MjExN1oYDzIxMjYxMjAz
MDgyMTE3WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAARfAYpP/BbVb0tBl8CSAqoGSUWY1aJDuUbLb6MqApervMzcPowc5Gc7
/aljALYFtJE99Odo4wvKtye1LqDW7eH5o28wbTAdBgNVHQ4EFgQUV0rgkdbofMeX
AJI+Bm1TNqbg3qkwHwYDVR0jBBgwFoAUV0rgkdbofMeXAJI+Bm1TNqbg3qkwGgYD
VR0RBBMwEYcEfwAAAYIJbG9jYWxob3N0MA8GA1UdEwEB/wQFMAMBAf8wCgYIKoZI
zj0EAwIDRwAwRAIgTaEoIZrvN/w2penovxabNjOAAAjMyDGeHjWgYhbb68MCIA1/
mCp4WUiDIXqKG4pCn/qthMpIBePQIZfdp8SSmTJJ
-----END CERTIFICATE-----
)";

constexpr char keyPem[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgrxTpyl4RdluhxLG/
sskAOFaxPATIKfTpIc21qlaYk+mhRANCAARfAYpP/BbVb0tBl8CSAqoGSUWY1aJD
uUbLb6MqApervMzcPowc5Gc7/aljALYFtJE99Odo4wvKtye1LqDW7eH5
-----END PRIVATE KEY-----
)";

} // namespace

QSslCertificate LoopbackTls::certificate()
{
    return QSslCertificate(QByteArray(certificatePem), QSsl::Pem);
}

QSslKey LoopbackTls::key()
{
    return QSslKey(QByteArray(keyPem), QSsl::Ec, QSsl::Pem);
}

void LoopbackTls::trustInThisProcess()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(certificate());
    QSslConfiguration::setDefaultConfiguration(configuration);
}
