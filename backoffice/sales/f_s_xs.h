#pragma once
// TF_S_XS "商品销售": goods sold to one customer out of one warehouse, saved temporarily or posted.
// The reference of the document entry form: partner header, line grid with its cell rule, quick entry,
// product picker, whole-document discount, amounts with the prepayment deduction, save choice, print
// after save and a cleared sheet for the next document.
#include "backoffice/core/tab_screen.h"
#include "backoffice/documents/document_amounts.h"
#include "backoffice/documents/document_lines.h"
#include "common/data/client_data_set.h"

#include <QList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;
class TDBGridEh;

class TF_S_XS : public TTabScreen {
    Q_OBJECT
public:
    TF_S_XS();
    ~TF_S_XS() override;

    // Screen state.
    QString KhID;
    int khmrsj = 0;
    engine::Money xszk = engine::Money::fromUnits(1);
    QString lxdz;
    QString XSDD_ID, Temp_id;
    QList<bool> Settlement_qk;

    TClientDataSet CDS_XS; // the lines
    TClientDataSet CDS_Sp; // the quick-entry result

    QGroupBox* RzGroupBox1;
    QLineEdit* AdvEdit_khmc;
    QLineEdit* AdvEdit_lxdh;
    QLineEdit* AdvEdit_lxr;
    QLabel* Label_khqk;
    QLineEdit* AdvEdit_khqk;
    QLineEdit* AdvEdit_lxdz;
    QComboBox* AdvComboBox_ck;
    QComboBox* AdvComboBox_jbr;
    QComboBox* AdvComboBox_fkfs;
    QDateEdit* DateTimePicker_djrq;
    QCheckBox* CheckBox_hk;
    QDateEdit* DateTimePicker_hkrq;
    QPushButton* SpeedButton2; // 添加商品
    QPushButton* SpeedButton3; // 修改商品
    QPushButton* SpeedButton4; // 删除商品
    QPushButton* SpeedButton5; // 打印单据
    QPushButton* SpeedButton17; // 其它操作
    QLineEdit* AdvEdit_tm;
    TDBGridEh* DBGridEh1;
    QWidget* Panel4;
    TDBGridEh* DBGridEh2;
    QPushButton* Button3; // 选中
    QPushButton* Button5; // 取消
    QLineEdit* AdvEdit_ysje;
    QLineEdit* AdvEdit_ssje;
    QLineEdit* AdvEdit_yhje;
    QLineEdit* AdvEdit_qkje;
    QCheckBox* CheckBox_yfk;
    QLineEdit* AdvEdit_yfk;
    QLineEdit* AdvEdit_fp;
    QLineEdit* AdvEdit_bz;
    QCheckBox* CheckBox2; // 保存后打印单据
    QPushButton* Button1; // 保存(F5)
    QPushButton* Button2; // 退出(Esc)
    QMenu* PopupMenu2;

    void SelectKH(const QString& id);
    void Update_CDS(TClientDataSet& source);
    void Update_Bdzk(double rate);
    void Save();
    void NextSheet();
    void QuickEntry();
    void TakeQuickEntryRow();
    void AddGoods();
    void DeleteLine();
    void WholeDocumentDiscount();
    const TDocumentAmounts& Amounts() const { return amounts_; }
    const QString& DocumentKey() const { return docKey_; }

    // How a posted sale is printed after its save (the stored sale by its number, without preview).
    static std::function<void(const QString& number)>& PrintPostedSale();

protected:
    bool CloseQuery() override;
    void SaveGridLayouts() override;

private:
    void BuildLayout();
    void DeclareKeys();
    void LoadLists();
    void LinesChanged();
    void ShowAmounts();
    bool Checks();
    bool FinalSave();
    bool TemporarySave();
    void SendCustomerMessage();
    QString DocumentTime() const;
    void Remember(const char* key, const QString& value);

    TDocumentLines lines_;
    TDocumentAmounts amounts_;
    QString docKey_;
    bool showing_ = false;
};

extern TF_S_XS* F_S_XS;
