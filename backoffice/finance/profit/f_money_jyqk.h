#pragma once
// TF_Money_Jyqk "经营情况表(利润表)": the profit statement as a tree of sixteen lines with the amounts of
// all time, of the month of the chosen date and of that day. Opening fills the all-time column;
// "查询" the month and the day. A double click on a line (not the profit) opens its detail; "导出"
// writes the statement to a workbook and opens it with the desktop's program.
#include "engine/finance/profit_statement.h"

#include <QDialog>

#include <functional>

class QDateEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

enum class TProfitColumn;

class TF_Money_Jyqk : public QDialog {
    Q_OBJECT
public:
    explicit TF_Money_Jyqk(QWidget* parent = nullptr);
    ~TF_Money_Jyqk() override;

    QDateEdit* DateTimePicker1; // 查询日期：
    QPushButton* Button1;       // 查询
    QPushButton* Button2;       // 导出
    QPushButton* Button3;       // 退出
    QTreeWidget* TreeView1;

    void Query();
    void Export();
    void ShowDetail(QTreeWidgetItem* item);
    // The line at a position of the tree (0 to 15, depth first).
    QTreeWidgetItem* Line(int position) const;
    // "name;￥all;￥month;￥day", as the line reads.
    QString LineText(int position) const;

    // How "导出" opens the written workbook; by default the desktop's program. Tests look instead.
    static void SetWorkbookOpener(std::function<bool(const QString& path)> open); // empty: the desktop again

private:
    void BuildTree();
    bool FillColumn(TProfitColumn column);

    QTreeWidgetItem* lines_[engine::finance::kProfitLineCount] = {};
};

extern TF_Money_Jyqk* F_Money_Jyqk;
