#pragma once
// TF_Unit "编辑信息": the four lists that a product's unit, size, model and shelf place are
// chosen from (tables P_Unit, P_Type, P_Brand, hjwz). Opened by the product edit dialog on one page;
// it keeps that dialog's drop-down lists in step while it runs, and the cached lists are reloaded when
// it closes. A list changes only when the server has stored the change.
#include "common/data/client_data_set.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TDBGridEh;

enum TUnitPage { upUnit = 0, upType = 1, upBrand = 2, upShelfPlace = 3 };

class TF_Unit : public QDialog {
    Q_OBJECT
public:
    explicit TF_Unit(QWidget* parent = nullptr);
    ~TF_Unit() override;

    // The combos of the opener that show a page's list; the first one is the page's main box, whose
    // current text a new entry becomes.
    void LinkLists(TUnitPage page, const QList<QComboBox*>& combos);
    void SetActivePage(TUnitPage page);
    TUnitPage ActivePage() const;

    TClientDataSet CDS_Page[4];
    TDBGridEh* DBGridEh[4];      // DBGridEh1 .. DBGridEh4
    QTabWidget* RzPageControl1;
    QPushButton* Button1;        // 添加
    QPushButton* Button2;        // 修改
    QPushButton* Button3;        // 删除
    QPushButton* Button4;        // 退出
    QFrame* Panel1;              // the edit panel
    QLabel* Label1;              // "单位信息：" ...
    QLineEdit* AdvEdit1;
    QPushButton* Button5;        // 保存
    QPushButton* Button6;        // 取消

    void Add();
    void Change();
    void SaveEntry();
    void DeleteEntry();

protected:
    void done(int result) override; // reloads the cached lists

private:
    void ShowPanel(const QString& text);
    bool adding_ = true;
    QList<QComboBox*> linked_[4];
};

extern TF_Unit* F_Unit;
