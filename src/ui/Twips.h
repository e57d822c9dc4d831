#pragma once

class QPaintDevice;
class QScreen;

// The touch windows keep their designed sizes in twips (1/1440 inch), as they were drawn. On a
// screen the pixels follow from its logical dots per inch: at 96 dpi 15 twips make a pixel.
// A scale factor enlarges the whole window on screens that have the room.
class Twips {
public:
    static constexpr int kPerInch = 1440;
    static constexpr double kStandardDpi = 96;

    // Below 72 dpi (a device that reports none) the sizes would shrink to nothing: 72 is the
    // least that counts.
    explicit Twips(double dpi = kStandardDpi, double scale = 1.0);
    // The logical (vertical) dots per inch of a window or other paint device.
    static Twips of(const QPaintDevice& device, double scale = 1.0);
    static Twips of(const QScreen& screen, double scale = 1.0);

    int toPixels(double twips) const;
    int fromPixels(double pixels) const;

    double dpi() const { return m_dpi; }
    double scale() const { return m_scale; }

private:
    double m_dpi;
    double m_scale;
};
