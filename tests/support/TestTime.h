#pragma once

#include "Clock.h"
#include "Motion.h"

#include <memory>

// A fake clock installed for one test, and the motion switch given back to the desktop after.
struct TestTime
{
    TestTime()
        : clock(std::make_unique<FakeClock>())
    {
        Clock::setShared(clock.get());
    }
    ~TestTime() { Motion::shared().setOverride(std::nullopt); }

    std::unique_ptr<FakeClock> clock;
};
