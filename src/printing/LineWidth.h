#pragma once
#include <QString>

// Character widths taken from the settings (line formula widths, "BonWidth", the pole
// display's "Linevolume", separators from the paper width). No receipt printer or display is
// anywhere near this wide; a mistyped width must not build a document of hundreds of
// megabytes, so larger widths are clamped to it.
namespace LineWidth {
inline constexpr int kMax = 500;

// A width of 0..kMax: larger values are clamped, negative ones become 0.
int clamp(qint64 width);
// A whole number of digits (blanks around allowed) as a clamped width; fallback for anything
// else (empty, signs, letters).
int fromSetting(const QString& text, int fallback);
} // namespace LineWidth
