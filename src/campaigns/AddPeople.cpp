/*
 * Reports the sheet as unavailable and opens nothing, so the callback never runs.
 */
#include "AddPeople.h"

namespace AddPeople {

bool available()
{
    return false;
}

QDialog *open(OrvaneStore &, const Campaign &, QWidget *, std::function<void()>)
{
    return nullptr;
}

} // namespace AddPeople
