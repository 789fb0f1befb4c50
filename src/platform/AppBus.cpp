/*
 * Creates the one AppBus on first use and hands it out.
 */
#include "AppBus.h"

AppBus &AppBus::shared()
{
    static AppBus bus;
    return bus;
}
