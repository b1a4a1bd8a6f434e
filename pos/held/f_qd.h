#pragma once
// TF_qd "取单": the logged-in operator's held sales in a time range, narrowed by clerk and by part of
// the number, with the lines of the current one. "取单(F5)" (also Enter in the number box or the list, or
// a double click) takes the held sale back into the sales screen; the list's "删除记录" deletes one.
// Every statement goes through the dual-mode gateway.
#include "common/data/client_data_set.h"

#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDBGridEh;
class TForm1;

class TF_qd : public QDialog {
    Q_OBJECT
public:
    TF_qd(TForm1& salesScreen, QWidget* parent = nullptr);
    ~TF_qd() override;

    TClientDataSet CDS_DJ, CDS_Mx;
    QDateTimeEdit *DateTimePicker1, *DateTimePicker2;
    QToolButton* SpeedButton1;      // 更多查询
    QLineEdit* Edit1;               // 单据号码：
    QComboBox* AdvComboBox1;        // 经办人：
    QPushButton *Button1, *Button2; // 取单(F5), 退出(Esc)
    TDBGridEh *DBGridEh1, *DBGridEh2;

    // The filters as the dialog opens with: the opening range, no number, every clerk (the sales
    // screen's clerks as they are now). The sales screen keeps one dialog and resets it each time.
    void Reset();
    void OpenDj();
    void QuickPick(int quick); // a TTillQuick
    // Takes the current held sale back; false when it stays in the list (no row, a warehouse not offered).
    bool TakeBack();
    void DeleteHeld();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowHeldLines();
    TForm1& form_;
    QString linesOf_; // the held sale whose lines CDS_Mx holds
};

extern TF_qd* F_qd;
