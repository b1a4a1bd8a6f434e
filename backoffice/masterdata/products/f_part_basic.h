#pragma once
// TF_PartBasic "添加商品信息" / "修改商品信息": the record edit dialog of a product (PartBasic), with
// its units and barcodes, the nine prices, auxiliary-unit prices, shelf life, costing method,
// commission, opening stock of a new product, picture, and the look-up of a barcode in the product
// catalogue. Opened by the product list (add and change) and by the purchase-side picker (add, Tag 1).
#include "common/ui/record_edit_dialog.h"

#include <QByteArray>

class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TAdvEditBtn;
class TClassChooserPanel;
class TClassTreeEditor;
class TClientDataSet;

// ShelfLifeUnit: the unit a shelf life was entered in.
enum TShelfLifeUnit { slNone = 0, slDays = 1, slMonths = 2, slYears = 3 };
// Days of a shelf life entered as `number` in `unit`; the number shown again for stored days.
int ShelfLifeInDays(int number, int unit);
int ShelfLifeNumber(int days, int unit);

// ProductCommissionKind.
enum TProductCommission { pcNone = 0, pcPerPiece = 1, pcOfSales = 2, pcOfProfit = 3 };

class TF_PartBasic : public TRecordEditDialog {
    Q_OBJECT
public:
    explicit TF_PartBasic(QWidget* parent = nullptr);
    ~TF_PartBasic() override;

    int Tag = 0;   // 1 when opened outside the product list (its tree is then not copied back there)
    QString LbID;  // the code of the chosen class

    QTabWidget* RzPageControl1;
    // 基本信息
    QLineEdit* AdvEdit1;        // 商品编码
    QLineEdit* AdvEdit2;        // 商品名称
    QComboBox* AdvComboBox1;    // 规格
    QToolButton* SpeedButton1;  // 编辑规格
    TAdvEditBtn* AdvEditBtn1;   // 商品类型
    QLineEdit* AdvEdit3;        // 名称简码
    QComboBox* AdvComboBox2;    // 型号
    QToolButton* SpeedButton2;  // 编辑型号
    QComboBox* AdvComboBox3;    // 主单位
    QToolButton* SpeedButton3;  // 编辑单位
    QLineEdit* AdvEdit4;        // 商品条码
    QComboBox* AdvComboBox4;    // 成本模式 (CostingMethod)
    QLineEdit* AdvEdit5;        // 库存上限
    QLineEdit* AdvEdit6;        // 库存下限
    QComboBox* AdvComboBox5;    // 保质期: 无, 按天, 按月, 按年
    QLineEdit* AdvEdit7;        // the shelf-life number
    QLabel* Label_bzq;          // 天 / 月 / 年
    QLineEdit* AdvEdit8;        // 生产地址
    QLineEdit* AdvEdit9;        // 备注信息
    QComboBox* AdvComboBox6;    // 货架位置
    QToolButton* SpeedButton4;  // 编辑货架位置
    QCheckBox* CheckBox1;       // 是否禁用
    QRadioButton* RadioButton1; // 库存商品
    QRadioButton* RadioButton2; // 不计库存
    QGroupBox* GroupBox1;       // 库存信息
    QComboBox* AdvComboBox7;    // 存放仓库
    QLineEdit* AdvEdit10;       // 期初库存
    QLineEdit* AdvEdit11;       // 成本单价
    // 价格信息: 计划进价1-3, 批发价格1-3, 零售价格, 最低售价, 会员售价
    QLineEdit* AdvEdit12;
    QLineEdit* AdvEdit13;
    QLineEdit* AdvEdit14;
    QLineEdit* AdvEdit15;
    QLineEdit* AdvEdit16;
    QLineEdit* AdvEdit17;
    QLineEdit* AdvEdit18;
    QLineEdit* AdvEdit19;
    QLineEdit* AdvEdit20;
    // 辅助单位
    QComboBox* AdvComboBox8;    // 辅助单位
    QLineEdit* AdvEdit21;       // 辅助单位条码
    QLineEdit* AdvEdit22;       // 单位关系
    QLineEdit* AdvEdit23;       // 辅助进价
    QLineEdit* AdvEdit24;       // 辅助零售价
    QLineEdit* AdvEdit25;       // 辅助会员价
    // 提成设置
    QRadioButton* RadioButton3; // 该商品没有提成
    QRadioButton* RadioButton4; // 该商品消费一件提成 (元)
    QRadioButton* RadioButton5; // 该商品按销售额提 (%)
    QRadioButton* RadioButton6; // 该商品按销售利润提 (%)
    QLineEdit* AdvEdit26;
    QLineEdit* AdvEdit27;
    QLineEdit* AdvEdit28;
    QCheckBox* CheckBox2;       // "<class>"类商品都按该提成模式
    // 使用条码库
    QLineEdit* AdvEdit29;       // 商品条码：
    QLineEdit* AdvEdit30;       // 条码库服务器： (the catalogue endpoint setting)
    QLineEdit* AdvEdit31;       // 端口：
    // 商品照片
    QLabel* Image1;
    QPushButton* Button3;       // 选择图片
    QPushButton* Button4;       // 放大显示
    QPushButton* Button5;       // 清除图片
    // The class chooser with its "编辑" menu.
    TClassChooserPanel* Panel_Tree;
    QTreeWidget* RzTreeView1;
    QPushButton* BitBtn3;       // 编辑
    QMenu* PopupMenu1;
    TClassTreeEditor* TreeEditor;

    TClientDataSet* CDS_Tm;     // the catalogue's answer to a barcode look-up

    // Change mode for the current row of the product list (the list's columns, cx the class caption).
    void ShowProduct(const TClientDataSet& row);
    // The picture: the JPEG bytes shown (empty: none).
    void SetPicture(const QByteArray& jpeg);
    QByteArray Picture() const { return picture_; }
    void ChoosePicture();
    void ClearPicture();
    // The barcode look-up of the "使用条码库" page (Enter in its box).
    void LookUpBarcode();
    void OpenListEditor(int page);

protected:
    QLineEdit* IdBox() const override { return AdvEdit1; }
    bool CheckFields() override;
    engine::Packet RecordPacket() override;
    int ProposeIdCall(TServerMethods1Client& server, QString& message, QString& id) override;
    int StoreRecord(TServerMethods1Client& server, QString& message, const OleVariant& packet, int mode) override;
    void AfterStore() override;
    void ClearForNextRecord() override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildBasicPage(QWidget* page);
    void BuildPricePage(QWidget* page);
    void BuildAuxiliaryPage(QWidget* page);
    void BuildCommissionPage(QWidget* page);
    void BuildCataloguePage(QWidget* page);
    void BuildPicturePage(QWidget* page);
    void ConnectCoupledFields();
    void DeclareKeys();
    void ShelfKindChanged();
    void StockKindChanged();
    void CommissionChanged();
    void ClassTextChanged();
    bool CheckPrices();
    bool AskClash(const QString& column, QLineEdit* box, const QString& question);
    bool ChooseOpeningBatch();
    int CommissionKind() const;
    QLineEdit* CommissionBox(int kind) const;

    QByteArray picture_;
    bool pictureChanged_ = false;
    QString openingExpiry_;
    QLabel* zoom_ = nullptr;
};

extern TF_PartBasic* F_PartBasic;

// The costing methods in the order of the costing box.
QStringList CostingMethodNames();
