#pragma once
// THistoryPage: the history page of the member account screens: "查询日期：" from "至" to (the
// "更多查询" presets), "会员编号或姓名：", "查询", "导出", "打印", "退出" and the history grid. The
// screen gives it its query; export and print need no right and print under the page's caption.
#include "common/data/client_data_set.h"

#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TDBGridEh;

class THistoryPage : public QWidget {
    Q_OBJECT
public:
    using TQuery = std::function<QString(const QDate& from, const QDate& to, const QString& search)>;
    // `fromMonthStart`: the range opens on the first day of the month (else today) to today.
    THistoryPage(QWidget* parent, const QString& caption, const char* gridName, bool fromMonthStart, TQuery query);

    TClientDataSet CDS_History;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* MoreDates;   // 更多查询
    QLineEdit* Edit2;         // 会员编号或姓名：
    QPushButton* Button_Cx;   // 查询
    QPushButton* Button_Dc;   // 导出
    QPushButton* Button_Dy;   // 打印
    QPushButton* Button_Tc;   // 退出
    TDBGridEh* Grid;
    // Below the grid: a screen may add a grid of the current row's details.
    QVBoxLayout* Body() const { return body_; }

    bool Query();
    bool HasRow() const { return CDS_History.Active() && !CDS_History.IsEmpty(); }

signals:
    void rowChanged();
    void closeRequested();

private:
    QString caption_;
    TQuery query_;
    QVBoxLayout* body_;
};

// The grid's pop-up menu: "设置显示列" then the given actions ("-" for a separator).
class QMenu;
QMenu* GridMenu(TDBGridEh* grid, const std::vector<std::pair<QString, std::function<void()>>>& actions);

// The columns of the top-up history and of the points history, as every screen that lists them shows them.
void AddTopUpHistoryColumns(TDBGridEh* grid);
void AddPointsHistoryColumns(TDBGridEh* grid);
// "补打小票": the receipt of the current top-up of a top-up history, with the member's balance of now.
void ReprintTopUp(const TClientDataSet& history);
