#include "Theme.h"

namespace {

QColor opaque(int r, int g, int b)
{
    return QColor::fromRgb(r, g, b);
}

QColor white(qreal opacity)
{
    QColor c = QColor::fromRgb(255, 255, 255);
    c.setAlphaF(float(opacity));
    return c;
}

} // namespace

// Function-local statics: made on first use, once, safely across threads.
#define THEME_ENTRY(name, value)                                                                   \
    const QColor &Theme::name()                                                                    \
    {                                                                                              \
        static const QColor entry = value;                                                         \
        return entry;                                                                              \
    }

// clang-format off
THEME_ENTRY(bg0,         opaque(12, 13, 15))       // darkest ground: sidebar, inset writing areas
THEME_ENTRY(bg,          opaque(17, 18, 20))       // window and page ground; pressed secondary
THEME_ENTRY(card,        opaque(23, 24, 27))       // cards, panels, secondary buttons, fields
THEME_ENTRY(selected,    opaque(30, 32, 36))       // selected rows, hovered secondary, bar track
THEME_ENTRY(bg4,         opaque(36, 39, 44))       // selected segment, initials disc, funnel tracks
THEME_ENTRY(rowHover,    white(0.018))             // a hovered table or list row
THEME_ENTRY(line,        white(0.06))              // hairlines, dividers, ordinary 1-point borders
THEME_ENTRY(lineStrong,  white(0.10))              // secondary buttons, key chips, tags, chart tips
THEME_ENTRY(text,        opaque(230, 231, 234))    // primary text and active icons
THEME_ENTRY(text2,       opaque(157, 161, 169))    // secondary text, labels, idle icons
THEME_ENTRY(text3,       opaque(107, 111, 119))    // notes, counts, placeholders; idle danger
THEME_ENTRY(text4,       opaque(74, 77, 83))       // faintest text, idle status dots
THEME_ENTRY(blue,        opaque(91, 140, 255))     // the accent: primary buttons, figures, bars
THEME_ENTRY(blueHover,   opaque(107, 151, 255))    // primary button under the pointer
THEME_ENTRY(bluePressed, opaque(75, 121, 232))     // primary button while pressed
THEME_ENTRY(blueWeak,    withOpacity(blue(), 0.12)) // accent grounds: tokens, unpublished bar
THEME_ENTRY(blueLine,    withOpacity(blue(), 0.45)) // focused field border, accent card borders
THEME_ENTRY(green,       opaque(76, 183, 130))     // running, sending, success, positive change
THEME_ENTRY(orange,      opaque(217, 165, 74))     // warnings: reconnect LinkedIn, soft problems
THEME_ENTRY(red,         opaque(229, 100, 95))     // errors, destructive, hovered danger button
THEME_ENTRY(series2,     opaque(58, 61, 68))       // second chart series
THEME_ENTRY(series3,     opaque(90, 94, 102))      // third chart series
THEME_ENTRY(grid,        white(0.05))              // chart grid lines
THEME_ENTRY(tooltip,     opaque(26, 28, 32))       // chart tip ground
// clang-format on

#undef THEME_ENTRY

// The same colours as card and selected, not copies of their values.
const QColor &Theme::surface()
{
    return card(); // panels of the people picker and the schedule step
}

const QColor &Theme::surfaceRaised()
{
    return selected(); // raised items inside those panels
}

QColor Theme::withOpacity(const QColor &color, qreal opacity)
{
    QColor c = color;
    c.setAlphaF(float(color.alphaF() * opacity));
    return c;
}

QColor Theme::blend(const QColor &from, const QColor &to, double amount)
{
    const float t = float(qBound(0.0, amount, 1.0));
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t,
                            from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

const QPalette &Theme::palette()
{
    static const QPalette dark = [] {
        QPalette p;
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const bool off = group == QPalette::Disabled;
            p.setColor(group, QPalette::Window, bg());
            p.setColor(group, QPalette::WindowText, off ? text4() : text());
            p.setColor(group, QPalette::Base, card());
            p.setColor(group, QPalette::AlternateBase, selected());
            p.setColor(group, QPalette::Text, off ? text4() : text());
            p.setColor(group, QPalette::PlaceholderText, text3());
            p.setColor(group, QPalette::Button, card());
            p.setColor(group, QPalette::ButtonText, off ? text4() : text());
            p.setColor(group, QPalette::BrightText, text());
            p.setColor(group, QPalette::Light, bg4());
            p.setColor(group, QPalette::Midlight, selected());
            p.setColor(group, QPalette::Mid, bg4());
            p.setColor(group, QPalette::Dark, bg0());
            p.setColor(group, QPalette::Shadow, bg0());
            p.setColor(group, QPalette::Highlight, off ? selected() : blue());
            p.setColor(group, QPalette::HighlightedText, off ? text3() : QColor(Qt::white));
            p.setColor(group, QPalette::ToolTipBase, tooltip());
            p.setColor(group, QPalette::ToolTipText, text());
            p.setColor(group, QPalette::Link, blue());
            p.setColor(group, QPalette::LinkVisited, blueHover());
        }
        return p;
    }();
    return dark;
}
