#pragma once
#include "office/CharacterCodeSettings.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The special-characters editor (of_frmSettSondernzeichen): the pairs of character and
// printer byte of section BON, and the code table printed on the receipt printer so that the
// byte of a character can be looked up.
class CharacterCodesWindow : public QWidget {
    Q_OBJECT
public:
    using StatusTexts = std::function<void(const QString&, const QString&)>;
    CharacterCodesWindow(Session& session, const StatusTexts& status, QWidget* parent = nullptr);

    // The 0-based entry being edited (the hidden field); nullopt for none.
    std::optional<int> editedIndex() const { return m_index; }

public slots:
    void showLists();
    void rowClicked(QTreeWidgetItem* item);
    void newEntry();    // "neu"
    void save();        // "speichern"
    void removeEntry(); // "löschen"
    void printCodes();  // "ASCII - Code drucken"

private:
    void showEditing(bool fields, bool remove);

    CharacterCodeSettings m_settings;
    std::optional<int> m_index;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_character = nullptr;
    QLineEdit* m_code = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_new = nullptr;
};
