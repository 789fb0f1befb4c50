#pragma once

// Which intro plays over the main window: the full one, or the short one (the mark only).
enum class IntroMode { full, shortIntro };
