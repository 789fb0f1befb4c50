#pragma once

#include <QString>

// The proof key of the browser sign-in's code flow: a random verifier that never leaves this
// process except in the final exchange, and the S256 challenge sent ahead in the address.
namespace Pkce {

// 32 random bytes from the system's generator, base64url without padding: 43 characters.
[[nodiscard]] QString makeVerifier();
// base64url(SHA-256(verifier)) without padding.
[[nodiscard]] QString challenge(const QString &verifier);

} // namespace Pkce
