// The product edit dialog against a real server: its checks in order, the shelf life, the opening
// stock, what a change keeps, the picture.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/core/parameters.h"
#include "backoffice/masterdata/products/adv_edit_btn.h"
#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "backoffice/masterdata/products/f_part_basic.h"
#include "common/data/client_data_set.h"
#include "common/stock/f_yxq.h"

#include <QBuffer>
#include <QFileDialog>
#include <QLabel>
#include <QToolButton>
#include <QDateEdit>
#include <QGroupBox>
#include <QImage>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdlib>
#include <iterator>

using namespace backoffice_testing;

namespace {

// Each test builds a TF_PartBasic, and those that save let run drive it as a modal dialog and then
// read the tables. SetUp fills the globals and the class table the dialog works with, so it has to
// finish before newDialog is called. Steps are queued in the order they appear: the dialog itself
// first, then the messages and dialogs its buttons bring up.
class ProductDialog : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        htxsw = 2;
        Ware_Name = QStringList{QStringLiteral("主仓库")};
        Unit_List = QStringList{QStringLiteral("罐"), QStringLiteral("箱")};
        // The chain goes through Father_Num: 婴儿奶粉 hangs below 奶粉, which hangs below 00000001. A
        // product points to its class by Child_Num, kept in P_Specifications.
        sql("insert into Part_Class (id, Father_Num, Child_Num, NoteName) values (2, '00000001', '00000002', '奶粉'),"
            " (3, '00000002', '00000003', '婴儿奶粉')");
    }

    // The tree is loaded here because chooseClass looks its node up in it. The check is EXPECT and
    // not ASSERT, since a fatal assertion cannot be used in a function that returns a value.
    std::unique_ptr<TF_PartBasic> newDialog()
    {
        auto dialog = std::make_unique<TF_PartBasic>();
        EXPECT_TRUE(LoadTree_Splx(dialog->RzTreeView1));
        return dialog;
    }

    static void chooseClass(TF_PartBasic* d, const QString& caption)
    {
        d->AdvEditBtn1->Button()->click();
        QTreeWidgetItem* node = FindNodeByCaption(d->RzTreeView1, caption);
        ASSERT_NE(node, nullptr);
        d->RzTreeView1->setCurrentItem(node);
        d->Panel_Tree->BitBtn1->click();
    }

    // A product that passes every check: code proposed, a name, a class.
    static void fillValid(TF_PartBasic* d, const QString& name)
    {
        Retype(d->AdvEdit2, name);
        chooseClass(d, QStringLiteral("婴儿奶粉"));
    }

    // Runs the dialog with the action and answers Accepted or Rejected; `then` adds the steps that
    // the action leads to (messages, dialogs it opens).
    int run(TF_PartBasic& dialog, const std::function<void(TF_PartBasic*)>& action, TScriptedUiHandler& ui,
            const std::function<void()>& then = {})
    {
        ui.onDialog("F_PartBasic", [&](QDialog* d) { action(static_cast<TF_PartBasic*>(d)); });
        // Called before ShowModal, so its steps are in the script before the dialog's action
        // starts to need them.
        if (then) then();
        return ShowModal(dialog);
    }
};

// The basic page is made taller by the other pages: its rows keep their height, no empty row opens
// around the shelf life.
TEST_F(ProductDialog, TheBasicPageRowsStandAtEvenSpacing)
{
    auto dialog = newDialog();
    dialog->show();
    QCoreApplication::processEvents();
    // Mapped to the dialog, because y() alone is relative to each widget's own parent.
    const auto top = [&](QWidget* w) { return w->mapTo(dialog.get(), QPoint()).y(); };
    const int step = top(dialog->AdvEdit6) - top(dialog->AdvComboBox4);
    ASSERT_GT(step, 0);
    QWidget* const rows[] = {dialog->AdvComboBox4, dialog->AdvEdit6, dialog->AdvEdit7, dialog->AdvEdit8, dialog->AdvEdit9};
    // The first gap is the yardstick, so that pair passes by itself; the others may differ by up
    // to 4 pixels either way.
    for (std::size_t i = 0; i + 1 < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i + 1]->objectName().toStdString());
        EXPECT_LE(std::abs(top(rows[i + 1]) - top(rows[i]) - step), 4);
    }
}

TEST_F(ProductDialog, ChecksInTheirOrderWithMessageAndFocusedControl)
{
    sql("insert into PartBasic (P_ID, P_Name, P_Tm, P_Specifications) values ('90001', '已有商品', '6900000000011', '00000003')");
    using Setup = std::function<void(TF_PartBasic*)>;
    // Cases start from a product that would be saved and then spoil it, so the message belongs to
    // the change made. The "no class" case skips this, since valid would choose one.
    const Setup valid = [](TF_PartBasic* d) { fillValid(d, QStringLiteral("新商品")); };
    // page is the tab the refusal has to leave in front: 0 for the basic data, 1 for the prices, 2
    // for the auxiliary unit. question marks the clashes, which ask and can be overruled, while
    // the other checks only inform. The price limit is 999999999 itself, so 999999999.01 is just
    // above it.
    struct Case {
        const char* what;
        Setup setup;
        QString message;
        QString focused;
        int page;
        bool question = false;
    } cases[] = {
        {"no code", [&](TF_PartBasic* d) { valid(d); Retype(d->AdvEdit1, " "); }, "商品编码不能为空，请重新输入！", "AdvEdit1", 0},
        {"no name", [&](TF_PartBasic* d) { valid(d); Retype(d->AdvEdit2, ""); }, "商品名称不能为空，请重新输入！", "AdvEdit2", 0},
        {"no class", [](TF_PartBasic* d) { Retype(d->AdvEdit2, "名"); }, "商品类别不能为空，请重新输入！", "AdvEditBtn1", 0},
        {"shelf life without FIFO", [&](TF_PartBasic* d) { valid(d); d->AdvComboBox5->setCurrentIndex(2); },
         "该商品有保质期，必须使用先进先出模式！", "AdvComboBox4", 0},
        {"FIFO without shelf life", [&](TF_PartBasic* d) { valid(d); d->AdvComboBox4->setCurrentIndex(1); },
         "该商品是先进先出模式，必须有有保质期！", "AdvComboBox5", 0},
        {"price too large", [&](TF_PartBasic* d) { valid(d); d->AdvEdit13->setText("999999999.01"); },
         "计划进价2金额过大，请重新输入！", "AdvEdit13", 1},
        {"member price too large", [&](TF_PartBasic* d) { valid(d); d->AdvEdit20->setText("1000000000"); },
         "会员售价金额过大，请重新输入！", "AdvEdit20", 1},
        {"auxiliary price too large", [&](TF_PartBasic* d) { valid(d); d->AdvEdit24->setText("1000000000"); },
         "辅助零售价金额过大，请重新输入！", "AdvEdit24", 2},
        {"barcode clash, No", [&](TF_PartBasic* d) { valid(d); Retype(d->AdvEdit4, "6900000000011"); },
         "条码重复，是否继续保存?", "AdvEdit4", 0, true},
        {"name clash, No", [&](TF_PartBasic* d) { valid(d); Retype(d->AdvEdit2, "已有商品"); },
         "商品名称重复，是否继续保存?", "AdvEdit2", 0, true},
        {"opening stock without warehouse",
         [&](TF_PartBasic* d) { valid(d); d->AdvComboBox7->setCurrentIndex(-1); Retype(d->AdvEdit10, "5"); },
         "请选择期初建账的商品存放的仓库！", "AdvComboBox7", 0},
        {"auxiliary unit with ratio 0", [&](TF_PartBasic* d) { valid(d); d->AdvComboBox8->setEditText("箱"); },
         "辅助单位的单位关系不能为0！", "AdvEdit22", 2},
        {"shelf life 0", [&](TF_PartBasic* d) {
             valid(d);
             // Shelf life and costing have to agree, or one of the two checks on that pair would
             // answer first. Index 1 on both gives FIFO with a shelf life in days, and the number
             // is left untyped.
             d->AdvComboBox4->setCurrentIndex(1);
             d->AdvComboBox5->setCurrentIndex(1);
         }, "保质期不能为0！", "AdvEdit7", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dialog = newDialog();
        TScriptedUiHandler ui;
        EXPECT_EQ(run(*dialog, [&](TF_PartBasic* d) {
            c.setup(d);
            d->Button1->click();
            // The click returns only after the message has been answered, so the focus and the
            // page seen here are those the refusal left behind.
            EXPECT_EQ(FocusName(d), c.focused);
            EXPECT_EQ(d->RzPageControl1->currentIndex(), c.page);
            // The refused save leaves the dialog open; Button2 ends it and gives the Rejected that
            // run answers.
            d->Button2->click();
        }, ui, [&] {
            if (c.question)
                ui.expectMessage(QStringLiteral("系统提示"), c.message).withDefault(QMessageBox::No).answer(QMessageBox::No);
            else
                ui.expectMessage(QStringLiteral("系统信息"), c.message).withIcon(QMessageBox::Information);
        }), QDialog::Rejected);
        EXPECT_TRUE(ui.done());
    }
    // Only the row inserted at the start: not one of the cases saved, including the clashes
    // answered with No.
    EXPECT_EQ(value("select count(*) from PartBasic"), "1");
}

TEST_F(ProductDialog, APriceOfExactlyTheLimitAndAConfirmedClashAreSaved)
{
    sql("insert into PartBasic (P_ID, P_Name, P_Tm, P_Specifications) values ('90001', '已有商品', '6900000000011', '00000003')");
    auto dialog = newDialog();
    // With this box checked a save leaves the dialog open for the next product, and ShowModal
    // would not come back with Accepted.
    dialog->CheckBox3->setChecked(false);
    TScriptedUiHandler ui;
    EXPECT_EQ(run(*dialog, [](TF_PartBasic* d) {
        fillValid(d, QStringLiteral("高价商品"));
        d->AdvEdit18->setText(QStringLiteral("999999999"));
        Retype(d->AdvEdit4, QStringLiteral("6900000000011"));
        QTest::keyClick(d, Qt::Key_F5);
    }, ui, [&] { ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("条码重复，是否继续保存?")).answer(QMessageBox::Yes); }),
              QDialog::Accepted);
    EXPECT_EQ(value("select P_RetailPrice from PartBasic where P_Name = '高价商品'"), "999999999.0");
}

TEST_F(ProductDialog, ShelfLifeIsStoredInDaysAndShownAgainInItsUnit)
{
    // Days are stored whatever the unit: a month counts 30 and a year 365, so 6 months become 180
    // and 2 years 730. kind is the index in AdvComboBox5 and is stored as P_Useful_Life_zt;
    // without a shelf life the number is 0 and the text 无.
    struct Case {
        int kind;
        QString typed;
        std::string stored; // P_Useful_Life|P_Useful_Life_zt|P_Useful_Life_bz
    } cases[] = {
        {2, "6", "180|2|6月"},
        {3, "2", "730|3|2年"},
        {1, "45", "45|1|45天"},
        {0, "", "0|0|无"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        auto dialog = newDialog();
        dialog->CheckBox3->setChecked(false);
        const QString id = dialog->AdvEdit1->text();
        TScriptedUiHandler ui;
        EXPECT_EQ(run(*dialog, [&](TF_PartBasic* d) {
            // The typed number makes each name different, so the check for a repeated name does
            // not step in with a question.
            fillValid(d, QStringLiteral("保质期") + c.typed);
            d->AdvComboBox5->setCurrentIndex(c.kind);
            EXPECT_EQ(d->AdvEdit7->isEnabled(), c.kind != 0);
            if (c.kind != 0) {
                d->AdvComboBox4->setCurrentIndex(1); // 先进先出法
                Retype(d->AdvEdit7, c.typed);
            }
            d->Button1->click();
        }, ui), QDialog::Accepted);
        EXPECT_EQ(value("select P_Useful_Life || '|' || P_Useful_Life_zt || '|' || P_Useful_Life_bz from PartBasic where P_ID = '"
                        + id.toStdString() + "'"),
                  c.stored);
    }
    // Reopened for a change, each shows its number again; 200 days under months show as 6.
    sql("update PartBasic set P_Useful_Life = 200 where P_Useful_Life = 180");
    TClientDataSet row;
    // cx carries the class caption, taken from Part_Class through the join, and ShowProduct is
    // given the row with it. Only the product of the first case has unit 2, so one row comes back.
    ASSERT_TRUE(Select_SQL("select PartBasic.*, NoteName as cx from PartBasic left join Part_Class on P_Specifications = Child_Num "
                           "where P_Useful_Life_zt = 2", row));
    auto dialog = newDialog();
    dialog->ShowProduct(row);
    EXPECT_EQ(dialog->AdvComboBox5->currentIndex(), 2);
    // 200 / 30 is 6.67 and shows as 6: the part of a month is dropped, not rounded.
    EXPECT_EQ(dialog->AdvEdit7->text(), QStringLiteral("6"));
    EXPECT_EQ(dialog->Label_bzq->text(), QStringLiteral("月"));
}

TEST_F(ProductDialog, ANewProductWithOpeningStockBooksItsBatchAndStock)
{
    struct Case {
        QString quantity;
        bool shelfLife;
        bool expiryAsked;
        std::string stored; // as SQLite shows the quantity
    } cases[] = {
        {"12", true, true, "12.0"},
        {"0.5", true, true, "0.5"}, // a fraction of a unit is a batch like any other
        {"3", false, false, "3.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity.toStdString());
        auto dialog = newDialog();
        dialog->CheckBox3->setChecked(false);
        const std::string id = dialog->AdvEdit1->text().toStdString();
        TScriptedUiHandler ui;
        QString expiry;
        // A step that is queued but never reached would fail the ui.done() check, so the expiry
        // dialog is expected only for a product with a shelf life.
        auto expectExpiry = [&] {
            if (c.expiryAsked)
                ui.onDialog("F_Yxq", [&](QDialog* y) {
                    auto* date = Control<QDateEdit>(y, "AdvDateTimePicker1");
                    // The date entered is the day of production; the expiry text follows from it
                    // and is read before the click closes the dialog.
                    date->setDate(QDate(2026, 1, 10));
                    expiry = static_cast<TF_Yxq*>(y)->ExpiryText();
                    Control<QPushButton>(y, "Button1")->click();
                });
        };
        EXPECT_EQ(run(*dialog, [&](TF_PartBasic* d) {
            fillValid(d, QStringLiteral("期初") + c.quantity);
            d->AdvComboBox3->setEditText(QStringLiteral("罐"));
            if (c.shelfLife) {
                d->AdvComboBox4->setCurrentIndex(1);
                d->AdvComboBox5->setCurrentIndex(2);
                Retype(d->AdvEdit7, QStringLiteral("6"));
            }
            Retype(d->AdvEdit10, c.quantity);
            Retype(d->AdvEdit11, QStringLiteral("88.5"));
            d->Button1->click();
        }, ui, expectExpiry), QDialog::Accepted);
        EXPECT_TRUE(ui.done());
        if (c.expiryAsked) {
            EXPECT_EQ(expiry, QStringLiteral("2026-07-09")); // 180 days after production
        }
        // The test picks no warehouse: the dialog starts with the only one in Ware_Name.
        EXPECT_EQ(value("select W_Name || '|' || Part_SL || '|' || Part_CB from Stock where P_ID = '" + id + "'"),
                  "主仓库|" + c.stored + "|88.5");
        // Sl holds the quantity in any case, T_SL only for a batch with an expiry date: 12 with a
        // shelf life gives 12.0 in both, 3 without one gives 3.0 and 0.0. Useful_Life is then an
        // empty text.
        EXPECT_EQ(value("select Zt || '|' || Sl || '|' || T_SL || '|' || Cb || '|' || T_P_Unit || '|' || Useful_Life || '|' || U_Name "
                        "from StockChange where P_ID = '" + id + "'"),
                  "1|" + c.stored + "|" + (expiry.isEmpty() ? std::string("0.0") : c.stored) + "|88.5|罐|" + expiry.toStdString() + "|admin");
    }
}

TEST_F(ProductDialog, AChangeKeepsWhatTheDialogDoesNotOwnAndNeverTouchesStock)
{
    // Columns such as Lately_PurchasePrice, P_jf and P_Pz get values that are typed into no box in
    // this test, so a save that rewrote the whole row from the boxes would lose them. The
    // StockChange row is what locks the costing method.
    sql("insert into PartBasic (P_ID, P_Name, P_Specifications, P_Costing, Lately_PurchasePrice, TM_sl, P_jf, P_jf_zt, P_Pz, P_RetailPrice) "
        "values ('00077', '老商品', '00000003', '加权平均法', 41.5, 12, 30, 1, '配置', 50);"
        "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('00077', '主仓库', 7, 40);"
        "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Cb) values ('RK1', 2, '00077', '主仓库', 7, 7, 40)");
    TClientDataSet row;
    ASSERT_TRUE(Select_SQL("select PartBasic.*, NoteName as cx from PartBasic left join Part_Class on P_Specifications = Child_Num "
                           "where P_ID = '00077'", row));
    auto dialog = newDialog();
    dialog->ShowProduct(row);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("修改商品信息"));
    EXPECT_FALSE(dialog->AdvEdit1->isEnabled());
    // isVisibleTo answers whether the box would show once the dialog does; isVisible would be
    // false for everything before that.
    EXPECT_FALSE(dialog->GroupBox1->isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->AdvComboBox4->isEnabled()); // it has stock movements
    EXPECT_EQ(dialog->AdvEditBtn1->text(), QStringLiteral("婴儿奶粉"));
    TScriptedUiHandler ui;
    EXPECT_EQ(run(*dialog, [](TF_PartBasic* d) {
        // Enter in the barcode box skips the disabled costing method.
        d->AdvEdit4->setFocus();
        QTest::keyClick(d->AdvEdit4, Qt::Key_Return);
        EXPECT_EQ(FocusName(d), QStringLiteral("AdvEdit5"));
        Retype(d->AdvEdit2, QStringLiteral("老商品新名"));
        d->RzPageControl1->setCurrentIndex(1);
        Retype(d->AdvEdit18, QStringLiteral("55"));
        EXPECT_EQ(d->AdvEdit20->text(), QStringLiteral("55")); // the member price follows the retail price
        d->Button1->click();
    }, ui), QDialog::Accepted);
    // Name and retail price were typed and the member price followed; the last five values are the
    // inserted ones.
    EXPECT_EQ(value("select P_Name || '|' || P_RetailPrice || '|' || P_Member_Price || '|' || Lately_PurchasePrice || '|' || TM_sl || '|' "
                    "|| P_jf || '|' || P_jf_zt || '|' || P_Pz from PartBasic where P_ID = '00077'"),
              "老商品新名|55.0|55.0|41.5|12|30|1|配置");
    // Quantity, cost and the single movement stay as inserted: opening stock is booked for a new
    // product only.
    EXPECT_EQ(value("select Part_SL || '|' || Part_CB from Stock where P_ID = '00077'"), "7.0|40.0");
    EXPECT_EQ(value("select count(*) from StockChange where P_ID = '00077'"), "1");
}

TEST_F(ProductDialog, TheShortCodeShownIsStoredAndContinueModeGetsTheNextCode)
{
    auto dialog = newDialog();
    ASSERT_TRUE(dialog->CheckBox3->isChecked());
    TScriptedUiHandler ui;
    run(*dialog, [](TF_PartBasic* d) {
        EXPECT_EQ(d->AdvEdit1->text(), QStringLiteral("00001"));
        fillValid(d, QStringLiteral("婴儿湿巾"));
        // The focus is put back first, because fillValid went on to the class and the short code
        // is made when the name box is left by Enter.
        d->AdvEdit2->setFocus();
        QTest::keyClick(d->AdvEdit2, Qt::Key_Return); // leaving the name fills the short code
        EXPECT_EQ(d->AdvEdit3->text(), QStringLiteral("yesj"));
        // The three entries make up the stored text: one 箱 holds 12 包, written as 1箱=12包.
        d->AdvComboBox8->setEditText(QStringLiteral("箱"));
        Retype(d->AdvEdit22, QStringLiteral("12"));
        d->AdvComboBox3->setEditText(QStringLiteral("包"));
        d->Button1->click();
        // The save went through without closing the dialog, so these lines already look at the
        // next, empty product.
        EXPECT_EQ(d->AdvEdit1->text(), QStringLiteral("00002"));
        EXPECT_EQ(d->AdvEdit22->text(), QStringLiteral("0"));
        EXPECT_TRUE(d->AdvEdit2->text().isEmpty());
        EXPECT_EQ(d->AdvEditBtn1->text(), QStringLiteral("婴儿奶粉")); // the class stays
        // Closes the dialog, which this mode leaves open; run returns only then.
        QTest::keyClick(d, Qt::Key_Escape);
    }, ui);
    EXPECT_EQ(value("select P_NameShort || '|' || P_A_Unit || '|' || Unit_Connec_BZ from PartBasic where P_ID = '00001'"), "yesj|箱|1箱=12包");
}

TEST_F(ProductDialog, TheChosenPictureIsSavedWithTheProductAndClearedWhenCleared)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    const QString file = QString::fromStdString((programFolder.path() / "red.jpg").string());
    {
        // The block ends the QFile and so writes out and closes the file before the picture dialog
        // opens it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(jpeg);
    }
    auto dialog = newDialog();
    dialog->CheckBox3->setChecked(false);
    const std::string id = dialog->AdvEdit1->text().toStdString();
    TScriptedUiHandler ui;
    EXPECT_EQ(run(*dialog, [](TF_PartBasic* d) {
        fillValid(d, QStringLiteral("有图商品"));
        d->Button3->click();
        d->Button1->click();
    }, ui, [&] {
        ui.onDialog("OpenPictureDialog1", [&](QDialog* f) {
            static_cast<QFileDialog*>(f)->selectFile(file);
            f->accept();
        });
    }), QDialog::Accepted);
    // The length matches the file, and further down the bytes do too: the picture is stored as
    // read, not encoded again.
    EXPECT_EQ(value("select length(p_image) from Part_image where p_id = '" + id + "'"), std::to_string(jpeg.size()));

    TClientDataSet row;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select PartBasic.*, NoteName as cx from PartBasic left join Part_Class on P_Specifications = Child_Num "
                                          "where P_ID = '%1'").arg(QString::fromStdString(id)), row));
    auto change = newDialog();
    change->ShowProduct(row);
    EXPECT_EQ(change->Picture(), jpeg);
    TScriptedUiHandler ui2;
    EXPECT_EQ(run(*change, [](TF_PartBasic* d) {
        d->Button5->click();
        d->Button1->click();
    }, ui2), QDialog::Accepted);
    // Clearing removes the row; an empty picture is not kept.
    EXPECT_EQ(value("select count(*) from Part_image where p_id = '" + id + "'"), "0");
}

} // namespace
