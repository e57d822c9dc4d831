#pragma once
#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>

class SettingsStore;

// Size, pictures and placement of the customer window on the second monitor.
struct CustomerWindowLayout {
    QSize size;
    bool wide = false;         // width / height > 1.5: the "w_" background picture
    QString backgroundPath;    // images/[w_]<DisplayHG> under the home folder; "" when unset
    QString logoPath;          // "DisplayObject"; "" when unset
    QString cornerPicturePath; // "DisplayObjectBild"; "" when unset
    QSize cornerPictureSize;   // "DisplayObjectBildWidth" x "...Height"; invalid = own size
    QRect background;          // the whole window less a border of 2 pixels
    QRect panel;               // the list panel in the right half
    QRect bottomLeft;          // greeting
    QRect bottomRight;         // total and change labels

    // "DisplayWidth" x "DisplayHeight", or the second monitor's size when one of them is empty;
    // 800 x 600 when neither is known.
    // shown: values of "SECONDDISPLAY" keys that take the place of the stored ones (the
    // hardware window's test shows the values being edited).
    static CustomerWindowLayout compute(SettingsStore& settings, const QSize& secondMonitor,
                                        const QHash<QString, QString>& shown = {});
    // Left edge at the right edge of the primary screen, top 0.
    static QRect placement(const QRect& primaryScreen, const QSize& size);
};
