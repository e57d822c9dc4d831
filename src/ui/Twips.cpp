/*
 * Converts between twips and pixels by one factor, dpi times scale over 1440, rounded to whole
 * numbers.
 */
#include "ui/Twips.h"

#include <QPaintDevice>
#include <QScreen>
#include <QtMath>

// Both limits keep the factors above zero, so fromPixels() has a divisor.
Twips::Twips(double dpi, double scale) : m_dpi(qMax(72.0, dpi)), m_scale(scale > 0 ? scale : 1.0) {}

Twips Twips::of(const QPaintDevice& device, double scale) {
    return Twips(device.logicalDpiY(), scale);
}

Twips Twips::of(const QScreen& screen, double scale) {
    return Twips(screen.logicalDotsPerInchY(), scale);
}

int Twips::toPixels(double twips) const {
    return qRound(twips * m_dpi * m_scale / kPerInch);
}

int Twips::fromPixels(double pixels) const {
    return qRound(pixels * kPerInch / (m_dpi * m_scale));
}
