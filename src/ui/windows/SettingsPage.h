#pragma once
#include <QList>
#include <QWidget>

class HomeFolder;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;

// The frame of the office's settings windows: a top bar with the tab buttons and
// " speichern", below it one frame per tab, only the shown tab's frame visible and its button
// drawn pressed. Frames sit 75 twips from the left and 600 from the top and take the rest of
// the window less 330 twips on the right and 390 at the bottom; a frame whose fields need more
// room scrolls instead of cutting them off.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);
    // A page that fills window, with the home folder's bar picture; the settings windows of
    // the office are built on one.
    static SettingsPage* fill(QWidget* window, const HomeFolder& home);

    // Adds a tab: its button in the bar (caption, object name) and its frame holding content.
    QPushButton* addTab(const QString& caption, const QString& buttonName, QWidget* content,
                        const QString& frameName);
    QPushButton* saveButton() const { return m_save; }
    // 1-based number of the shown tab.
    int currentTab() const { return m_current; }
    void showTab(int number);
    QWidget* frame(int number) const;
    // The picture stretched over the top bar (images/hg_leiste_horizontal.jpg of the home
    // folder); a missing file leaves the bar plain.
    void setBarPicture(const QString& path);

signals:
    // A tab was chosen by its button or by showTab().
    void tabShown(int number);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Designed sizes in twips to pixels of this window's screen.
    int px(int twips) const;
    void placeFrames();

    QWidget* m_bar = nullptr;
    QLabel* m_barPicture = nullptr;
    QList<QPushButton*> m_tabButtons;
    QList<QScrollArea*> m_frames;
    QButtonGroup* m_group = nullptr;
    QPushButton* m_save = nullptr;
    int m_current = 0;
};
