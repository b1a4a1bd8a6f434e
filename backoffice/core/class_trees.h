#pragma once
// The class trees: product classes (Part_Class), customer types (Customer_Type) and supplier types
// (Provide_Type). One table layout (id, Father_Num, Child_Num, NoteName) and one set of routines for all
// three: loading a table into a tree view, adding, renaming and deleting classes, and the list of codes
// of a node's branch for a query filter.
//
// The main window keeps the three trees hidden (Form1->RzTreeView1 product classes, RzTreeView2
// customer types, RzTreeView3 supplier types); a screen copies one into its own view with
// CopyTreeView and, when it edits the tree, copies it back when it closes.
//
// Every routine runs on the UI thread except StoreNewClass, which may run anywhere.
#include "engine/common/money.h"

#include <QObject>
#include <QString>

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;
class TClientDataSet;

// The code of every tree's root class. It is created with the database; no screen renames or deletes
// it, and choosing it in a filter tree means no filter at all.
QString RootClassCode();

// Item data roles of a node (column 0).
enum TClassNodeRole {
    NodeIdRole = Qt::UserRole + 1, // Auto_ID: the row's id
    NodeCodeRole,                  // Num: the row's Child_Num without surrounding blanks
    NodeParentCodeRole,            // the row's Father_Num without surrounding blanks
    NodeCaptionRole,               // Caption: the caption as stored; put back when a rename fails
    NodeFolderTypeRole,
    NodeFileTypeRole,
    NodePassTypeRole,
    NodePassTextRole,
    NodePointsRateRole,            // jf (points tree): the money's raw value
    NodeClassNameRole,             // splx (points tree): the class name
};

// The record each node carries. Folder_Type, File_Type, Pass_Type and PassText are carried along for
// the screens but read by no routine.
struct TTree_NodeDate {
    qint64 Auto_ID = 0;
    QString Num;
    QString Caption;
    bool Folder_Type = false;
    int File_Type = 0;
    bool Pass_Type = false;
    QString PassText;
    engine::Money jf;
    QString splx;
    QString Father_Num;
};

TTree_NodeDate NodeData(const QTreeWidgetItem* node);
void SetNodeData(QTreeWidgetItem* node, const TTree_NodeDate& data);
QString NodeCode(const QTreeWidgetItem* node);   // empty for no node
qint64 NodeId(const QTreeWidgetItem* node);      // 0 for no node
bool IsRootClass(const QTreeWidgetItem* node);
// The first node carrying that code, depth first; null when there is none.
QTreeWidgetItem* FindNodeByCode(const QTreeWidget* tree, const QString& code);

// --- loading ---------------------------------------------------------------------------------------
// Load Part_Class, Customer_Type, Provide_Type into the tree view: on success the view holds the
// tree with its first node expanded; when the query fails the view keeps what it had (false).
bool LoadTree_Splx(QTreeWidget* tree);
bool LoadTree_Khlx(QTreeWidget* tree);
bool LoadTree_Ghslx(QTreeWidget* tree);
// Part_Class with the points rates into a two-column tree list (class name, rate "0.00"). The list is
// not cleared first: it is filled on fresh screens.
bool LoadTree_Hyjf(QTreeWidget* tree);

// Adds the rows whose Father_Num is Self_ID under ParentNode (top level when null), each followed by
// its own children, in the order of the rows. Rows whose parent code names no loaded class are not
// shown. A code is expanded at most once per call, so a cycle in the data (a class below itself) ends:
// the repeated row is added without children.
void Fill_Tree_View(const QString& Self_ID, QTreeWidgetItem* ParentNode, TClientDataSet& T_CDS, QTreeWidget* Tree_Name);
// The same for the points tree list: the caption is "name;rate", shown as the two columns.
void Load_Tree(const QString& Self_ID, QTreeWidgetItem* ParentNode, TClientDataSet& T_CDS, QTreeWidget* Tree_Name);

// Makes target a copy of source: nodes with their data, columns and expanded nodes.
void CopyTreeView(const QTreeWidget* source, QTreeWidget* target);

// --- filters ---------------------------------------------------------------------------------------
// The quoted codes of every descendant of the node, each preceded by a comma, depth first with a
// parent before its children; never the node itself. Empty for a leaf or no node.
QString GetString(const QTreeWidgetItem* Mynode);
// The in-list of a filter by this node: its descendants' codes and its own, without the leading comma
// ("'00000002','00000005'"). Empty for the root or no node: no filter.
QString BranchCodeList(const QTreeWidgetItem* node);

// The first column of the first row of the query; 0 when the query fails or has no row.
qint64 Get_Tree_MaxID(const QString& s_sql);

// --- editing ---------------------------------------------------------------------------------------
// One stored class row.
struct TStoredClass {
    qint64 id = 0;
    QString Father_Num;
    QString Child_Num;
    QString NoteName;
};

// Stores a new class "新类型" under the parent code and answers the row as stored. Safe against other
// clients adding at the same moment: the row is written first, hidden under a key of this call's own,
// and its code is made from its own id in the same transaction (higher than every numeric code in
// the table, so it cannot meet an existing one); the row is then read back by that key, moved under
// its parent and read back by its code. Nothing is left behind when a step fails. Callable from any
// thread with that thread's message string and result code.
std::optional<TStoredClass> StoreNewClass(const QString& TableName, const QString& FatherNum, QString& message, int& result);

// Adds a class under Node (FatherNum is Node's code) and answers its node in S_Node. The node carries
// the id and code of the row actually stored. False when the class could not be stored (the gateway
// has shown why); no node is added then.
bool Add_Tree_Child_Node(const QString& Conn, const QString& TableName, const QString& FatherNum, QTreeWidgetItem* Node,
                         QTreeWidget* TreeName, QTreeWidgetItem*& S_Node);
// Stores the node's new caption (as typed; quotes are doubled in the SQL text). On failure the node
// gets its stored caption back and the answer is false; the root and an empty caption are refused.
bool Update_NodeName(QTreeWidgetItem* Node, QTreeWidget* TreeName, const QString& NewName, const QString& TableName);
// Deletes the rows of all descendants of the node, deepest first; the node's own row and the tree
// nodes are left to the caller. Stops at the first row that cannot be deleted (false).
bool Del_Tree_Node(const QString& Conn, const QString& TableName, QTreeWidgetItem* Node);
// Deletes one row by its id; never the root's row.
bool Del_Tree_Record(const QString& Conn, const QString& TableName, qint64 ParentID);

// --- the editing screens' protocol -----------------------------------------------------------------
enum class TClassTreeKind { ProductClasses, CustomerTypes, SupplierTypes };
QString ClassTableName(TClassTreeKind kind);

// Adds, renames and deletes classes of a tree view with the messages and in-use checks of the
// editing screens (products, customers, suppliers). The screen's buttons call AddChild ("增加",
// "增加子类型"), BeginRename ("修改", "修改类型") and DeleteSelected ("删除", "删除类型").
// Captions are edited in place; the end of an edit stores the new caption.
class TClassTreeEditor : public QObject {
    Q_OBJECT
public:
    TClassTreeEditor(QTreeWidget* tree, TClassTreeKind kind, QObject* parent = nullptr);

    QTreeWidget* tree() const { return tree_; }
    TClassTreeKind kind() const { return kind_; }

    // A child class under the selected node, selected and opened for editing its caption.
    bool AddChild();
    // Opens the caption of the node (default: the selected one) for editing; refused for the root.
    bool BeginRename(QTreeWidgetItem* node = nullptr);
    // Asks, checks the node (children, root, in use) and deletes its row and node.
    bool DeleteSelected();

private:
    void onItemChanged(QTreeWidgetItem* item, int column);
    void finishRename(QTreeWidgetItem* node);
    // Refusals of a delete, each with its message; true when the node may go.
    bool mayDelete(QTreeWidgetItem* node) const;

    QTreeWidget* tree_;
    TClassTreeKind kind_;
    QTreeWidgetItem* editing_ = nullptr; // the node whose caption editor is open
};
