#pragma once
// TModalScreen: shows a tab screen modally, as the screens that serve each other do (a temporary
// document or an order opened into its document screen, the temporary document list as a picker).
// The dialog takes the screen's name, so a test handler finds it by the screen's form name, and ends
// when the screen closes: with OK when the screen finished its work (Finish), else not OK. Esc and the
// dialog's close box go through the screen's own close question.
//
//   TModalScreen host(std::make_unique<TF_S_XS>(), parent);
//   auto* sale = host.Screen<TF_S_XS>(); ... fill it ...
//   if (ShowModal(host) == QDialog::Accepted) ...
#include "common/ui/dialogs.h"

#include <QDialog>

#include <memory>

class TModalScreen : public QDialog {
    Q_OBJECT
public:
    TModalScreen(std::unique_ptr<QWidget> screen, QWidget* parent = nullptr);
    ~TModalScreen() override;

    template <class T>
    T* Screen() const { return static_cast<T*>(screen_); }

    // The host of a screen that is shown modally; nullptr for a screen in a tab or on its own.
    static TModalScreen* Of(const QWidget* screen);
    // The screen finished its work: the dialog closes with OK, without the screen's close question.
    void Finish();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* screen_;
    bool finished_ = false;
};

// Shows a document query modally as a picker; `chosen` gets the query when a document was chosen
// there, while the query still exists.
template <class TQuery, class TChosen>
void PickThroughQuery(QWidget* parent, TChosen chosen)
{
    auto query = std::make_unique<TQuery>();
    TQuery* picker = query.get();
    picker->OpenAsPicker();
    TModalScreen host(std::move(query), parent);
    if (ShowModal(host) == QDialog::Accepted) chosen(*picker);
}
