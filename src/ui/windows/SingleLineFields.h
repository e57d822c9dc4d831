#pragma once

class QLineEdit;
class QWidget;

// Text fields of settings windows hold one line each. Text pasted with line breaks (a code
// copied together with the lines after it) loses them as soon as it is in the field, so a
// settings file can never receive a line of its own from a field.
namespace SingleLineFields {
// Every QLineEdit inside root, now present.
void install(QWidget* root);
void install(QLineEdit* field);
} // namespace SingleLineFields
