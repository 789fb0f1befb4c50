/*
 * Tests one UTF-16 unit at a time, so "\r\n" counts as two breaks.
 */
#include "PeopleText.h"

bool PeopleText::isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}
