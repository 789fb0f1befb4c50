#pragma once

// The Home page's tests use the shared screen fixture.
#include "ScreenFixture.h"

namespace Home = Screen;
