#pragma once
// TTabScreen: the base of the screens that open in a tab page of the main window (Load_TabSheet).
//
//   class TF_S_XS : public TTabScreen {
//   public:
//       TF_S_XS() : TTabScreen(F_S_XS, this) { ... }
//   };
//
// The screen's global points to it from its creation to its destruction. Esc closes it (its key map
// is Keys(); declare the screen's other keys there). Its grids keep their layouts in Grid.ini under
// the screen's name without the screen doing anything: they are restored when it is first shown (by
// then Load_TabSheet has given it its name) and saved when it closes. Docked in a tab page, it calls
// CloseDockForm when it closes and frees itself.
#include <QWidget>

#include <functional>

class TKeyMap;

class TTabScreen : public QWidget {
    Q_OBJECT
public:
    ~TTabScreen() override;

    TKeyMap& Keys() { return *keys_; }
    // The tab page the screen is docked in; nullptr when it is shown otherwise.
    QWidget* Tag() const;

protected:
    template <class T>
    TTabScreen(T*& global, T* self) : TTabScreen()
    {
        global = self;
        clearGlobal_ = [&global, self] {
            if (global == self)
                global = nullptr;
        };
    }

    // Asked before the screen closes; false keeps it open.
    virtual bool CloseQuery() { return true; }
    // Restores and saves the layouts of the screen's grids (Grid.ini, section = the screen's name); a
    // screen whose grids keep their designed layout overrides them to do nothing.
    virtual void RestoreGridLayouts();
    virtual void SaveGridLayouts();

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TTabScreen();

    TKeyMap* keys_ = nullptr;
    std::function<void()> clearGlobal_;
    bool layoutsRestored_ = false;
};
