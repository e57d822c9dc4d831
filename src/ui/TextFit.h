#pragma once
#include <QFont>
#include <QString>

// Captions on touch keys and totals in large type: the type shrinks, or the text breaks at its
// blanks, rather than being cut at the edge.
namespace TextFit {
// The widest line of text (lines split at '\n') in font f, in pixels.
int widestLine(const QString& text, const QFont& f);

// The font as given, made smaller one step (a point, or a pixel for a font sized in pixels) at a
// time only as far as needed for every line of text to fit into width pixels. It stops once
// it is at or below smallest (in the font's own unit), fitting or not.
QFont fittingFont(QFont f, const QString& text, int width, double smallest);

// The text broken at blanks into lines of at most width pixels in font f; a single word wider
// than that stays on a line of its own.
QString wrapped(const QString& text, const QFont& f, int width);
} // namespace TextFit
