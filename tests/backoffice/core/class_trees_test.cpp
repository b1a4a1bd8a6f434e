/*
 * Runs the class tree routines and their caption editor against a real test server, for the
 * product, customer and supplier class tables. Each test seeds rows, loads them into a tree
 * widget, acts through TClassTreeEditor or the routines below it, and then compares three things:
 * the tree, the stored rows and the scripted message boxes. The client connection is shared global
 * state, so the fixture drops and reloads it whenever it replaces the server. Helpers must be
 * called in the order seed, open, select, act, because a tree shows only what was stored when it
 * was loaded.
 */
#include "support/client_session.h"
#include "support/test_server.h"

#include "backoffice/core/class_trees.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/settings/program_folder.h"
#include "common/ui/ui_test_handler.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using testing_support::TempFolder;
using testing_support::TestServer;

namespace {

// A class row as the tests seed it: id, parent code, own code, caption.
struct TSeedClass {
    qint64 id;
    // Holds the parent's code, not its id. A new database already has the root as id 1 with code
    // 00000001, so first-level rows name that code here.
    QString father;
    QString code;
    QString caption;
};

// The tree as text: "root(child(grandchild),child)".
QString Shape(const QTreeWidgetItem* node)
{
    QString text = node->text(0);
    if (node->childCount() == 0) return text;
    QStringList children;
    for (int i = 0; i < node->childCount(); ++i) children << Shape(node->child(i));
    return text + "(" + children.join(",") + ")";
}

// Joins several top-level nodes with commas; an empty tree gives an empty string. Captions are not
// escaped, so a seeded caption with a comma or bracket would make the text ambiguous.
QString Shape(const QTreeWidget& tree)
{
    QStringList top;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) top << Shape(tree.topLevelItem(i));
    return top.join(",");
}

// Every test gets its own client session and server, so rows, identity counters and dropped
// indexes never pass from one test to the next.
class ClassTrees : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::StartClientSession(programFolder.str(), "shop");
        startFreshServer();
    }
    void TearDown() override
    {
        // The server member is still alive here, as the fixture's members are destroyed only after
        // TearDown, so the session ends before its server goes.
        testing_support::EndClientSession();
    }

    // Gives the client a new server whose class tables hold just their root row. SetUp calls it,
    // and tests with a case table call it again for each case. The old connection is closed first
    // because the new server listens on a port of its own. A failed ASSERT leaves this helper
    // only, and the calling test goes on.
    void startFreshServer()
    {
        Server.reset();
        Con1().Close();
        server = std::make_unique<TestServer>();
        ASSERT_TRUE(server->started());
        ASSERT_TRUE(Load_Server("127.0.0.1", QString::number(server->port())));
    }

    // A stopped server comes back with the data it had.
    void restartServerOnTheSameData()
    {
        // This copy of the shared pointer keeps the data folder alive while the old server object
        // is replaced. The old server is stopped before the new one is built on the same folder,
        // so the two never work on the data together.
        std::shared_ptr<TempFolder> folder = server->folder();
        server->stop();
        Server.reset();
        Con1().Close();
        server = std::make_unique<TestServer>(folder, true, 0);
        ASSERT_TRUE(server->started());
        ASSERT_TRUE(Load_Server("127.0.0.1", QString::number(server->port())));
    }

    // Another client's statements, straight to the server.
    static void sql(const QString& text) { ASSERT_TRUE(Exec_SQL(text)) << text.toStdString(); }
    // The table's identity counter, which only the server itself may set.
    void setSequence(const QString& table, const QString& seq)
    {
        // "shop" is the account SetUp opened the client session for. The update changes an
        // existing counter row and creates none, so it relies on the table having had an insert,
        // which the root row provides.
        server->app().accounts().find("shop")->write([&](server::store::Database& db) {
            db.exec("update sqlite_sequence set seq=" + seq.toStdString() + " where name='" + table.toStdString() + "'");
        });
    }

    // The ids are given explicitly, which also moves the table's identity on: after seeding id 2
    // the next added class gets id 3. Rows are stored one by one in the order of the list.
    static void seed(const QString& table, const std::vector<TSeedClass>& rows)
    {
        for (const TSeedClass& row : rows)
            sql("insert into " + table + " (id,Father_Num,Child_Num,NoteName,Folder,FileType) values (" + SqlNumber(row.id) + "," +
                QuotedStr(row.father) + "," + QuotedStr(row.code) + "," + QuotedStr(row.caption) + ",0,0)");
    }

    static void query(TClientDataSet& cds, const QString& text) { EXPECT_TRUE(Select_SQL(text, cds)) << text.toStdString(); }

    // Returns the first cell of the first row, or -1 when there is no row at all, so that an empty
    // result cannot pass for a count of 0.
    static qint64 count(const QString& text)
    {
        TClientDataSet cds;
        query(cds, text);
        return cds.IsEmpty() ? -1 : cds.Field(0).AsLargeInt();
    }

    static QString storedCaption(const QString& table, qint64 id)
    {
        TClientDataSet cds;
        query(cds, "select NoteName from " + table + " where id=" + SqlNumber(id));
        return cds.IsEmpty() ? QString("<none>") : cds.FieldByName("NoteName").AsString();
    }

    // The caption editor the tree has open, as the person sees it.
    // (A closed editor is hidden at once and deleted later.)
    static QLineEdit* CaptionEditor(QTreeWidget& tree)
    {
        // Qt makes an item's editor a child of the tree's viewport, not of the tree itself, so the
        // search starts there.
        for (QLineEdit* edit : tree.viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible()) return edit;
        return nullptr;
    }

    // Selects all of the open caption, types the new one and presses Enter; waits until the edit ended.
    static void TypeCaption(QTreeWidget& tree, const QString& text)
    {
        QLineEdit* edit = CaptionEditor(tree);
        ASSERT_NE(edit, nullptr) << "no caption editor open";
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        TypeText(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return CaptionEditor(tree) == nullptr; }));
        // The closed editor waits for a deferred delete, which is carried out here at once instead
        // of at some later turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A screen's tree with a loaded table and its editor.
    struct TEditedTree {
        // The order of these two members matters: the editor works on the address of the tree, and
        // being declared last it is destroyed first.
        QTreeWidget tree;
        std::unique_ptr<TClassTreeEditor> editor;
    };
    static void Open(TEditedTree& screen, TClassTreeKind kind)
    {
        // The tree has to be shown, since a child widget counts as visible only while its parents
        // are; in a hidden tree CaptionEditor would find nothing. If a load below fails, the
        // ASSERT returns early and the editor stays null.
        screen.tree.show();
        switch (kind) {
        case TClassTreeKind::ProductClasses: ASSERT_TRUE(LoadTree_Splx(&screen.tree)); break;
        case TClassTreeKind::CustomerTypes: ASSERT_TRUE(LoadTree_Khlx(&screen.tree)); break;
        case TClassTreeKind::SupplierTypes: ASSERT_TRUE(LoadTree_Ghslx(&screen.tree)); break;
        }
        screen.editor = std::make_unique<TClassTreeEditor>(&screen.tree, kind);
    }
    static void Select(QTreeWidget& tree, const QString& code)
    {
        QTreeWidgetItem* node = FindNodeByCode(&tree, code);
        ASSERT_NE(node, nullptr) << code.toStdString();
        tree.setCurrentItem(node);
    }

public:
    // Public because the breakIt lambdas of the case tables reach the server through a ClassTrees
    // reference, which C++ does not allow for protected members from a derived test class. The
    // server is declared after the folder and so is destroyed before it.
    TempFolder programFolder;
    std::unique_ptr<TestServer> server;
};

// --- loading ---------------------------------------------------------------------------------------

TEST_F(ClassTrees, EachLoaderShowsItsRootExpandedWithTheChildrenInTheOrderOfTheRows)
{
    struct Case {
        QString table;
        std::function<bool(QTreeWidget*)> loader;
        QString root;
    };
    const std::vector<Case> cases = {
        {"Part_Class", LoadTree_Splx, "所有商品"},
        {"Customer_Type", LoadTree_Khlx, "所有客户"},
        {"Provide_Type", LoadTree_Ghslx, "所有供货商"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        // The later row comes first in the rows' order; captions and codes are stored with blanks.
        seed(c.table, {{2, "00000001", " 00000002 ", "  乙类  "}, {3, "00000001", "00000003", "甲类"}});
        QTreeWidget tree;
        ASSERT_TRUE(c.loader(&tree));
        // The row with id 2 comes first and the blanks around its caption are gone. Its code was
        // stored as " 00000002 " and must come out trimmed as well, or comparing it with other
        // codes would fail.
        EXPECT_EQ(Shape(tree), c.root + "(乙类,甲类)");
        QTreeWidgetItem* root = tree.topLevelItem(0);
        EXPECT_TRUE(root->isExpanded());
        EXPECT_TRUE(IsRootClass(root));
        const TTree_NodeDate first = NodeData(root->child(0));
        EXPECT_EQ(first.Auto_ID, 2);
        EXPECT_EQ(first.Num, "00000002");
        EXPECT_EQ(first.Caption, "乙类");
        EXPECT_EQ(first.Father_Num, "00000001");
        // The code, parent code and id can be read in two ways, through NodeData and through the
        // item's data roles, and both have to agree.
        EXPECT_EQ(root->child(0)->data(0, NodeCodeRole).toString(), "00000002");
        EXPECT_EQ(root->child(0)->data(0, NodeParentCodeRole).toString(), "00000001");
        EXPECT_EQ(root->child(0)->data(0, NodeIdRole).toLongLong(), 2);
        EXPECT_FALSE(root->child(0)->icon(0).isNull());
    }
}

TEST_F(ClassTrees, OrphanRowsAreNotShownAndACycleInTheDataEndsTheLoad)
{
    // Older databases may hold the same code twice; the unique index of new ones forbids it.
    sql("drop index Part_Class_by_code");
    struct Case {
        const char* name;
        std::vector<TSeedClass> rows;
        QString shape;
    };
    // A row is shown only if a chain of parents leads to it from the root: P and Q name each other
    // and are left out. A code met again on the way down is shown but not entered. In the last
    // case C repeats A's code 00000002; going into it would find B again and never end, so the
    // shape stops at A(B(C)).
    const std::vector<Case> cases = {
        {"parent that names no class", {{2, "00000001", "00000002", "A"}, {3, "00000077", "00000003", "孤儿"}}, "所有商品(A)"},
        {"loop away from the root", {{2, "00000001", "00000002", "A"}, {3, "00000004", "00000003", "P"}, {4, "00000003", "00000004", "Q"}},
         "所有商品(A)"},
        {"root's code again below a child", {{2, "00000001", "00000002", "A"}, {3, "00000002", " 00000001", "回到根"}},
         "所有商品(A(回到根))"},
        {"class below itself", {{2, "00000001", "00000002", "A"}, {3, "00000002", "00000002", "自己"}}, "所有商品(A(自己))"},
        {"three-step cycle", {{2, "00000001", "00000002", "A"}, {3, "00000002", "00000003", "B"}, {4, "00000003", "00000002", "C"}},
         "所有商品(A(B(C)))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one server, so only the root is kept between them. A fresh server for
        // each case would bring back the unique index dropped above, and the repeated codes could
        // not be seeded.
        sql("delete from Part_Class where id<>1");
        seed("Part_Class", c.rows);
        QTreeWidget tree;
        ASSERT_TRUE(LoadTree_Splx(&tree));
        EXPECT_EQ(Shape(tree), c.shape);
    }
}

TEST_F(ClassTrees, AFailedLoadKeepsWhatTheTreeHad)
{
    QTreeWidget tree;
    ASSERT_TRUE(LoadTree_Ghslx(&tree));
    // With the table renamed the connection stays good but the select fails on the server, so the
    // loader has to report the error and leave the tree as it was.
    sql("alter table Provide_Type rename to Provide_Type_Old");
    TScriptedUiHandler ui;
    ui.expectMessageContaining(QString(), "服务器返回错误！");
    EXPECT_FALSE(LoadTree_Ghslx(&tree));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(Shape(tree), "所有供货商");
}

TEST_F(ClassTrees, PointsTreeShowsNameAndRateAndKeepsWhatTheListHeld)
{
    seed("Part_Class", {{2, "00000001", "00000002", "奶粉"}});
    sql("update Part_Class set jf=1.5 where id=2");
    QTreeWidget list;
    list.setColumnCount(2);
    list.addTopLevelItem(new QTreeWidgetItem(QStringList{"已有", ""}));
    ASSERT_TRUE(LoadTree_Hyjf(&list));
    // This loader adds its root beside what the list already holds: one old item and one new root
    // make two.
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_TRUE(list.topLevelItem(0)->isExpanded());
    QTreeWidgetItem* milk = FindNodeByCode(&list, "00000002");
    ASSERT_NE(milk, nullptr);
    EXPECT_EQ(milk->text(0), "奶粉");
    EXPECT_EQ(milk->text(1), "1.50");
    const TTree_NodeDate data = NodeData(milk);
    // In this tree the Caption joins name and rate with a semicolon, "奶粉;1.50", while splx holds
    // the bare name and jf the rate as Money. Code that needs the name must not take it from
    // Caption here.
    EXPECT_EQ(data.Caption, "奶粉;1.50");
    EXPECT_EQ(data.splx, "奶粉");
    EXPECT_EQ(data.jf, engine::Money::fromDouble(1.5));
    EXPECT_EQ(FindNodeByCode(&list, "00000001")->text(1), "0.00");
}

TEST_F(ClassTrees, CopyKeepsNodesDataAndExpansionBothWays)
{
    seed("Customer_Type", {{2, "00000001", "00000002", "批发"}, {3, "00000002", "00000003", "大客户"}});
    QTreeWidget hidden; // the main window's tree
    ASSERT_TRUE(LoadTree_Khlx(&hidden));
    TEditedTree screen;
    screen.tree.show();
    CopyTreeView(&hidden, &screen.tree);
    EXPECT_EQ(Shape(screen.tree), Shape(hidden));
    EXPECT_TRUE(screen.tree.topLevelItem(0)->isExpanded());
    EXPECT_FALSE(FindNodeByCode(&screen.tree, "00000002")->isExpanded());
    EXPECT_EQ(NodeId(FindNodeByCode(&screen.tree, "00000003")), 3);

    screen.editor = std::make_unique<TClassTreeEditor>(&screen.tree, TClassTreeKind::CustomerTypes);
    Select(screen.tree, "00000003");
    ASSERT_TRUE(screen.editor->AddChild());
    TypeCaption(screen.tree, "连锁客户");
    // Copying back replaces the hidden tree's nodes instead of adding to them, so the shape below
    // has one root. The expansion of 大客户, opened by adding a child to it, is copied too.
    CopyTreeView(&screen.tree, &hidden);
    EXPECT_EQ(Shape(hidden), "所有客户(批发(大客户(连锁客户)))");
    EXPECT_TRUE(FindNodeByCode(&hidden, "00000003")->isExpanded());
}

// --- filters ---------------------------------------------------------------------------------------

TEST_F(ClassTrees, GetStringListsEveryDescendantDepthFirstAndTheFilterFindsTheBranch)
{
    seed("Part_Class", {{2, "00000001", "00000002", "奶粉"}, {3, "00000001", "00000003", "纸尿裤"}, {4, "00000002", "00000004", "一段"}});
    QTreeWidget tree;
    ASSERT_TRUE(LoadTree_Splx(&tree));
    QTreeWidgetItem* root = tree.topLevelItem(0);
    QTreeWidgetItem* milk = FindNodeByCode(&tree, "00000002");
    QTreeWidgetItem* stage = FindNodeByCode(&tree, "00000004");
    // GetString leaves out the node itself and starts each code with a comma, so it can be put
    // after another code in a list. The order is depth first: 00000004 follows its parent 00000002
    // and comes before the sibling 00000003.
    EXPECT_EQ(GetString(root), ",'00000002','00000004','00000003'");
    EXPECT_EQ(GetString(milk), ",'00000004'");
    EXPECT_EQ(GetString(stage), "");
    EXPECT_EQ(GetString(nullptr), "");
    // An empty list for the root means no filter, so it must not be put between the brackets of an
    // "in (...)". For any other branch the leading comma goes and the node's own code is put last.
    EXPECT_EQ(BranchCodeList(root), "");
    EXPECT_EQ(BranchCodeList(milk), "'00000004','00000002'");

    sql("insert into PartBasic (P_ID,P_Name,P_Specifications) values ('P1','一段奶粉','00000004'),('P2','奶粉','00000002'),"
        "('P3','尿裤','00000003')");
    // P1 in 00000004 and P2 in 00000002 belong to the branch, and P3 in 00000003 does not, which
    // gives 2.
    EXPECT_EQ(count("select count(*) from PartBasic where P_Specifications in (" + BranchCodeList(milk) + ")"), 2);
}

TEST_F(ClassTrees, MaxIdIsTheFirstCellOrZeroWhenTheQueryFails)
{
    seed("Provide_Type", {{7, "00000001", "00000007", "纸品"}});
    EXPECT_EQ(Get_Tree_MaxID("select max(id) from Provide_Type"), 7);
    TScriptedUiHandler ui;
    ui.expectMessageContaining(QString(), "服务器返回错误！");
    EXPECT_EQ(Get_Tree_MaxID("select max(id) from Missing_Table"), 0);
    EXPECT_TRUE(ui.done());
}

// --- adding ----------------------------------------------------------------------------------------

TEST_F(ClassTrees, AddedClassIsStoredUnderTheSelectedNodeWithTheCodeOfItsIdAndOpenedForEditing)
{
    TEditedTree screen;
    Open(screen, TClassTreeKind::ProductClasses);
    // With the counter at 41 the next row gets id 42, and its code is that number padded to eight
    // digits, 00000042.
    setSequence("Part_Class", "41");
    Select(screen.tree, "00000001");
    ASSERT_TRUE(screen.editor->AddChild());

    QTreeWidgetItem* added = screen.tree.currentItem();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parent(), screen.tree.topLevelItem(0));
    EXPECT_EQ(added->text(0), "新类型");
    const TTree_NodeDate data = NodeData(added);
    EXPECT_EQ(data.Auto_ID, 42);
    EXPECT_EQ(data.Num, "00000042");
    EXPECT_EQ(data.Father_Num, "00000001");
    // The node carries Folder_Type true while its row stores Folder 0, as the next check shows.
    EXPECT_TRUE(data.Folder_Type);
    EXPECT_EQ(count("select count(*) from Part_Class where id=42 and Child_Num='00000042' and Father_Num='00000001' "
                    "and NoteName='新类型' and Folder=0 and FileType=0"),
              1);

    ASSERT_NE(CaptionEditor(screen.tree), nullptr);
    TypeCaption(screen.tree, "奶粉");
    EXPECT_EQ(added->text(0), "奶粉");
    EXPECT_EQ(storedCaption("Part_Class", 42), "奶粉");
}

TEST_F(ClassTrees, NewCodeNeverMeetsACodeAlreadyInTheTable)
{
    struct Case {
        const char* name;
        std::vector<TSeedClass> rows;
        QString sequence; // the table's identity before the add; empty: as the rows left it
        qint64 id;
        QString code;
    };
    // The expected codes fit one rule: the larger of the new id and the highest stored code plus
    // one. Id 3 beside code 00000009 gives 00000010, and id 3 beside 00000003 gives 00000004.
    // After a deleted last class the counter 5 gives id 6, which is beyond code 00000002 and is
    // used as it is.
    const std::vector<Case> cases = {
        {"identity 41", {}, "41", 42, "00000042"},
        {"codes beyond the ids", {{2, "00000001", "00000009", "旧类"}}, "", 3, "00000010"},
        {"next id's code taken", {{2, "00000001", "00000003", "旧类"}}, "", 3, "00000004"},
        {"deleted last class", {{2, "00000001", "00000002", "旧类"}}, "5", 6, "00000006"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting rows would not be enough between cases, as the table's identity counter would
        // keep its last value.
        startFreshServer();
        seed("Customer_Type", c.rows);
        if (!c.sequence.isEmpty()) setSequence("Customer_Type", c.sequence);
        TEditedTree screen;
        Open(screen, TClassTreeKind::CustomerTypes);
        Select(screen.tree, "00000001");
        ASSERT_TRUE(screen.editor->AddChild());
        EXPECT_EQ(NodeId(screen.tree.currentItem()), c.id);
        EXPECT_EQ(NodeCode(screen.tree.currentItem()), c.code);
        EXPECT_EQ(count("select count(*) from Customer_Type where id=" + SqlNumber(c.id) + " and Child_Num=" + QuotedStr(c.code)), 1);
    }
}

TEST_F(ClassTrees, AddingToAnEmptyTreeOrWithoutASelectionIsRefused)
{
    QTreeWidget empty;
    TClassTreeEditor emptyEditor(&empty, TClassTreeKind::SupplierTypes);
    TEditedTree screen;
    Open(screen, TClassTreeKind::SupplierTypes);
    // The loaded tree has a root but nothing selected, which leads to the second message; the
    // empty tree above leads to the first.
    screen.tree.setCurrentItem(nullptr);

    TScriptedUiHandler ui;
    ui.expectMessage("信息提示", "请先添加根类型!").withIcon(QMessageBox::Critical);
    ui.expectMessage("信息提示", "请先选择类型!").withIcon(QMessageBox::Critical);
    EXPECT_FALSE(emptyEditor.AddChild());
    EXPECT_FALSE(screen.editor->AddChild());
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(count("select count(*) from Provide_Type"), 1);
}

TEST_F(ClassTrees, FailedAddLeavesNoNodeAndNoRow)
{
    struct Case {
        const char* name;
        std::function<void(ClassTrees&)> breakIt;
        QStringList messages;
        qint64 rowsAfter;
    };
    const std::vector<Case> cases = {
        // The row is stored before the parent is found gone: it must be taken away again.
        {"parent deleted by another client", [](ClassTrees&) { sql("delete from Provide_Type where id=2"); }, {"添加类型失败!"}, 1},
        {"server gone", [](ClassTrees& t) { t.server->stop(); }, {"连接服务器失败！", "添加类型失败!"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshServer();
        seed("Provide_Type", {{2, "00000001", "00000002", "纸品"}});
        TEditedTree screen;
        Open(screen, TClassTreeKind::SupplierTypes);
        Select(screen.tree, "00000002");
        // The damage is done after loading and selecting, so the tree still shows a parent that is
        // gone or cannot be reached.
        c.breakIt(*this);
        {
            TScriptedUiHandler ui;
            for (const QString& text : c.messages) ui.expectMessageContaining(QString(), text);
            EXPECT_FALSE(screen.editor->AddChild());
            EXPECT_TRUE(ui.done());
            EXPECT_EQ(ui.messages().last().icon, QMessageBox::Critical);
            EXPECT_EQ(ui.messages().last().title, "信息提示");
        }
        EXPECT_EQ(Shape(screen.tree), "所有供货商(纸品)");
        EXPECT_EQ(CaptionEditor(screen.tree), nullptr);
        // One case has stopped its server, so the rows can be counted only after a restart on the
        // same data. One row means the root alone; two mean the root and the untouched parent.
        restartServerOnTheSameData();
        EXPECT_EQ(count("select count(*) from Provide_Type"), c.rowsAfter);
    }
}

TEST_F(ClassTrees, TwoClientsAddingAtOnceGetDistinctCodes)
{
    constexpr int kAdds = 25;
    QTreeWidget tree;
    ASSERT_TRUE(LoadTree_Splx(&tree));
    QTreeWidgetItem* root = tree.topLevelItem(0);

    // The other client adds through the same routine on its own thread, with its own message string.
    std::vector<TStoredClass> theirs;
    // Only the other thread writes these two until join, and this thread reads them only
    // afterwards, so they need no lock. That thread calls StoreNewClass, which is given no tree,
    // because Qt widgets may be used on the main thread only.
    int theirFailures = 0;
    std::thread other([&] {
        QString message;
        int result = 0;
        for (int i = 0; i < kAdds; ++i) {
            if (auto stored = StoreNewClass("Part_Class", "00000001", message, result)) theirs.push_back(*stored);
            else ++theirFailures;
        }
    });
    std::vector<QTreeWidgetItem*> ours;
    for (int i = 0; i < kAdds; ++i) {
        QTreeWidgetItem* node = nullptr;
        EXPECT_TRUE(Add_Tree_Child_Node(QString(), "Part_Class", "00000001", root, &tree, node));
        if (node) ours.push_back(node);
    }
    other.join();
    EXPECT_EQ(theirFailures, 0);
    ASSERT_EQ(ours.size(), std::size_t(kAdds));
    ASSERT_EQ(theirs.size(), std::size_t(kAdds));

    std::set<QString> codes;
    std::set<qint64> ids;
    for (QTreeWidgetItem* node : ours) {
        codes.insert(NodeCode(node));
        ids.insert(NodeId(node));
        EXPECT_EQ(count("select count(*) from Part_Class where id=" + SqlNumber(NodeId(node)) + " and Child_Num=" +
                        QuotedStr(NodeCode(node)) + " and Father_Num='00000001'"),
                  1);
    }
    for (const TStoredClass& row : theirs) {
        codes.insert(row.Child_Num);
        ids.insert(row.id);
    }
    // With 25 adds from each side, 50 different codes and ids are expected; the table then holds
    // 51 rows with the root.
    EXPECT_EQ(codes.size(), std::size_t(2 * kAdds));
    EXPECT_EQ(ids.size(), std::size_t(2 * kAdds));
    EXPECT_EQ(count("select count(*) from Part_Class"), 1 + 2 * kAdds);
    EXPECT_EQ(count("select count(distinct Child_Num) from Part_Class where Father_Num='00000001'"), 2 * kAdds);

    QTreeWidget reloaded;
    ASSERT_TRUE(LoadTree_Splx(&reloaded));
    EXPECT_EQ(reloaded.topLevelItem(0)->childCount(), 2 * kAdds);
}

// --- renaming --------------------------------------------------------------------------------------

TEST_F(ClassTrees, RenameStoresTheCaptionAsTypedEvenWithAQuote)
{
    seed("Provide_Type", {{2, "00000001", "00000002", "纸品"}});
    TEditedTree screen;
    Open(screen, TClassTreeKind::SupplierTypes);
    Select(screen.tree, "00000002");
    ASSERT_TRUE(screen.editor->BeginRename());
    // The quote has to arrive as part of the text. Put into the statement unescaped it would end
    // the string there, and the delete behind it would be read as SQL; the count of 2 below shows
    // that the table kept its rows.
    TypeCaption(screen.tree, "Tom's 玩具'); delete from Provide_Type; --");
    EXPECT_EQ(storedCaption("Provide_Type", 2), "Tom's 玩具'); delete from Provide_Type; --");
    EXPECT_EQ(FindNodeByCode(&screen.tree, "00000002")->text(0), "Tom's 玩具'); delete from Provide_Type; --");
    EXPECT_EQ(NodeData(FindNodeByCode(&screen.tree, "00000002")).Caption, "Tom's 玩具'); delete from Provide_Type; --");
    EXPECT_EQ(count("select count(*) from Provide_Type"), 2);
}

TEST_F(ClassTrees, TheRootIsNeverRenamed)
{
    TEditedTree screen;
    Open(screen, TClassTreeKind::CustomerTypes);
    Select(screen.tree, "00000001");
    EXPECT_FALSE(screen.editor->BeginRename());
    EXPECT_EQ(CaptionEditor(screen.tree), nullptr);
    // Nor does F2.
    QTest::keyClick(&screen.tree, Qt::Key_F2);
    EXPECT_EQ(CaptionEditor(screen.tree), nullptr);
    // Nor does the routine itself store a new caption for it.
    QTreeWidgetItem* root = screen.tree.topLevelItem(0);
    // Sets the item's text as a finished edit would leave it. Update_NodeName must refuse, put the
    // old caption back on the item and leave the row alone.
    root->setText(0, "改名");
    EXPECT_FALSE(Update_NodeName(root, &screen.tree, "改名", "Customer_Type"));
    EXPECT_EQ(root->text(0), "所有客户");
    EXPECT_EQ(storedCaption("Customer_Type", 1), "所有客户");
}

TEST_F(ClassTrees, FailedRenamePutsTheOldCaptionBack)
{
    struct Case {
        const char* name;
        QString typed;
        std::function<void(ClassTrees&)> breakIt;
        std::vector<std::pair<QString, QString>> messages; // title (null: any), text fragment
    };
    const std::vector<Case> cases = {
        {"class deleted by another client", "新名称", [](ClassTrees&) { sql("delete from Part_Class where id=2"); },
         {{"信息提示", "修改类型失败!"}}},
        {"server gone", "新名称", [](ClassTrees& t) { t.server->stop(); }, {{QString(), "连接服务器失败！"}, {"信息提示", "修改类型失败!"}}},
        {"empty caption", "   ", [](ClassTrees&) {}, {{"信息提示", "类型名称不能为空!"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshServer();
        seed("Part_Class", {{2, "00000001", "00000002", "奶粉"}});
        TEditedTree screen;
        Open(screen, TClassTreeKind::ProductClasses);
        Select(screen.tree, "00000002");
        // The edit is opened before the damage is done, so the failure comes when the caption is
        // stored and not when the editor opens.
        ASSERT_TRUE(screen.editor->BeginRename());
        c.breakIt(*this);
        {
            TScriptedUiHandler ui;
            for (const auto& [title, text] : c.messages) ui.expectMessageContaining(title, text);
            TypeCaption(screen.tree, c.typed);
            EXPECT_TRUE(ui.done());
        }
        QTreeWidgetItem* node = FindNodeByCode(&screen.tree, "00000002");
        EXPECT_EQ(node->text(0), "奶粉");
        EXPECT_EQ(NodeData(node).Caption, "奶粉");
    }
    // The refused empty caption changed nothing stored.
    EXPECT_EQ(storedCaption("Part_Class", 2), "奶粉");
}

// --- deleting --------------------------------------------------------------------------------------

TEST_F(ClassTrees, DeleteIsRefusedForChildrenTheRootAndClassesInUse)
{
    struct Case {
        const char* name;
        TClassTreeKind kind;
        QString table;
        std::vector<TSeedClass> rows;
        QString user;     // a row naming the class, stored before the delete
        QString selected; // the code of the node to delete
        QString title;
        QString message;
    };
    const std::vector<Case> cases = {
        {"children in the tree", TClassTreeKind::ProductClasses, "Part_Class",
         {{2, "00000001", "00000002", "奶粉"}, {3, "00000002", "00000003", "一段"}}, "", "00000002", "信息提示",
         "该类型下有子类型不能删除!"},
        {"child stored by another client", TClassTreeKind::ProductClasses, "Part_Class", {{2, "00000001", "00000002", "奶粉"}},
         "insert into Part_Class (Father_Num,Child_Num,NoteName) values ('00000002','00000088','别人加的')", "00000002", "信息提示",
         "该类型下有子类型不能删除!"},
        {"the root", TClassTreeKind::SupplierTypes, "Provide_Type", {}, "", "00000001", "信息提示", "该类型不能删除!"},
        {"product of the class", TClassTreeKind::ProductClasses, "Part_Class", {{2, "00000001", "00000002", "奶粉"}},
         "insert into PartBasic (P_ID,P_Name,P_Specifications) values ('P001','一段奶粉','00000002')", "00000002", "系统信息",
         "该类型下有商品，不能删除！"},
        {"customer of the type", TClassTreeKind::CustomerTypes, "Customer_Type", {{2, "00000001", "00000002", "批发"}},
         "insert into CustomerBasic (C_ID,C_Name,C_Type) values ('C001','华联','00000002')", "00000002", "系统信息",
         "该类型下有客户，不能删除！"},
        {"supplier of the type", TClassTreeKind::SupplierTypes, "Provide_Type", {{2, "00000001", "00000002", "纸品"}},
         "insert into ProvideBasic (Provide_id,Provide_Name,P_Type) values ('G001','纸业公司','00000002')", "00000002", "系统信息",
         "该类型下有供货商，不能删除！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshServer();
        seed(c.table, c.rows);
        TEditedTree screen;
        Open(screen, c.kind);
        // Stored after the tree was loaded, so the child with code 00000088 is in the table but
        // not in the tree. The refusal for it can come only from asking the server, not from
        // counting the node's children.
        if (!c.user.isEmpty()) sql(c.user);
        Select(screen.tree, c.selected);
        const QString before = Shape(screen.tree);
        const qint64 rowsBefore = count("select count(*) from " + c.table);
        {
            TScriptedUiHandler ui;
            // The question comes first and is answered Yes in every case, even for the root; only
            // then is the delete refused with the reason.
            ui.expectMessage("系统提示", "是否要删除该类型?").withDefault(QMessageBox::No).answer(QMessageBox::Yes);
            ui.expectMessage(c.title, c.message)
                .withIcon(QMessageBox::Information);
            EXPECT_FALSE(screen.editor->DeleteSelected());
            EXPECT_TRUE(ui.done());
        }
        EXPECT_EQ(Shape(screen.tree), before);
        EXPECT_EQ(count("select count(*) from " + c.table), rowsBefore);
    }
}

TEST_F(ClassTrees, DeletingAnUnusedLeafRemovesItsRowAndNodeAfterYes)
{
    seed("Customer_Type", {{2, "00000001", "00000002", "批发"}, {3, "00000001", "00000003", "零售"}});
    // The customer belongs to the sibling type 00000003 and must not keep 00000002 from being
    // deleted.
    sql("insert into CustomerBasic (C_ID,C_Name,C_Type) values ('C001','华联','00000003')");
    TEditedTree screen;
    Open(screen, TClassTreeKind::CustomerTypes);
    Select(screen.tree, "00000002");
    {
        TScriptedUiHandler ui;
        ui.expectMessage("系统提示", "是否要删除该类型?").answer(QMessageBox::No);
        EXPECT_FALSE(screen.editor->DeleteSelected());
        EXPECT_TRUE(ui.done());
    }
    EXPECT_EQ(count("select count(*) from Customer_Type where id=2"), 1);
    {
        TScriptedUiHandler ui;
        ui.expectMessage("系统提示", "是否要删除该类型?").answer(QMessageBox::Yes);
        EXPECT_TRUE(screen.editor->DeleteSelected());
        EXPECT_TRUE(ui.done());
    }
    EXPECT_EQ(Shape(screen.tree), "所有客户(零售)");
    EXPECT_EQ(count("select count(*) from Customer_Type where id=2"), 0);
    EXPECT_EQ(count("select count(*) from Customer_Type"), 2);
}

TEST_F(ClassTrees, DeleteRoutinesRemoveDescendantsDeepestFirstButNeverTheRoot)
{
    seed("Part_Class", {{2, "00000001", "00000002", "奶粉"}, {3, "00000002", "00000003", "一段"}, {4, "00000003", "00000004", "罐装"},
                        {5, "00000001", "00000005", "玩具"}});
    QTreeWidget tree;
    ASSERT_TRUE(LoadTree_Splx(&tree));
    // Removes the rows below the node, 3 and 4, but not the node's own row 2, which a caller has
    // to delete separately.
    EXPECT_TRUE(Del_Tree_Node(QString(), "Part_Class", FindNodeByCode(&tree, "00000002")));
    EXPECT_EQ(count("select count(*) from Part_Class where id in (3,4)"), 0);
    EXPECT_EQ(count("select count(*) from Part_Class where id in (1,2,5)"), 3);

    // For the root's id the routine returns true and yet the row stays, so its result alone does
    // not prove that a row was deleted.
    EXPECT_TRUE(Del_Tree_Record(QString(), "Part_Class", 1));
    EXPECT_EQ(count("select count(*) from Part_Class where Child_Num='00000001'"), 1);
    // Only the class tables are ever named in the statements.
    EXPECT_FALSE(Del_Tree_Record(QString(), "PartBasic", 1));
}

} // namespace
