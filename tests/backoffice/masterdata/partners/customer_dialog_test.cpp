// The record edit dialog on its reference member, the customer dialog, against a real server.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/masterdata/products/adv_edit_btn.h"
#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "backoffice/masterdata/partners/f_set_customer_add.h"
#include "common/data/client_data_set.h"

#include <QToolButton>
#include <QTreeWidget>

using namespace backoffice_testing;

namespace {

// Each test scripts the customer dialog first and opens it second: ShowModal blocks until the
// queued lambda has closed the dialog, so clicks, key presses and widget checks sit inside the
// lambda and the SQL checks follow the call. SetUp adds the types and staff names the scripts pick
// from, and newDialog loads the type tree that chooseType searches. The tests cover proposed ids,
// required fields, default values, adding in series, the type chooser, changing a stored customer
// and refused saves. The last test needs no script, because it shows the dialog without a modal
// loop and walks the focus with Enter.
class CustomerDialog : public MasterDataSession {
protected:
    void SetUp() override
    {
        // The base set-up goes first, since the rows below are added to its data, which already
        // holds customer 0001.
        MasterDataSession::SetUp();
        // Both types hang directly under code 00000001, the root. A chosen caption is later
        // checked by its code, so 批发客户 must end up in C_Type as 00000002.
        sql("insert into Customer_Type (id, Father_Num, Child_Num, NoteName) values (2, '00000001', '00000002', '批发客户'),"
            " (3, '00000001', '00000003', '零售客户');"
            "insert into PersonnelBasic (Personnel_id, Personnel_Name, Personnel_Stop) values ('01', '张敏', 0), ('02', '李强', 0)");
    }

    // The dialog as its caller prepares it: the customer-type tree copied in.
    std::unique_ptr<TF_Set_CustomerAdd> newDialog()
    {
        auto dialog = std::make_unique<TF_Set_CustomerAdd>();
        // EXPECT rather than ASSERT, because a GoogleTest ASSERT needs a function that returns
        // void. A failed load is reported, and the test goes on with the dialog.
        EXPECT_TRUE(LoadTree_Khlx(dialog->RzTreeView1));
        return dialog;
    }

    // Chooses the type through the ">" button and the tree, as a person does.
    static void chooseType(TF_Set_CustomerAdd* d, const QString& caption)
    {
        d->AdvEditBtn1->Button()->click();
        QTreeWidgetItem* node = FindNodeByCaption(d->RzTreeView1, caption);
        // A failed ASSERT leaves only this helper, before the null node is used. The calling
        // script carries on, so a wrong caption can bring follow-up failures.
        ASSERT_NE(node, nullptr);
        d->RzTreeView1->setCurrentItem(node);
        // Return in the tree confirms the current node and closes the chooser, as BitBtn1 on the
        // panel does for a real type.
        QTest::keyClick(d->RzTreeView1, Qt::Key_Return);
    }

    // Supplies what a save needs besides the id, which the dialog proposes by itself. The type is
    // fixed to 批发客户, so records filled this way carry C_Type 00000002.
    static void fillRequired(TF_Set_CustomerAdd* d, const QString& name)
    {
        Retype(d->AdvEdit2, name);
        chooseType(d, QStringLiteral("批发客户"));
    }
};

TEST_F(CustomerDialog, ProposesTheNextIdAndStoresTheRecordWithItsShortName)
{
    auto dialog = newDialog();
    EXPECT_EQ(dialog->AdvEdit1->text(), QStringLiteral("0002")); // the default customer is 0001
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("添加客户"));
    // Unticked, a successful save ends the dialog with Accepted. Ticked, the dialog would stay
    // open for another record, and this script has no step that closes it.
    dialog->CheckBox3->setChecked(false);
    TScriptedUiHandler ui;
    // The cast is unchecked, so the name given here must be that of a TF_Set_CustomerAdd.
    ui.onDialog("F_Set_CustomerAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_CustomerAdd*>(dlg);
        // The blanks around the name must not reach the table. The stored short name hhzmyd has
        // one pinyin initial for each of the six characters.
        fillRequired(d, QStringLiteral("  好孩子母婴店 "));
        Retype(d->AdvEdit3, QStringLiteral("王丽"));
        Retype(d->AdvEdit4, QStringLiteral("13900001111"));
        d->AdvComboBox1->setCurrentText(QStringLiteral("李强"));
        // The index itself is what mrsj stores, so choosing entry 2 must read back as 2.
        d->AdvComboBox2->setCurrentIndex(2);
        Retype(d->AdvEdit6, QStringLiteral("120.5"));
        // F5 saves, like a click on Button1 in the other tests.
        QTest::keyClick(d, Qt::Key_F5);
    });
    EXPECT_EQ(ShowModal(*dialog), QDialog::Accepted);
    // One joined string checks six columns. In SQL a null operand makes the whole || result null,
    // so a column left null fails the comparison too.
    EXPECT_EQ(value("select C_Name || '|' || C_NameShort || '|' || C_Type || '|' || C_Linkman || '|' || C_Personnel_Name || '|' || mrsj "
                    "from CustomerBasic where C_ID = '0002'"),
              "好孩子母婴店|hhzmyd|00000002|王丽|李强|2");
    EXPECT_DOUBLE_EQ(number("select C_Money from CustomerBasic where C_ID = '0002'"), 120.5);
    // For a new customer the opening amount is also the balance, so 120.5 lands in both columns.
    EXPECT_DOUBLE_EQ(number("select Customer_Qcje from CustomerBasic where C_ID = '0002'"), 120.5);
}

TEST_F(CustomerDialog, ChecksRequiredFieldsInOrderAndFocusesTheField)
{
    // The second row leaves id, name and type all blank but expects the id message alone. Together
    // the rows fix the order of the checks: id, then name, then type.
    struct Case {
        QString id, name;
        bool withType;
        QString message, focused;
    } cases[] = {
        {"  ", "名字", true, "客户编号不能为空，请重新输入！", "AdvEdit1"},
        {"", "", false, "客户编号不能为空，请重新输入！", "AdvEdit1"},
        {"0100", " ", true, "客户名称不能为空，请重新输入！", "AdvEdit2"},
        {"0100", "名字", false, "客户类型不能为空，请重新输入！", "AdvEditBtn1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        auto dialog = newDialog();
        TScriptedUiHandler ui;
        ui.onDialog("F_Set_CustomerAdd", [&](QDialog* dlg) {
            auto* d = static_cast<TF_Set_CustomerAdd*>(dlg);
            // Retyping also replaces the proposed id, so the blank ids in the table really empty
            // the box.
            Retype(d->AdvEdit1, c.id);
            Retype(d->AdvEdit2, c.name);
            if (c.withType) chooseType(d, QStringLiteral("零售客户"));
            // The refusal message opens and is answered inside this click, so the focus can be
            // checked straight afterwards.
            d->Button1->click();
            EXPECT_EQ(FocusName(d), c.focused);
            EXPECT_TRUE(d->isVisible());
            // A refused save leaves the dialog open. Without this cancel the modal loop would not
            // end.
            d->Button2->click();
        });
        ui.expectMessage(QStringLiteral("系统信息"), c.message).withIcon(QMessageBox::Information);
        EXPECT_EQ(ShowModal(*dialog), QDialog::Rejected);
        // Fails if the expected message did not appear, which the dialog result alone would not
        // show.
        EXPECT_TRUE(ui.done());
    }
    // The one row is the default customer, so none of the refused saves stored anything.
    EXPECT_EQ(value("select count(*) from CustomerBasic"), "1");
}

TEST_F(CustomerDialog, DiscountOutOfRangeIsStoredAsOneAndEmptyOpeningAsZero)
{
    // Only 0.85 survives as typed. Zero, a negative number, a value above 1 and an empty box are
    // all stored as 1, meaning no discount.
    struct Case {
        QString typed;
        double stored;
    } cases[] = {{"0", 1}, {"-0.5", 1}, {"1.5", 1}, {"0.85", 0.85}, {"", 1}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        auto dialog = newDialog();
        dialog->CheckBox3->setChecked(false);
        // Each pass stores a record, so the proposed id moves on from pass to pass. It is read
        // before the dialog runs, to find that record afterwards.
        const std::string id = dialog->AdvEdit1->text().toStdString();
        TScriptedUiHandler ui;
        ui.onDialog("F_Set_CustomerAdd", [&](QDialog* dlg) {
            auto* d = static_cast<TF_Set_CustomerAdd*>(dlg);
            fillRequired(d, QStringLiteral("客户%1").arg(++n));
            d->AdvEdit8->setText(c.typed); // the key filter refuses some of these; the box may hold them all the same
            // An emptied amount box must be stored as the number zero, which the query below shows
            // as 0.0 in both columns.
            d->AdvEdit6->clear();
            d->Button1->click();
        });
        EXPECT_EQ(ShowModal(*dialog), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(number("select xszk from CustomerBasic where C_ID = '" + id + "'"), c.stored);
        EXPECT_EQ(value("select C_Money || '/' || Customer_Qcje from CustomerBasic where C_ID = '" + id + "'"), "0.0/0.0");
    }
}

// One modal run stores three customers. Only the first is filled in completely; the other two get
// just a name, so the rest of their checked values must have been carried over by the dialog.
TEST_F(CustomerDialog, ContinueAddingStoresSeveralRecordsAndCarriesTypeSalesmanPriceKindAndDiscount)
{
    auto dialog = newDialog();
    ASSERT_TRUE(dialog->CheckBox3->isChecked()); // a new installation starts with it ticked
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_CustomerAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_CustomerAdd*>(dlg);
        fillRequired(d, QStringLiteral("甲店"));
        d->AdvComboBox1->setCurrentText(QStringLiteral("张敏"));
        d->AdvComboBox2->setCurrentIndex(3);
        Retype(d->AdvEdit8, QStringLiteral("0.9"));
        Retype(d->AdvEdit3, QStringLiteral("联系人"));
        // Ticked here only to show that this box is reset after a save and is not among the
        // carried values.
        d->CheckBox1->setChecked(true);
        d->Button1->click();
        // Cleared for the next record, with the next id and the focus in the id box.
        EXPECT_EQ(d->AdvEdit1->text(), QStringLiteral("0003"));
        EXPECT_EQ(FocusName(d), QStringLiteral("AdvEdit1"));
        EXPECT_TRUE(d->AdvEdit2->text().isEmpty());
        EXPECT_TRUE(d->AdvEdit3->text().isEmpty());
        EXPECT_FALSE(d->CheckBox1->isChecked());
        EXPECT_EQ(d->AdvEdit6->text(), QStringLiteral("0"));
        // The type box keeps its caption, and the stored rows below prove that the code 00000002
        // stayed with it.
        EXPECT_EQ(d->AdvEditBtn1->text(), QStringLiteral("批发客户"));
        Retype(d->AdvEdit2, QStringLiteral("乙店"));
        d->Button1->click();
        Retype(d->AdvEdit2, QStringLiteral("丙店"));
        d->Button1->click();
        // Escape ends the series. The result is therefore Rejected although three records were
        // stored, so a caller cannot tell from the result whether anything was added.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(ShowModal(*dialog), QDialog::Rejected);
    // The inner select sorts by id so that the joined text comes out in a fixed order. The default
    // customer is left out because it was not added here.
    EXPECT_EQ(value("select group_concat(C_ID || ':' || C_Name || ':' || C_Type || ':' || C_Personnel_Name || ':' || mrsj || ':' || xszk, ',') "
                    "from (select * from CustomerBasic where C_ID <> '0001' order by C_ID)"),
              "0002:甲店:00000002:张敏:3:0.9,0003:乙店:00000002:张敏:3:0.9,0004:丙店:00000002:张敏:3:0.9");
}

TEST_F(CustomerDialog, ContinueAddingIsRememberedOnlyWhenTheOperatorClicksIt)
{
    {
        // The block destroys this dialog before the next one is built, so the next one can only
        // get the state from what was saved.
        auto dialog = newDialog();
        // click() emits clicked as an operator's click does, while setChecked() further down emits
        // only toggled. The difference decides whether the choice is remembered.
        dialog->CheckBox3->click(); // off
    }
    EXPECT_FALSE(newDialog()->CheckBox3->isChecked());
    {
        auto dialog = newDialog();
        dialog->CheckBox3->setChecked(true); // a caller's setting is not the operator's choice
    }
    EXPECT_FALSE(newDialog()->CheckBox3->isChecked());
    // The file still holds 0 after the setChecked(true) above, so that call wrote nothing.
    EXPECT_EQ(TIniFile(ProgramFile("SysSetup.ini")).ReadString("F_Set_CustomerAdd", "CheckBox3"), QStringLiteral("0"));
}

TEST_F(CustomerDialog, TypeChooserTakesARealTypeNeverTheRoot)
{
    auto dialog = newDialog();
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_CustomerAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_CustomerAdd*>(dlg);
        d->AdvEditBtn1->Button()->click();
        EXPECT_TRUE(d->Panel_Tree->isVisible());
        EXPECT_EQ(FocusName(d), QStringLiteral("RzTreeView1"));
        d->RzTreeView1->setCurrentItem(d->RzTreeView1->topLevelItem(0)); // 所有客户
        // Confirming on the root is refused without closing: the panel stays open, and both the
        // caption and the code in LbID stay empty.
        d->Panel_Tree->BitBtn1->click();
        EXPECT_TRUE(d->Panel_Tree->isVisible());
        EXPECT_TRUE(d->AdvEditBtn1->text().isEmpty());
        EXPECT_TRUE(d->LbID.isEmpty());
        chooseType(d, QStringLiteral("零售客户"));
        EXPECT_FALSE(d->Panel_Tree->isVisible());
        EXPECT_EQ(d->LbID, QStringLiteral("00000003"));
        // Reopened, the chooser stands on the type the box shows; typing in the box changes no code.
        d->AdvEditBtn1->Button()->click();
        EXPECT_EQ(d->RzTreeView1->currentItem()->text(0), QStringLiteral("零售客户"));
        // BitBtn2 closes the chooser without taking a node.
        d->Panel_Tree->BitBtn2->click();
        EXPECT_FALSE(d->Panel_Tree->isVisible());
        // The caption can be overtyped, but the save must rely on LbID, which only the chooser
        // sets here.
        Retype(d->AdvEditBtn1, QStringLiteral("别的"));
        EXPECT_EQ(d->LbID, QStringLiteral("00000003"));
        d->Button2->click();
    });
    ShowModal(*dialog);
    EXPECT_TRUE(ui.done());
}

TEST_F(CustomerDialog, ChangeNeverWritesOverTheRunningBalance)
{
    // 0100 has a balance of 500 against an opening amount of 100, so it has moved. 0101 has 100 in
    // both, so its opening amount may still be changed.
    sql("insert into CustomerBasic (C_ID, C_Name, C_Type, C_Money, Customer_Qcje, xszk, mrsj, C_Personnel_Name) values "
        "('0100', '老客户', '00000002', 500, 100, 0.95, 1, '张敏'),"
        "('0101', '新客户', '00000002', 100, 100, 1, 0, '')");
    struct Case {
        std::string id;
        QString newOpening;
        bool openingEnabled;
        std::string stored; // C_Money/Customer_Qcje after the change
    } cases[] = {
        {"0100", "", false, "500.0/100.0"},     // documents moved the balance: the amount is shown greyed and kept
        {"0101", "150", true, "150.0/150.0"},   // still at the opening amount: both follow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TClientDataSet row;
        // The join supplies NoteName, the caption the type box must show; CustomerBasic itself
        // holds only the type code.
        ASSERT_TRUE(Select_SQL(QStringLiteral("select CustomerBasic.*, NoteName from CustomerBasic left join Customer_Type on C_Type = Child_Num where C_ID = ")
                                   + QuotedStr(QString::fromStdString(c.id)),
                               row));
        auto dialog = newDialog();
        // Switches the dialog from adding to changing: new title, id locked and the box for
        // continued adding hidden.
        dialog->ShowCustomer(row);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("修改客户"));
        EXPECT_FALSE(dialog->AdvEdit1->isEnabled());
        // The dialog is not shown yet, so isVisible() would be false for any child. isVisibleTo()
        // tells whether the box would appear once the dialog does.
        EXPECT_FALSE(dialog->CheckBox3->isVisibleTo(dialog.get()));
        EXPECT_EQ(dialog->AdvEdit6->isEnabled(), c.openingEnabled);
        EXPECT_EQ(dialog->AdvEditBtn1->text(), QStringLiteral("批发客户"));
        TScriptedUiHandler ui;
        ui.onDialog("F_Set_CustomerAdd", [&](QDialog* dlg) {
            auto* d = static_cast<TF_Set_CustomerAdd*>(dlg);
            // An empty newOpening means the amount is left alone, as the box is disabled for 0100.
            if (!c.newOpening.isEmpty()) Retype(d->AdvEdit6, c.newOpening);
            // A changed remark proves that the save took place even where both amounts must stay
            // as they were.
            Retype(d->AdvEdit7, QStringLiteral("改过"));
            d->Button1->click();
        });
        EXPECT_EQ(ShowModal(*dialog), QDialog::Accepted);
        EXPECT_EQ(value("select C_Money || '/' || Customer_Qcje from CustomerBasic where C_ID = '" + c.id + "'"), c.stored);
        EXPECT_EQ(value("select C_BZ from CustomerBasic where C_ID = '" + c.id + "'"), "改过");
    }
    // The text joins 张敏, 1 and 0.95 without separators. The dialog must write back loaded values
    // nobody touched.
    EXPECT_EQ(value("select C_Personnel_Name || mrsj || xszk from CustomerBasic where C_ID = '0100'"), "张敏10.95");
}

TEST_F(CustomerDialog, ARefusedSaveShowsTheServersTextAndKeepsEverythingTyped)
{
    auto dialog = newDialog();
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_CustomerAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_CustomerAdd*>(dlg);
        // Replaces the free id proposed by the dialog with one already taken, so the refusal comes
        // from the server and not from the dialog's own checks.
        Retype(d->AdvEdit1, QStringLiteral("0001")); // the default customer's id
        fillRequired(d, QStringLiteral("重复"));
        d->Button1->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->AdvEdit1->text(), QStringLiteral("0001"));
        EXPECT_EQ(d->AdvEdit2->text(), QStringLiteral("重复"));
        d->Button2->click();
    });
    ui.expectMessage(QString(), QStringLiteral("服务器返回错误！客户编号已经存在：0001"));
    EXPECT_EQ(ShowModal(*dialog), QDialog::Rejected);
    EXPECT_TRUE(ui.done());
    // Checks only that the existing customer was not overwritten, whatever its name is.
    EXPECT_NE(value("select C_Name from CustomerBasic where C_ID = '0001'"), "重复");
}

TEST_F(CustomerDialog, OnlyOneCustomerIsTheDefault)
{
    auto dialog = newDialog();
    dialog->CheckBox3->setChecked(false);
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_CustomerAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_CustomerAdd*>(dlg);
        fillRequired(d, QStringLiteral("新默认"));
        d->CheckBox2->setChecked(true);
        d->Button1->click();
    });
    EXPECT_EQ(ShowModal(*dialog), QDialog::Accepted);
    // Were the old flag left standing, the list would also contain 0001. Saving a new default must
    // clear the previous one.
    EXPECT_EQ(value("select group_concat(C_ID) from CustomerBasic where mr <> 0"), "0002");
}

} // namespace

namespace {

TEST_F(CustomerDialog, EnterMovesThroughTheBoxesAndSkipsAGreyedOpeningAmount)
{
    for (bool openingEnabled : {true, false}) {
        SCOPED_TRACE(openingEnabled);
        QStringList expected{"AdvEdit1", "AdvEdit2", "AdvEditBtn1", "AdvEdit3", "AdvEdit4", "AdvEdit8", "AdvComboBox1", "AdvComboBox2"};
        if (openingEnabled) expected << "AdvEdit6";
        expected << "AdvEdit5" << "AdvEdit7";
        auto dialog = newDialog();
        // Disabled directly here, to test the skipping without loading a customer whose balance
        // has moved.
        dialog->AdvEdit6->setEnabled(openingEnabled);
        dialog->show();
        dialog->AdvEdit1->setFocus();
        QStringList seen{FocusName(dialog.get())};
        // The loop is bounded by the expected length, so a stuck focus ends in a mismatch and not
        // in an endless loop. It stops on reaching AdvEdit7, without pressing Enter there.
        while (seen.size() < expected.size()) {
            // The key goes to whichever box has the focus now, so each press depends on where the
            // last one led.
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
            seen << FocusName(dialog.get());
        }
        EXPECT_EQ(seen, expected);
    }
}

} // namespace
