/*
 * Builds the settings home page by handing THomePage a name, title, accent colour and a six-column
 * grid without a link panel, then adding three captioned rows of buttons. Button ties a button to
 * one entry: a click passes that entry and the button itself to the runner given as `run`.
 */
#include "backoffice/core/home/f_setup.h"

using E = TEntryId;

TF_Setup::TF_Setup(TEntryRunner run, QWidget* parent)
    : THomePage(QStringLiteral("F_Setup1"), QStringLiteral("基本设置"), QColor(0x4b, 0x65, 0x84), 6, false, std::move(run),
                parent)
{
    Section(0, "基础资料");
    AdvShapeButton1 = Button("AdvShapeButton1", "商品设置", "商", 0, 0, E::Products);
    AdvShapeButton3 = Button("AdvShapeButton3", "供货商设置", "供", 0, 1, E::Suppliers);
    AdvShapeButton4 = Button("AdvShapeButton4", "客户设置", "客", 0, 2, E::Customers);
    AdvShapeButton5 = Button("AdvShapeButton5", "仓库设置", "仓", 0, 3, E::Warehouses);
    AdvShapeButton6 = Button("AdvShapeButton6", "员工设置", "员", 0, 4, E::Staff);
    AdvShapeButton7 = Button("AdvShapeButton7", "操作员设置", "操", 0, 5, E::Operators);

    Section(1, "业务设置");
    AdvShapeButton9 = Button("AdvShapeButton9", "促销方案", "促", 1, 0, E::Promotions);
    AdvShapeButton10 = Button("AdvShapeButton10", "期初建账", "期", 1, 1, E::OpeningStock);
    AdvShapeButton11 = Button("AdvShapeButton11", "条码打印", "码", 1, 2, E::BarcodeLabels);
    AdvShapeButton16 = Button("AdvShapeButton16", "付款方式", "付", 1, 3, E::PaymentMethods);
    AdvShapeButton12 = Button("AdvShapeButton12", "参数设置", "参", 1, 4, E::Parameters);
    // The row and column arguments decide the place, not the number in the name: this button
    // closes row 1 at column 5, the last of six.
    AdvShapeButton8 = Button("AdvShapeButton8", "其它设置", "其", 1, 5, E::OtherSettings);

    Section(2, "系统维护");
    AdvShapeButton13 = Button("AdvShapeButton13", "数据备份", "备", 2, 0, E::Backup);
    AdvShapeButton14 = Button("AdvShapeButton14", "数据恢复", "恢", 2, 1, E::Restore);
    AdvShapeButton15 = Button("AdvShapeButton15", "报表设计", "表", 2, 2, E::ReportDesign);
    AdvShapeButton17 = Button("AdvShapeButton17", "操作日志", "志", 2, 3, E::OperationLog);
    // Has to come last, as it sizes the panel from the rows added so far and gives the buttons
    // their places and icons. Three rows make a height of 46 + 3 * (26 + 112) + 10 = 470 at scale
    // 1.
    FinishPanels();
}
