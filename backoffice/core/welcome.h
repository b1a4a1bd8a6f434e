#pragma once
// TF_Welcome: the splash of the start-up. Borderless, 714 x 511, centred; its timer's first tick, one
// second after it is shown, runs the start-up sequence, and the sequence's last step closes it. It
// has no buttons and reacts to no key.
#include <QDialog>

#include <exception>

class QLabel;
class QTimer;

class TF_Welcome : public QDialog {
    Q_OBJECT
public:
    explicit TF_Welcome(QWidget* parent = nullptr);
    ~TF_Welcome() override;

    QLabel* Label1;
    QTimer* Timer1;

    // An error that escaped the sequence: kept while the splash's modal loop ends, raised again by
    // the caller once it has closed.
    std::exception_ptr SequenceError() const { return error_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Timer1Timer();

    std::exception_ptr error_;
};

extern TF_Welcome* F_Welcome;

// Creates the splash, shows it modally until the sequence has closed it, and frees it; an error that
// the sequence did not report itself is raised again here.
void RunSplash();
