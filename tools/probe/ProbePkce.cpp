/*
 * Takes exactly one verifier, passes it to Pkce::challenge and prints the returned text; any other
 * number of arguments prints the usage line and exits with 2.
 */
#include "Pkce.h"
#include "Probe.h"

namespace {

const ProbeCommand pkce("pkce", "pkce VERIFIER        the S256 challenge of a PKCE verifier",
                        [](ProbeContext &context) {
                            if (context.args.size() != 1) {
                                probeErr("usage: velto-probe pkce VERIFIER");
                                return 2;
                            }
                            probeOut(Pkce::challenge(context.args.first()).toUtf8());
                            return 0;
                        });

} // namespace
