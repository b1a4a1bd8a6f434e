#pragma once
// TFinanceListDialog: the frame of the modal money lists (expenses, other income, cash and bank): a
// toolbar, the date range from the first of the month to today with the eight quick picks of
// "更多查询", one filter combo with "所有" first, "查询", and two tabs of grids with their pop-up
// menus. Export and print act on the grid of the active tab; the grids' layouts are kept in Grid.ini
// under the form's name.
#include "common/data/client_data_set.h"

#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class TDBGridEh;
class TKeyMap;

struct TFinanceColumn {
    const char* field;
    QString title;
    int width;
    bool sum = false;   // a money column with a sum footer
    bool money = false; // a money column without one
};

class TFinanceListDialog : public QDialog {
    Q_OBJECT
public:
    ~TFinanceListDialog() override;

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* MoreDates;   // 更多查询
    QPushButton* QueryButton; // 查询
    QComboBox* AdvComboBox1;  // the filter: "所有" and the choices
    QTabWidget* RzPageControl1;
    TDBGridEh* DBGridEh1;     // the summary
    TDBGridEh* DBGridEh2;     // the detail
    TClientDataSet CDS_Hz, CDS_Mx;
    QLabel* StatusLine;

    virtual void Query() = 0;
    // The filter's choice; empty for "所有".
    QString Chosen() const;
    // Refills the filter with "所有" and the items, choosing again what it showed ("所有" when gone).
    void RefillFilter(const QStringList& items);
    TDBGridEh* ActiveGrid() const;
    void ExportList();
    void PrintList();
    QMenu* SummaryMenu() const { return summaryMenu_; }
    QMenu* DetailMenu() const { return detailMenu_; }
    TKeyMap& Keys() const { return *keys_; }

protected:
    TFinanceListDialog(const QString& formName, const QString& caption, const QString& filterLabel, const QString& summaryTab,
                       const QString& detailTab, QWidget* parent);
    QPushButton* AddToolButton(const QString& caption, const char* name, int key, std::function<void()> action);
    void SetColumns(TDBGridEh* grid, const std::vector<TFinanceColumn>& columns);
    // Called last by the screen's constructor: the layout, the grids' look and their saved layouts.
    void FinishLayout(const QString& status);
    void done(int result) override;

private:
    QHBoxLayout* toolbar_;
    QMenu* summaryMenu_;
    QMenu* detailMenu_;
    TKeyMap* keys_;
    QLabel* filterLabel_;
};
