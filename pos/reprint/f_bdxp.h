#pragma once
// TF_bdxp "补打小票" (F2 on the sales screen, bdxp): the operator's own till sales in a time range,
// narrowed by clerk and by part of the number, with the lines of the current sale; "打印(F5)" prints
// the current sale's receipt again (PrintXP, change 0) and closes. The list comes through the dual-mode
// SQL gateway: the server's rows online, the local file's offline.
#include "common/data/client_data_set.h"

#include <QDateTime>
#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDBGridEh;

class TF_bdxp : public QDialog {
    Q_OBJECT
public:
    explicit TF_bdxp(const QStringList& clerks, QWidget* parent = nullptr);
    ~TF_bdxp() override;

    TClientDataSet CDS_Sale, CDS_Lines;
    QDateTimeEdit *DateTimePicker1, *DateTimePicker2;
    QToolButton* SpeedButton1;   // 更多查询: the quick picks
    QLineEdit* Edit1;            // 单据号码：
    QComboBox* AdvComboBox1;     // 经办人：
    QPushButton *Button1, *Button2; // 打印(F5), 退出(Esc)
    TDBGridEh *DBGridEh1, *DBGridEh2; // the sales, the lines of the current sale

    void Query();
    void QuickPick(int quick);   // a TTillQuick
    void Print();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowLines();
    void MoveSale(int step);
    bool following_ = true;
};

extern TF_bdxp* F_bdxp;

// The statements of the list and of a sale's lines; every value a quoted literal. Only till sales
// (Dj_zt 1, numbers beginning "LS") of the operator are listed.
QString ReprintSalesSql(const QString& operatorName, const QDateTime& from, const QDateTime& to, const QString& clerk,
                        const QString& numberPart);
QString ReprintLinesSql(const QString& saleNumber);

class TForm1;
// F2: right 7, then the dialog with the sales screen's clerks.
void bdxp(TForm1& form);
