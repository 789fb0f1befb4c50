/*
 * Turns each capital A to Z into an underscore and its small letter: "waitDays" gives "wait_days",
 * "URL" gives "_u_r_l".
 */
#include "Wire.h"

QByteArray Wire::snakeCase(const char *camelCase)
{
    QByteArray out;
    for (const char *p = camelCase; *p; ++p) {
        if (*p >= 'A' && *p <= 'Z') {
            out.append('_');
            out.append(char(*p - 'A' + 'a'));
        } else {
            out.append(*p);
        }
    }
    return out;
}
