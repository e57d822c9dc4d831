/*
 * The calls update plain public fields, so a test can compare counts, shown state, target and area
 * directly after the code under test has run.
 */
#pragma once
#include "foundation/ScreenKeyboard.h"

#include <QObject>
#include <QPointer>

// An on-screen keyboard that only records what the windows ask of it.
class RecordingKeyboard : public ScreenKeyboard {
public:
    void open() override {
        ++opened;
        shown = true;
    }
    void openFor(QObject* t, const QRect& a) override {
        ++opened;
        shown = true;
        target = t;
        area = a;
    }
    void aimAt(QObject* t) override { target = t; }
    void close() override {
        ++closed;
        shown = false;
    }
    bool isOpen() const override { return shown; }

    int opened = 0;
    int closed = 0;
    bool shown = false;
    // Turns null by itself when the target is destroyed.
    QPointer<QObject> target;
    QRect area;
};
