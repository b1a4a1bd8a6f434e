#pragma once
// TF_KcPd "库存盘点": a warehouse counted from a snapshot in three steps (the count, the products not
// counted, the differences), kept as a draft on the server and posted once as loss and overflow
// corrections; and the history of posted stocktakes.
#include "backoffice/core/tab_screen.h"
#include "common/data/client_data_set.h"

#include <QColor>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class TDBGridEh;

class TF_KcPd : public TTabScreen {
    Q_OBJECT
public:
    TF_KcPd();
    ~TF_KcPd() override;

    QTabWidget* PageControl1;     // 商品盘点 / 历史盘点单
    QStackedWidget* Notebook1;    // the three steps
    QLabel* Label_ck;             // 盘点仓库：
    QLabel* Label_rq;             // 盘点日期：
    QLabel* Label_dh;             // 盘点单号：
    QComboBox* AdvComboBox_jbr;   // 经办人：
    QLineEdit* Edit_cx;           // 查询条件：
    QLineEdit* Edit_sl;           // 数量：
    QPushButton* Button_qd;       // 确定
    QPushButton* Button_new;      // 新建
    QPushButton* Button_open;     // 打开
    QPushButton* Button_import;   // 导入商品
    QPushButton* Button_save;     // 保存
    QPushButton* Button_post;     // 修正库存 (toolbar)
    QPushButton* Button_void;     // 作废
    QPushButton* Button_print;    // 打印
    QPushButton* Button_export;   // 导出
    QPushButton* Button_next1;    // step 1 下一步
    QPushButton* Button_prev2;    // step 2 上一步
    QPushButton* Button_next2;    // step 2 下一步
    QPushButton* Button_prev3;    // step 3 上一步
    QPushButton* Button_post3;    // step 3 修正库存
    QRadioButton* RadioButton1;   // 只修正盘点的商品
    QRadioButton* RadioButton2;   // 未盘商品按0库存修正
    TDBGridEh* DBGridEh1;         // step 1: the count list
    TDBGridEh* DBGridEh2;         // step 2: 未盘商品明细
    TDBGridEh* DBGridEh3;         // step 3: 盈亏明细表
    TClientDataSet CDS_Pd;        // the count list
    TClientDataSet CDS_Wp;        // the rows not counted
    TClientDataSet CDS_Yk;        // the counted rows

    // History tab
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* MoreButton;      // 更多查询
    QComboBox* AdvComboBox_ck;    // 仓库名称：
    QComboBox* AdvComboBox_czy;   // 操作员：
    QPushButton* Button_cx;       // 查询
    QPushButton* Button_export2;  // 导出
    QPushButton* Button_print2;   // 打印
    TDBGridEh* DBGridEh4;
    TClientDataSet CDS_Ls;

    // The stocktake on the screen; open when warehouse and number are set.
    QString Warehouse, Date, Number;
    bool StocktakeOpen() const { return !Warehouse.isEmpty() && !Number.isEmpty(); }
    // Starts a stocktake of the warehouse today with a new number (the count list stays).
    void StartStocktake(const QString& warehouse);

    void NewStocktake();
    void OpenDraft();
    void ImportCounts();
    void SaveDraft();
    void PostStocktake();
    void VoidStocktake();
    void PrintStep();
    void ExportStep();
    void ShowStep(int step);
    int Step() const;
    void NextFromCount();
    void NextFromUncounted();
    void TakeQuantity();
    void QueryHistory();

    // The colour a row of a step's grid is drawn in: blue for rows not counted (step 1); red for a
    // negative difference and blue for a positive one (step 3); the normal text colour otherwise.
    QColor RowColour(const TDBGridEh* grid, int row) const;

protected:
    bool CloseQuery() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ClearStocktake();
    void ShowHeading();
    bool RequireStocktake(bool forPosting);
    bool AskBeforeReplacing(const QString& question);
    TDBGridEh* StepGrid() const;
};

extern TF_KcPd* F_KcPd;
