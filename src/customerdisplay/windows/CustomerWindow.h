#pragma once
#include "customerdisplay/CustomerWindowLayout.h"

#include <QPixmap>
#include <QWidget>

class CustomerScreen;
class QLabel;
class QScreen;
class QTableView;
class SettingsStore;

// The customer window on the second monitor: the background picture, the logo, the list of
// booked lines, the total and change labels and the greeting, white on dark. It only shows
// what the register writes into its CustomerScreen.
class CustomerWindow : public QWidget {
    Q_OBJECT
public:
    CustomerWindow(CustomerScreen& screen, SettingsStore& settings, QWidget* parent = nullptr);

    // Lays the window out for the second monitor and shows it there, restored if maximized,
    // its left edge at the right edge of the primary screen, top 0.
    void showOnSecondMonitor();
    // The monitor right of the primary one (else the first other one); null with one monitor.
    static QScreen* secondMonitor();

    const CustomerWindowLayout& layoutInUse() const { return m_layout; }
    // Sizes and pictures from these "SECONDDISPLAY" values instead of the stored ones, from
    // now on (the hardware window's test of values not saved yet).
    void showValues(const QHash<QString, QString>& values);
    QTableView* listView() const { return m_list; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLayout(const CustomerWindowLayout& layout);
    void updateLabels();
    void showLastRow(int row);

    CustomerScreen& m_screen;
    SettingsStore& m_settings;
    CustomerWindowLayout m_layout;
    QHash<QString, QString> m_shownValues;
    QPixmap m_background;
    QLabel* m_logo = nullptr;
    QLabel* m_corner = nullptr;
    QTableView* m_list = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_change = nullptr;
    QLabel* m_greeting = nullptr;
};
