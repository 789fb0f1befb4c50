#include "SystemLook.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include <optional>

namespace {

constexpr qreal secondaryOpacity = 0.55;
constexpr qreal separatorOpacity = 0.14;

std::optional<QPalette> &captured()
{
    static std::optional<QPalette> palette;
    return palette;
}

QColor withAlpha(QColor color, qreal opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

QPalette completed(QPalette palette)
{
    // Secondary labels use the placeholder role, so stock labels can take the style too.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::PlaceholderText,
                         withAlpha(palette.color(group, QPalette::WindowText), secondaryOpacity));
    // Every role counts as set, so a window given this palette keeps it over the dark one.
    palette.setResolveMask(~QPalette::ResolveMask(0));
    return palette;
}

} // namespace

namespace SystemLook {

void capture()
{
    captured() = completed(QApplication::palette());
}

const QPalette &palette()
{
    if (!captured())
        captured() = completed(QApplication::style()->standardPalette());
    return *captured();
}

void apply(QWidget *window)
{
    window->setPalette(palette());
}

QColor primary(const QPalette &palette)
{
    return palette.color(QPalette::WindowText);
}

QColor secondary(const QPalette &palette)
{
    return withAlpha(palette.color(QPalette::WindowText), secondaryOpacity);
}

QColor separator(const QPalette &palette)
{
    return withAlpha(palette.color(QPalette::WindowText), separatorOpacity);
}

} // namespace SystemLook
