#pragma once
#include "office/OfficeShell.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
struct Session;

// The back office "of_mdiMain" (" Tarvel Leergut ::: OFFICE"): a menu and one child window at
// a time filling the frame. The first child is the takings overview; a clock set back behind
// the newest receipt locks the office to the information window.
//
// Child windows are registered by their current child code with a factory; a menu entry whose
// window is not registered stays disabled.
class OfficeWindow : public QMainWindow {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*()>;

    OfficeWindow(Session& session, bool locked, QWidget* parent = nullptr);
    ~OfficeWindow() override;

    // 12000 x 9000 twips at 96 dpi; the office never becomes smaller.
    static constexpr int kMinWidth = 800;
    static constexpr int kMinHeight = 600;

    // Before the office is shown: it opens maximised on the screen of the window it replaces
    // (the register or the login), its normal size centred over that window.
    void placeMaximizedOver(const QWidget* from);

    void registerChild(int code, const Factory& factory);
    // Closes the current child (not the suppliers window), shows the window filling the frame
    // and makes code the current child code.
    void OpenChild(QWidget* window, int code);
    void CloseCurrentChild();
    // Opens the registered window of that code; false when none is registered.
    bool openRegistered(int code);

    int currentChildCode() const { return m_currentCode; }
    QWidget* currentChild() const;
    // Windows still loaded, by code (the suppliers window stays loaded behind the next child).
    QList<int> loadedChildren() const;
    bool isLocked() const { return m_opening.locked; }
    const OfficeShell& shell() const { return m_shell; }
    // The status bar's first and second panel texts.
    void setStatusTexts(const QString& first, const QString& second);

    // The warning shown while an active operator still signs on with a first-start code
    // (frmErstcode, with the button to the staff window); looks at the operators again.
    void refreshFirstStartWarning();
    QWidget* firstStartWarning() const { return m_firstStart; }
    // An operator who signed on here with a first-start code is asked for a new one (twice,
    // typed hidden); cancelling leaves the code and the warning. Runs once the office is shown.
    void askForNewCode();

signals:
    // "  &Kasse": the office has closed without signing off; show the register.
    void registerRequested();
    // The office closed with sign-off: the program ends.
    void officeClosed();
    // The schema update refused the database: the program ends.
    void endProgramRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addEntry(QMenu* menu, const char* name, const QString& caption, int code);
    QAction* addSeparatorEntry(const char* name);
    void applyMenuState();
    void switchToRegister();
    void lock();
    void fitChild();

    Session& m_session;
    OfficeShell m_shell;
    OfficeShell::Opening m_opening;
    QMdiArea* m_area = nullptr;
    QLabel* m_status1 = nullptr;
    QLabel* m_status2 = nullptr;
    QWidget* m_firstStart = nullptr;
    QLabel* m_firstStartText = nullptr;
    QWidget* m_firstStartButton = nullptr;
    QAction* m_kasse = nullptr;
    QMenu* m_reports = nullptr;
    QMenu* m_settings = nullptr;
    QAction* m_keyboard = nullptr;
    QHash<int, QAction*> m_entries;
    QHash<int, Factory> m_factories;
    QHash<int, QMdiSubWindow*> m_children;
    int m_currentCode = 0;
    QString m_importPath; // the file the suppliers window chose for the import window
    bool m_closing = false;
};
