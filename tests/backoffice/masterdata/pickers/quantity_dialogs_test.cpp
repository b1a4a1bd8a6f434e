// The quantity dialogs' coupled figures, their keys and their one check; the price list.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/core/parameters.h"
#include "backoffice/masterdata/products/f_select_price.h"
#include "backoffice/masterdata/pickers/f_sl.h"
#include "common/data/client_data_set.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace backoffice_testing;

namespace {

// The product lives in an in-memory data set with one row, and ShowLine hands it to a dialog.
// Modal dialogs are driven through TScriptedUiHandler, whose steps have to be queued before
// ShowModal, because that call returns only once the dialog is closed.
class QuantityDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUiTestMode(true);
        htxsw = 2;
        product.AddFieldDef(QStringLiteral("P_ID"), engine::FieldType::String, 50);
        product.AddFieldDef(QStringLiteral("P_Name"), engine::FieldType::String, 50);
        product.AddFieldDef(QStringLiteral("P_Type"), engine::FieldType::String, 50);
        product.AddFieldDef(QStringLiteral("P_Brand"), engine::FieldType::String, 50);
        product.AddFieldDef(QStringLiteral("P_Unit"), engine::FieldType::String, 50);
        product.AddFieldDef(QStringLiteral("P_A_Unit"), engine::FieldType::String, 50);
        product.AddFieldDef(QStringLiteral("Unit_Connec_BZ"), engine::FieldType::String, 50);
        product.CreateDataSet();
        product.Append();
        for (auto [f, v] : {std::pair{"P_ID", "10001"}, {"P_Name", "奶粉A"}, {"P_Type", "900g"}, {"P_Brand", "A1"},
                            {"P_Unit", "罐"}, {"P_A_Unit", "箱"}, {"Unit_Connec_BZ", "1箱=6罐"}})
            product.FieldByName(QString::fromLatin1(f)).SetAsString(QString::fromUtf8(v));
        product.Post();
    }
    TClientDataSet product;
};

// Typing into one box as a person does, then the four figures.
struct Figures {
    // Kept as text, because the format is part of what is checked: a box that was typed into keeps
    // the text as typed (12.5), while a calculated one is written out with its fixed decimals
    // (25.00).
    QString price, quantity, discount, discounted, total;
};

Figures Read(TQuantityDialog& d)
{
    // Filled by position, and the box numbers do not run in the order of the fields: the discount
    // sits in AdvEdit1, the discounted price in AdvEdit6 and the total in AdvEdit4.
    return {d.AdvEdit2->text(), d.AdvEdit3->text(), d.AdvEdit1->text(), d.AdvEdit6->text(), d.AdvEdit4->text()};
}

TEST_F(QuantityDialogs, TheFiguresFollowEachOther)
{
    enum Box { Price, Quantity, Discount, Discounted, Total };
    // Each case starts from price 10.00 and quantity 2, with discount 0.900 in the sales dialog. A
    // typed sales price of 20 gives 20 * 0.9 = 18.00 and a total of 36.00. A typed total works
    // backwards: 27 / 2 = 13.50 discounted, and 13.50 / 0.9 = 15.00 as price. A typed discounted
    // price changes the discount and not the price: 8 / 10 = 0.800.
    struct Case {
        const char* what;
        bool sales;
        Box box;
        QString typed;
        Figures after; // price, quantity, discount, discounted price, total
    } cases[] = {
        {"price", false, Price, "12.5", {"12.5", "2", "1.000", "0.00", "25.00"}},
        {"quantity", false, Quantity, "3", {"10.00", "3", "1.000", "0.00", "30.00"}},
        {"total", false, Total, "45", {"22.50", "2", "1.000", "0.00", "45"}},
        {"sales price", true, Price, "20", {"20", "2", "0.900", "18.00", "36.00"}},
        {"sales discount", true, Discount, "0.5", {"10.00", "2", "0.5", "5.00", "10.00"}},
        {"sales total", true, Total, "27", {"15.00", "2", "0.900", "13.50", "27"}},
        {"sales discounted price", true, Discounted, "8", {"10.00", "2", "0.800", "8", "16.00"}},
        {"quantity 0 and a total", true, Quantity, "0", {"10.00", "0", "0.900", "9.00", "0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TQuantityDialog> d;
        if (c.sales) d = std::make_unique<TF_Temp_Sl>();
        else d = std::make_unique<TF_sl>();
        d->ShowLine(product);
        d->show();
        if (c.sales) d->AdvEdit1->setText(QStringLiteral("0.900"));
        d->AdvEdit3->setText(QStringLiteral("2"));
        d->AdvEdit2->setText(QStringLiteral("10.00"));
        // Indexed by Box, so the order has to match the enumerators.
        QLineEdit* boxes[] = {d->AdvEdit2, d->AdvEdit3, d->AdvEdit1, d->AdvEdit6, d->AdvEdit4};
        Retype(boxes[c.box], c.typed);
        const Figures f = Read(*d);
        EXPECT_EQ(f.price, c.after.price);
        EXPECT_EQ(f.quantity, c.after.quantity);
        EXPECT_EQ(f.discount, c.after.discount);
        // TF_sl's discounted price is not compared, so the 0.00 in its rows is only a filler.
        if (c.sales) {
            EXPECT_EQ(f.discounted, c.after.discounted);
        }
        EXPECT_EQ(f.total, c.after.total);
    }
}

TEST_F(QuantityDialogs, AQuantityOfZeroWithATypedTotalLeavesThePriceZero)
{
    TF_sl d;
    d.show();
    // Dividing the total of 50 by a quantity of 0 has no result, so the price becomes 0.00; the 10
    // set first shows that the old price does not survive.
    d.AdvEdit2->setText(QStringLiteral("10"));
    Retype(d.AdvEdit3, QStringLiteral("0"));
    Retype(d.AdvEdit4, QStringLiteral("50"));
    EXPECT_EQ(d.AdvEdit2->text(), QStringLiteral("0.00"));
}

TEST_F(QuantityDialogs, TheUnitChooserRestoresEachUnitsDefaultPrice)
{
    TF_sl d;
    d.ShowLine(product);
    // Index 0 of the chooser is P_Unit and goes with PurchasePrice, index 1 is P_A_Unit and goes
    // with A_PurchasePrice. The quantity is never typed and the last total equals the price, so it
    // stands at 1.
    d.PurchasePrice = engine::Money::fromDouble(78);
    d.A_PurchasePrice = engine::Money::fromDouble(460);
    d.show();
    EXPECT_EQ(d.ColumnComboBox1->currentText(), QStringLiteral("罐"));
    d.ColumnComboBox1->setCurrentIndex(1);
    EXPECT_EQ(d.AdvEdit2->text(), QStringLiteral("460.00"));
    Retype(d.AdvEdit2, QStringLiteral("455"));
    d.ColumnComboBox1->setCurrentIndex(0);
    EXPECT_EQ(d.AdvEdit2->text(), QStringLiteral("78.00")); // a price typed in between is overwritten
    EXPECT_EQ(d.AdvEdit4->text(), QStringLiteral("78.00"));
}

TEST_F(QuantityDialogs, PriceAndQuantityKeysKeepTheirDecimals)
{
    TF_sl d;
    d.show();
    // Extra digits are refused at the key and not rounded: the quantity stops after three decimals
    // and the price after two. In -5.678.9 the 8, the second point and the 9 are dropped; a minus
    // counts only in front, so 5- stays 5.
    Retype(d.AdvEdit3, QStringLiteral("1.2345"));
    EXPECT_EQ(d.AdvEdit3->text(), QStringLiteral("1.234"));
    Retype(d.AdvEdit2, QStringLiteral("-5.678.9"));
    EXPECT_EQ(d.AdvEdit2->text(), QStringLiteral("-5.67"));
    Retype(d.AdvEdit2, QStringLiteral("5-"));
    EXPECT_EQ(d.AdvEdit2->text(), QStringLiteral("5"));
}

TEST_F(QuantityDialogs, ADiscountAboveOneIsRefused)
{
    struct Case {
        QString discount;
        int result;
    } cases[] = {{"1.000", QDialog::Accepted}, {"1.001", QDialog::Rejected}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discount.toStdString());
        TF_Temp_Sl d;
        TScriptedUiHandler ui;
        ui.onDialog("F_Temp_Sl", [&](QDialog* dlg) {
            auto* q = static_cast<TQuantityDialog*>(dlg);
            Retype(q->AdvEdit1, c.discount);
            QTest::keyClick(q, Qt::Key_F5);
            // A discount of 1.000 is accepted and F5 has already closed the dialog. At 1.001 it
            // stays open after the message, and without this click ShowModal would not return.
            if (q->isVisible()) {
                EXPECT_EQ(FocusName(q), QStringLiteral("AdvEdit1"));
                q->Button2->click();
            }
        });
        if (c.result == QDialog::Rejected) ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("折扣率不能大于1！"));
        EXPECT_EQ(ShowModal(d), c.result);
        EXPECT_TRUE(ui.done());
    }
}

TEST_F(QuantityDialogs, EnterMovesThroughTheBoxesInTheirOrder)
{
    struct Case {
        bool sales;
        bool discountShown;
        QStringList order; // from the quantity on
    } cases[] = {
        {false, false, {"AdvEdit3", "AdvEdit5", "Button1"}},
        {false, true, {"AdvEdit3", "AdvEdit1", "AdvEdit5", "Button1"}},
        {true, true, {"AdvEdit3", "AdvEdit1", "AdvEdit6", "AdvEdit4", "AdvEdit5", "Button1"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TQuantityDialog> d;
        if (c.sales) d = std::make_unique<TF_Temp_Sl>();
        else d = std::make_unique<TF_sl>();
        d->SetDiscountShown(c.discountShown);
        d->show();
        d->AdvEdit3->setFocus();
        QStringList seen{FocusName(d.get())};
        // The starting box is already in the list, so six names need five Return keys. Each key
        // goes to the widget that has the focus at that moment, which makes the whole chain depend
        // on each jump being right.
        for (int i = 1; i < c.order.size(); ++i) {
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            seen << FocusName(d.get());
        }
        EXPECT_EQ(seen, c.order);
    }
}

TEST_F(QuantityDialogs, AnOtherPriceFromTheMenuGoesIntoThePriceBox)
{
    TF_sl d;
    d.AddOtherPrice(QStringLiteral("计划进价2："), engine::Money::fromDouble(81.5));
    ASSERT_EQ(d.PopupMenu1->actions().size(), 1);
    EXPECT_EQ(d.PopupMenu1->actions().front()->text(), QStringLiteral("计划进价2：81.50"));
    d.PopupMenu1->actions().front()->trigger();
    EXPECT_EQ(d.AdvEdit2->text(), QStringLiteral("81.50"));
}

TEST_F(QuantityDialogs, ThePriceListAnswersTheRowDoubleClicked)
{
    TF_SelectPrice d;
    d.SetPrices({{"计划进价1", "80.00"}, {"计划进价2", "81.00"}, {"计划进价3", "82.00"}, {"最近进价", "78.00"}});
    TScriptedUiHandler ui;
    ui.onDialog("F_SelectPrice", [](QDialog* dlg) {
        auto* grid = Control<QTableWidget>(dlg, "StringGrid1");
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("价格类型"));
        // Grid row 0 holds the captions, so row 2 is the second price, 81.00, and Row() answers
        // the grid row and not an index into the prices. Emitting the signal does not move the
        // current cell, hence the call before it.
        grid->setCurrentCell(2, 1);
        emit grid->cellDoubleClicked(2, 1);
    });
    EXPECT_EQ(ShowModal(d), QDialog::Accepted);
    EXPECT_EQ(d.Row(), 2);
}

} // namespace
