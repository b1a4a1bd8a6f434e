#pragma once
// TTabScreen: the base of the screens that open in a tab page of the main window (Load_TabSheet).
//
//   class TF_S_XS : public TTabScreen {
//   public:
//       TF_S_XS() : TTabScreen(F_S_XS, this) { ... }
//   };
//
// The screen's global points to it from its creation to its destruction. Esc closes it (its key map
// is Keys(); declare the screen's other keys there). When it closes it saves its grid layouts and,
// docked in a tab page, calls CloseDockForm and frees itself.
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
    // Saves the layouts of the screen's grids (Grid.ini, section = the screen's name).
    virtual void SaveGridLayouts() {}

    void closeEvent(QCloseEvent* event) override;

private:
    TTabScreen();

    TKeyMap* keys_ = nullptr;
    std::function<void()> clearGlobal_;
};
