#pragma once
// TF_Temp_dj "查询临时保存单": the documents saved temporarily (and the orders) held in TempSheet, one
// row per document with its lines below. In a tab (zt 6 purchase side, 7 sales side) it posts the
// chosen document through its own document screen; shown modally by a document screen (zt 2 or 4 for
// its temporary documents, 22 or 44 for its orders) it hands the chosen row back to that screen.
#include "backoffice/core/tab_screen.h"
#include "common/data/client_data_set.h"

#include <QDate>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TDBGridEh;

// The kinds a value of zt lists: 2, 3, 4, 5, 22, 44 themselves, 6 kinds 2 and 3, 7 kinds 4 and 5.
QList<int> TempDocumentKinds(int zt);
// Whether zt lists purchase-side documents (partners from ProvideBasic).
bool TempDocumentsOfSuppliers(int zt);
// The list query: one row per document, of the kinds of zt, dated from..to, whose partner id, name,
// short name or telephone contains `partner`, open ones only unless `posted`.
QString TempDocumentListSql(int zt, const QDate& from, const QDate& to, const QString& partner, bool posted);
// The lines that reopen a document into its screen (quantity 0 left out), with the amount of its side.
// A return's screen takes the quantities without their sign (`unsigned`): its lines are positive,
// whatever sign the writer of the stored return gave them.
QString TempDocumentReopenSql(const QString& id, bool salesSide, bool unsignedQuantities = false);

// The columns of a TempSheet document's lines as the lists show them, with or without the rate.
void AddTempLineColumns(TDBGridEh* grid, bool withRate, const QString& quantityTitle);

class TF_Temp_dj : public TTabScreen {
    Q_OBJECT
    Q_PROPERTY(int zt MEMBER zt)
public:
    TF_Temp_dj();
    ~TF_Temp_dj() override;

    int zt = 0;

    TClientDataSet CDS_Ddcx;    // the documents
    TClientDataSet CDS_Ddcx_mx; // the lines of the current one

    QDateEdit* DateTimePicker3;
    QDateEdit* DateTimePicker4;
    QLineEdit* AdvEdit7;        // 查询条件：
    QCheckBox* CheckBox3;       // 显示已过账单据
    QPushButton* BitBtn1;       // 查询
    QPushButton* SpeedButton9;  // 更多查询
    QPushButton* SpeedButton15; // 删除
    QPushButton* SpeedButton16; // 过账
    QPushButton* SpeedButton10; // 导出
    QPushButton* SpeedButton12; // 打印
    QPushButton* SpeedButton13; // 退出
    QPushButton* SpeedButton18; // 导出 (lines)
    QLabel* Label_id;           // the current document's number
    TDBGridEh* DBGridEh2;
    TDBGridEh* DBGridEh3;
    QMenu* PopupMenu1;

    void Query();
    void ShowLines();
    void DeleteDocument();
    // "过账": hands the row back (modal) or posts it through its document screen (tab).
    void PostDocument();

private:
    void BuildLayout();
};

extern TF_Temp_dj* F_Temp_dj;
