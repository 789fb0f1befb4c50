/*
 * Chooses the badge in use: the installed one, then the default, then one that ignores counts, so
 * shared() has a badge to return.
 */
#include "Badge.h"

namespace {

Badge *installed = nullptr;
Badge *fallback = nullptr;

class NoBadge : public Badge
{
public:
    void setCount(qint64) override { }
};

} // namespace

Badge &Badge::shared()
{
    if (installed)
        return *installed;
    if (fallback)
        return *fallback;
    static NoBadge none;
    return none;
}

void Badge::setShared(Badge *badge)
{
    installed = badge;
}

void Badge::setDefault(Badge *badge)
{
    fallback = badge;
}
