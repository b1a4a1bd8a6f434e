#pragma once
// TPartnerPicker: the customer picker TF_SelectKh and the supplier picker TF_SelectGhs, one design:
// the partners that are not stopped, filtered by a type tree and a search text, with a partner added
// or changed on the spot. The picker's result is its current row; the opener reads the id from it.
//
// Keys: F2 the search box, F3 query, F4 take, F5 new, F6 change, Esc leave. In the search box Enter
// queries (one match is taken at once), Space takes, Up and Down move the list while the focus stays.
#include "backoffice/masterdata/partners/partner_kinds.h"
#include "common/data/client_data_set.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDBGridEh;

class TPartnerPicker : public QDialog {
    Q_OBJECT
public:
    ~TPartnerPicker() override;

    TClientDataSet CDS_List;
    QString SQL_Str;          // the base statement
    QString SelectID;         // the type filter: quoted codes, empty for none
    QPushButton* Button1;     // 查询 (F3)
    QPushButton* Button2;     // 选中 (F4)
    QPushButton* Button3;     // 新增 (F5)
    QPushButton* Button4;     // 修改 (F6)
    QPushButton* Button5;     // 退出 (Esc)
    QLineEdit* Edit1;         // the search box
    QTreeWidget* RzTreeView1; // the type tree
    TDBGridEh* DBGridEh1;
    QLabel* StatusLine;

    const TPartnerKind& Kind() const { return kind_; }
    QString QueryText() const;
    // "查询": runs the query into the list.
    void Query();
    // "选中": closes with OK when there is a current row.
    void Take();
    void NewPartner();
    void ChangePartner();
    void SelectType(QTreeWidgetItem* node);
    // The id of the current row; empty when the list is empty.
    QString CurrentId() const;

protected:
    TPartnerPicker(const TPartnerKind& kind, const QString& formName, const QString& caption, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The customer picker hides the new customer's "保存后继续添加"; the supplier picker keeps it.
    bool hideContinueOnNew_ = false;
    // The supplier picker puts the focus back into its search box after each query.
    bool focusSearchAfterQuery_ = false;

private:
    void SearchEntered();
    void AfterDialog(class TRecordEditDialog& dialog);

    const TPartnerKind& kind_;
};
