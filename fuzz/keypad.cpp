// Keypad entry: any sequence of key presses and typed characters gives a display text from
// which a deposit quantity and a changed line quantity are read; a quantity accepted is always
// a whole number from 1 to the largest quantity of the register.
//
// Each input byte is one key: 0xF0..0xF9 the digit keys, 0xFA "00"/",", 0xFB "X", 0xFC switches
// comma mode, 0xFD clears the display; any other byte is a character typed or scanned. The line
// quantity of the plus key is read from the first four bytes.
#include "FuzzSupport.h"
#include "register/KeypadEntry.h"

#include <cmath>
#include <cstring>

namespace {
void press(KeypadEntry& entry, uint8_t key) {
    if (key >= 0xF0 && key <= 0xF9)
        entry.pressDigit(key - 0xF0);
    else if (key == 0xFA)
        entry.pressDoubleZero();
    else if (key == 0xFB)
        entry.pressX();
    else if (key == 0xFC)
        entry.setCommaMode(!entry.commaMode());
    else if (key == 0xFD)
        entry.clear();
    else
        entry.typeChar(QChar(key));
}

bool isQuantity(double q) {
    return q >= 1 && q <= KeypadEntry::kMaxQuantity && q == std::floor(q);
}

void checkQuantities(const QString& display, double lineQuantity) {
    int quantity = 0;
    if (KeypadEntry::depositQuantity(display, &quantity) == KeypadEntry::Result::Ok)
        FUZZ_CHECK(isQuantity(quantity));
    double changed = 0;
    if (KeypadEntry::changedQuantity(lineQuantity, display, &changed) == KeypadEntry::Result::Ok)
        FUZZ_CHECK(isQuantity(changed));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t raw = 1;
    if (size >= sizeof raw)
        std::memcpy(&raw, data, sizeof raw);
    // Lines hold whole quantities the register accepted, or 0.
    const double lineQuantity = std::abs(raw % (KeypadEntry::kMaxQuantity + 1));

    KeypadEntry entry;
    for (size_t i = 0; i < size; ++i) {
        press(entry, data[i]);
        if (entry.text().size() < 40)
            checkQuantities(entry.text(), lineQuantity);
    }
    checkQuantities(entry.text(), lineQuantity);
    // The input as text straight into the display, as a scanner could leave it.
    checkQuantities(QString::fromUtf8(Fuzz::bytes(data, size)), lineQuantity);
    return 0;
}
