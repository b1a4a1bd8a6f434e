#pragma once
// TQueryScreen: the frame of the back office's list and report screens. A toolbar (导出, 打印, 查看单据,
// the screen's own buttons, 退出), a filter bar (the date range with its quick picks, the branch,
// warehouse and clerk combos, the partner box with its quick picker, the product-class box, the free
// text and 查询) and one tab per list. Only the active tab is queried: by 查询, a quick pick, a change
// of a filter combo, Enter in a text box, or a chosen partner or class. The screen turns its filters
// into a TQueryFilters (the statements are plain functions of it) and runs the active tab's query.
//
// A screen states which filters it has and the names of their controls (TQueryFrameOptions), adds its
// tabs and grids, and implements QueryTab and MainGrid. F2 exports, F3 prints and F4 views unless the
// screen handles Esc alone.
#include "backoffice/core/tab_screen.h"
#include "backoffice/queries/query_filters.h"

#include <QStringList>

#include <vector>

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class TClassChooserPanel;
class TClientDataSet;
class TDBGridEh;
class TPartnerQuickPicker;
struct TQuickPickerSide;

// A grid column of a list: the first column's footer is "记录数：", the second's the row count.
struct TQueryColumn {
    const char* field;
    const char* title;
    bool sum = false;
    bool hidden = false;
    int width = 0; // 0: by kind
    bool cost = false; // cost or profit: left out for good when the cost right is denied
};

struct TQueryFrameOptions {
    const char* formName;
    const char* caption;
    std::vector<const char*> tabs;
    const char* dateLabel = "查询日期：";
    // Control names; a null name leaves the control out.
    const char* branchCombo = nullptr;    // 所属分店：
    const char* branchLabel = "所属分店：";
    const char* warehouseCombo = nullptr; // 仓库名称：
    const char* clerkCombo = nullptr;     // 经办人：
    const char* partnerBox = nullptr;
    const char* partnerLabel = nullptr;
    const char* partnerHint = nullptr;
    const TQuickPickerSide* partnerSide = nullptr;
    const char* classBox = nullptr;       // 商品类型：
    const char* textBox = "AdvEdit1"; // null: no free-text box (TextBox is then an empty box never shown)
    const char* textLabel = "单据号/商品：";
    const char* textHint = "也可以输入其它的相关信息进行查询";
    bool functionKeys = true; // F2, F3 and F4 (else Esc alone; the hints still name F2 and F3)
    bool viewButton = true;
    bool quickDates = true;   // "更多查询" opens the eight presets of Set_Select_Date (else the screen's own menu)
    bool dateRange = true;    // false: no date range and no "更多查询" (the date boxes exist, hidden)
    const char* status = "  F2-导出 F3-打印 F4-查看单据 Esc-退出";
};

class TQueryScreen : public TTabScreen {
    Q_OBJECT
public:
    ~TQueryScreen() override;

    QTabWidget* RzPageControl1;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* MoreDates;     // 更多查询
    QPushButton* QueryButton;   // 查询
    QPushButton* ExportButton;  // 导出
    QPushButton* PrintButton;   // 打印
    QPushButton* ViewButton;    // 查看单据 (null when the screen views nothing)
    QPushButton* CloseButton;   // 退出
    QComboBox* BranchCombo = nullptr;
    QComboBox* WarehouseCombo = nullptr;
    QComboBox* ClerkCombo = nullptr;
    QLineEdit* PartnerBox = nullptr;
    QPushButton* PartnerButton = nullptr;
    TPartnerQuickPicker* PartnerPicker = nullptr;
    QLineEdit* ClassBox = nullptr;
    QPushButton* ClassButton = nullptr;
    TClassChooserPanel* ClassPanel = nullptr;
    QLineEdit* TextBox;
    QLabel* StatusLine;

    QStringList FD_id;  // parallel to the branch combo: "" for 所有分店, then each branch's Chain_ID
    QString SelectID;   // the class filter: ",'code'..." or empty

    // The filters as the controls hold them now.
    TQueryFilters Filters() const;
    // "查询": the active tab's query under the hourglass.
    void Query();
    virtual void QueryTab(int tab) = 0;
    // The grid that export and print act on for the tab.
    virtual TDBGridEh* MainGrid(int tab) const = 0;
    virtual void ViewDocument() {}
    // Export and print act on the whole list: a tab that reads its list a page at a time reads the rest.
    virtual void LoadWholeList(int tab) { (void)tab; }
    void ExportList();
    void PrintList();
    QWidget* Page(int tab) const;
    // Runs one statement into the data set; false (and the data set as it was) when it failed.
    static bool Load(const QString& sql, TClientDataSet& data);

protected:
    template <class T>
    TQueryScreen(T*& global, T* self, const TQueryFrameOptions& options) : TTabScreen(global, self), options_(options)
    {
        BuildFrame();
    }

    // A button of the toolbar, placed before 退出.
    QPushButton* AddToolButton(const QString& caption, const char* name);
    // A control of the toolbar (a choice of the display), placed after 退出.
    void AddToolWidget(QWidget* control);
    // A combo or other control of the screen's own, placed before the free-text box.
    void AddFilter(const QString& label, QWidget* control);
    // A read-only list grid on a page, with its columns and footers.
    TDBGridEh* NewGrid(QWidget* page, const char* name, TClientDataSet* data, const std::vector<TQueryColumn>& columns,
                       bool showCost = true);
    // The grid's pop-up menu, starting with "设置显示列".
    QMenu* GridMenu(TDBGridEh* grid);
    // Called when the active tab changes (no query runs).
    virtual void TabChanged(int tab) { (void)tab; }
    const TQueryFrameOptions& Options() const { return options_; }
    // A combo of the filter bar was changed by the clerk: the screens query.
    void QueryOnChange(QComboBox* combo);

private:
    void BuildFrame();
    void BuildFilters();
    void BuildClassBox(QHBoxLayout* bar);
    void ChooseClass();
    void DeclareKeys();

    const TQueryFrameOptions options_;
    QHBoxLayout* toolbar_ = nullptr;
    QHBoxLayout* filterBar_ = nullptr;
    QHBoxLayout* secondBar_ = nullptr;
    QHBoxLayout* ownFilters_ = nullptr;
    QString classCode_;
};
