/*
 * Loads the class tables into tree widgets and stores additions, renames and deletions made there.
 * Rows are read into a list, indexed by their parent's code and attached recursively from the top
 * level down; each node then carries its row's data in item roles, from which the filters, renames
 * and deletions work. A new class is stored in steps: reserved under a unique key, moved under its
 * parent, then read back. TClassTreeEditor puts the screen rules on top of these functions and
 * removes a node only after its row's deletion has succeeded.
 */
#include "backoffice/core/class_trees.h"

#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/messages.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>
#include <QUuid>

#include <exception>
#include <functional>
#include <vector>

namespace {

// The parent code of top-level rows. Loading starts from it, and PublishClassSql demands no parent
// row for it.
const QString kTopLevelParent = QStringLiteral("0");
const QString kNewClassCaption = QStringLiteral("新类型");
const QString kNoticeTitle = QStringLiteral("信息提示");

// The class tables, as the SQL text names them. A table name never comes from what a user typed, but
// only these three are ever put into the text.
QString KnownClassTable(const QString& table)
{
    static const QStringList tables = {QStringLiteral("Part_Class"), QStringLiteral("Customer_Type"),
                                       QStringLiteral("Provide_Type")};
    // Returns the spelling of the list, not the caller's: " part_class " gives "Part_Class". An
    // unknown name gives an empty string, which the editing functions take as a refusal.
    for (const QString& known : tables)
        if (known.compare(table.trimmed(), Qt::CaseInsensitive) == 0) return known;
    return QString();
}

// Codes are compared as the database compares them: without surrounding blanks and without regard to case.
QString CodeKey(const QString& code) { return code.trimmed().toCaseFolded(); }

void TreeNotice(const QString& text)
{
    ShowMessageBox({kNoticeTitle, text, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok});
}

// Picture 0 for a node, picture 1 while it is selected.
const QIcon& ClassNodeIcon()
{
    // Built on the first call and then shared by the nodes; the first call needs a running
    // application, because the pictures come from its style.
    static const QIcon icon = [] {
        QIcon made;
        QStyle* style = QApplication::style();
        made.addPixmap(style->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16), QIcon::Normal);
        made.addPixmap(style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
        return made;
    }();
    return icon;
}

// Keeps the tree from repainting while nodes are added; it repaints once at the end.
class TTreeUpdate {
public:
    // The former state is remembered and not assumed to be on, so an inner guard does not switch
    // painting back on while an outer one is still at work. A null tree is accepted and does
    // nothing.
    explicit TTreeUpdate(QTreeWidget* tree) : tree_(tree), wasEnabled_(tree && tree->updatesEnabled())
    {
        if (tree_) tree_->setUpdatesEnabled(false);
    }
    ~TTreeUpdate()
    {
        if (tree_) tree_->setUpdatesEnabled(wasEnabled_);
    }
    // A copy would restore painting when it is destroyed, before the original guard has ended.
    TTreeUpdate(const TTreeUpdate&) = delete;
    TTreeUpdate& operator=(const TTreeUpdate&) = delete;

private:
    QTreeWidget* tree_;
    bool wasEnabled_;
};

// --- reading class rows ------------------------------------------------------------------------------

struct TClassRow {
    qint64 id = 0;
    QString father;
    QString code;
    QString caption;
    engine::Money jf;
};

// Codes and captions are trimmed here, so the node data and the SQL conditions built from it carry
// no padding. A data set that is not open gives no rows; otherwise its cursor is left at the end.
std::vector<TClassRow> ReadClassRows(TClientDataSet& cds)
{
    std::vector<TClassRow> rows;
    if (!cds.Active()) return rows;
    const TField id = cds.FieldByName("id");
    const TField father = cds.FieldByName("Father_Num");
    const TField code = cds.FieldByName("Child_Num");
    const TField caption = cds.FieldByName("NoteName");
    // Only the query of LoadTree_Hyjf selects jf. For the other queries the field is not valid and
    // the rate stays zero.
    const TField jf = cds.FindField("jf");
    rows.reserve(static_cast<std::size_t>(cds.RecordCount()));
    for (cds.First(); !cds.Eof(); cds.Next())
        rows.push_back({id.AsLargeInt(), father.AsString().trimmed(), code.AsString().trimmed(),
                        caption.AsString().trimmed(), jf.isValid() ? jf.AsMoney() : engine::Money()});
    return rows;
}

// --- building nodes ----------------------------------------------------------------------------------

void AttachNode(QTreeWidgetItem* node, QTreeWidgetItem* parent, QTreeWidget* tree)
{
    // The parent wins when both are given; the tree is used only for top-level nodes.
    if (parent) parent->addChild(node);
    else if (tree) tree->addTopLevelItem(node);
}

// The node's data is set before it joins the tree, so no change signal reaches a tree's editor.
QTreeWidgetItem* MakeNode(const TTree_NodeDate& data, const QString& text)
{
    auto* node = new QTreeWidgetItem;
    node->setText(0, text);
    node->setIcon(0, ClassNodeIcon());
    SetNodeData(node, data);
    return node;
}

TTree_NodeDate LoadedNodeData(const TClassRow& row)
{
    TTree_NodeDate data;
    data.Auto_ID = row.id;
    data.Num = row.code;
    data.Caption = row.caption;
    data.Father_Num = row.father;
    return data;
}

QTreeWidgetItem* MakeClassNode(const TClassRow& row) { return MakeNode(LoadedNodeData(row), row.caption); }

// The stored caption differs from the visible text here: a class "Milk" with the rate text "1.50"
// shows "Milk" and "1.50" in two columns, while its Caption is "Milk;1.50". The plain name is kept
// in splx.
QTreeWidgetItem* MakePointsNode(const TClassRow& row)
{
    TTree_NodeDate data = LoadedNodeData(row);
    const QString rate = QString::fromStdString(row.jf.toString(2));
    data.Caption = row.caption + QLatin1Char(';') + rate;
    data.jf = row.jf;
    data.splx = row.caption;
    QTreeWidgetItem* node = MakeNode(data, row.caption);
    node->setText(1, rate);
    return node;
}

using TNodeMaker = std::function<QTreeWidgetItem*(const TClassRow&)>;

// Adds rows under their parents. Each code is expanded once: a row met again (a cycle, or a code
// that the data holds twice) is added without children, so every load ends.
class TTreeFiller {
public:
    TTreeFiller(std::vector<TClassRow> rows, QTreeWidget* tree, TNodeMaker makeNode)
        : rows_(std::move(rows)), tree_(tree), makeNode_(std::move(makeNode))
    {
        // Row positions are collected by parent code, so finding children needs no scan of all
        // rows. They are added in row order, which keeps siblings in the order of the query.
        for (std::size_t i = 0; i < rows_.size(); ++i) childrenOf_[CodeKey(rows_[i].father)].push_back(i);
    }

    void fill(const QString& selfId, QTreeWidgetItem* parentNode)
    {
        // The starting code and the codes of all nodes above it count as expanded from the outset.
        // A row that leads back to one of them is still shown, but not opened again.
        expanded_.insert(CodeKey(selfId));
        for (const QTreeWidgetItem* above = parentNode; above; above = above->parent()) expanded_.insert(CodeKey(NodeCode(above)));
        addChildren(selfId, parentNode);
    }

private:
    void addChildren(const QString& parentCode, QTreeWidgetItem* parentNode)
    {
        // The index is not changed after the constructor, so this iterator stays valid through the
        // recursive calls below. A code without an entry is a leaf and ends the recursion.
        const auto found = childrenOf_.constFind(CodeKey(parentCode));
        if (found == childrenOf_.constEnd()) return;
        for (std::size_t index : *found) {
            const TClassRow& row = rows_[index];
            QTreeWidgetItem* node = makeNode_(row);
            AttachNode(node, parentNode, tree_);
            const QString key = CodeKey(row.code);
            // Example: row 1 is under 0, row 2 under 1, and a further row with code 1 under 2.
            // That last row is attached below 2, but as code 1 is already in the set its children
            // are not added again. The code must be entered before the recursion, or a row that is
            // its own parent would never end.
            if (expanded_.contains(key)) continue;
            expanded_.insert(key);
            addChildren(row.code, node);
        }
    }

    std::vector<TClassRow> rows_;
    QTreeWidget* tree_;
    TNodeMaker makeNode_;
    QHash<QString, std::vector<std::size_t>> childrenOf_; // parent code -> rows, in the rows' order
    QSet<QString> expanded_;
};

void FillTree(const QString& selfId, QTreeWidgetItem* parentNode, TClientDataSet& rows, QTreeWidget* tree, TNodeMaker makeNode)
{
    // Without a tree argument the parent node's own tree is paused. The guard must outlive the
    // filling in the next statement.
    TTreeUpdate update(tree ? tree : (parentNode ? parentNode->treeWidget() : nullptr));
    TTreeFiller(ReadClassRows(rows), tree, std::move(makeNode)).fill(selfId, parentNode);
}

void ExpandFirstNode(QTreeWidget* tree)
{
    if (tree->topLevelItemCount() > 0) tree->topLevelItem(0)->setExpanded(true);
}

// Extra columns must bring their own leading comma, as ",jf" does. Ordering by id decides the
// order of siblings in the tree.
QString ClassRowsSql(const QString& table, const QString& extraColumns = QString())
{
    return QStringLiteral("select id,Father_Num,Child_Num,NoteName") + extraColumns + QStringLiteral(" from ") + table +
           QStringLiteral(" order by id");
}

bool LoadClassTable(const QString& table, QTreeWidget* tree)
{
    if (!tree) return false;
    TClientDataSet rows;
    if (!Select_SQL(ClassRowsSql(table), rows)) return false;
    // The tree is cleared only after the query has succeeded, so a failed load leaves the old
    // nodes standing.
    tree->clear();
    Fill_Tree_View(kTopLevelParent, nullptr, rows, tree);
    ExpandFirstNode(tree);
    return true;
}

void CopyExpandedState(const QTreeWidgetItem* source, QTreeWidgetItem* copy)
{
    // Expansion belongs to the view and is not part of a cloned item, so it has to be carried over
    // node by node, and only once the copy is inside its tree.
    copy->setExpanded(source->isExpanded());
    for (int i = 0; i < source->childCount() && i < copy->childCount(); ++i) CopyExpandedState(source->child(i), copy->child(i));
}

// --- storing a new class -------------------------------------------------------------------------------

// The first step of an add, one transaction: the row is written hidden under the call's own key (as its
// parent code no tree shows it), then given its code: its id written with 8 digits, or the next number
// after the highest numeric code when older data holds codes beyond the ids.
QString ReserveClassSql(const QString& table, const QString& key)
{
    // The new code is the larger of the row's id and the highest numeric code plus one. With id 15
    // and highest code 14 it is 00000015; with highest code 40 it is 00000041. The row's own
    // temporary code contains "~" and is left out of the search by the digits-only test. The key
    // arrives already quoted.
    return QStringLiteral("insert into ") + table + QStringLiteral("(Father_Num,Child_Num,NoteName,Folder,FileType) values(") + key +
           QLatin1Char(',') + key + QLatin1Char(',') + QuotedStr(kNewClassCaption) + QStringLiteral(",0,0);") +
           QStringLiteral("update ") + table +
           QStringLiteral(" set Child_Num=printf('%08d',max(id,(select coalesce(max(cast(trim(c.Child_Num) as integer)),0) from ") +
           table + QStringLiteral(" c where trim(c.Child_Num)<>'' and trim(c.Child_Num) not glob '*[^0-9]*')+1))") +
           QStringLiteral(" where Child_Num=") + key;
}

// Moves the reserved row under its parent, provided the parent still exists.
QString PublishClassSql(const QString& table, qint64 id, const QString& key, const QString& fatherNum)
{
    // Requiring the key as parent code means that only a row still in reserve can be moved.
    QString sql = QStringLiteral("update ") + table + QStringLiteral(" set Father_Num=") + QuotedStr(fatherNum) +
                  QStringLiteral(" where id=") + SqlNumber(id) + QStringLiteral(" and Father_Num=") + key;
    // If the parent has been deleted meanwhile, the update matches no row. That need not be
    // reported as an error, so StoreNewClass finds it out by reading the row back.
    if (fatherNum != kTopLevelParent)
        sql += QStringLiteral(" and exists(select 1 from ") + table + QStringLiteral(" p where trim(p.Child_Num)=") +
               QuotedStr(fatherNum) + QLatin1Char(')');
    return sql;
}

// The one row meeting the condition; none when the query fails or does not find exactly one.
std::optional<TStoredClass> ReadStoredClass(const QString& table, const QString& condition, QString& message, int& result)
{
    TClientDataSet rows;
    const QString sql = QStringLiteral("select id,Father_Num,Child_Num,NoteName from ") + table + QStringLiteral(" where ") + condition;
    if (!Select_SQL_From(sql, rows, message, result)) return std::nullopt;
    const std::vector<TClassRow> found = ReadClassRows(rows);
    if (found.size() != 1) return std::nullopt;
    return TStoredClass{found.front().id, found.front().father, found.front().code, found.front().caption};
}

// A row that was not moved still has the key as its parent code and fails this comparison.
bool IsPublishedUnder(const std::optional<TStoredClass>& row, qint64 id, const QString& fatherNum)
{
    return row && row->id == id && CodeKey(row->Father_Num) == CodeKey(fatherNum);
}

// --- counting ------------------------------------------------------------------------------------------

std::optional<qint64> CountRows(const QString& sql)
{
    // No value means the query failed, which is kept apart from a count of zero: a deletion must
    // not go ahead because the number of users is unknown. A result without rows counts as zero.
    TClientDataSet rows;
    if (!Select_SQL(sql, rows)) return std::nullopt;
    if (rows.IsEmpty() || rows.FieldCount() == 0) return qint64(0);
    rows.First();
    return rows.Field(0).AsLargeInt();
}

// What a class is used by: the column of the master table that holds its code, and the refusal.
struct TClassUsage {
    QString table;
    QString usingTable;
    QString codeColumn;
    QString inUseMessage;
};

TClassUsage UsageOf(TClassTreeKind kind)
{
    switch (kind) {
    case TClassTreeKind::ProductClasses:
        return {QStringLiteral("Part_Class"), QStringLiteral("PartBasic"), QStringLiteral("P_Specifications"),
                QStringLiteral("该类型下有商品，不能删除！")};
    case TClassTreeKind::CustomerTypes:
        return {QStringLiteral("Customer_Type"), QStringLiteral("CustomerBasic"), QStringLiteral("C_Type"),
                QStringLiteral("该类型下有客户，不能删除！")};
    // Supplier types leave the switch for the final return, so the function has a result on every
    // path.
    case TClassTreeKind::SupplierTypes:
        break;
    }
    return {QStringLiteral("Provide_Type"), QStringLiteral("ProvideBasic"), QStringLiteral("P_Type"),
            QStringLiteral("该类型下有供货商，不能删除！")};
}

QString UsageCountSql(const TClassUsage& usage, const QString& code)
{
    return QStringLiteral("select count(") + usage.codeColumn + QStringLiteral(") from ") + usage.usingTable +
           QStringLiteral(" where ") + usage.codeColumn + QLatin1Char('=') + QuotedStr(code);
}

// Children stored by other clients since this tree was loaded count as children too.
QString StoredChildrenCountSql(const QString& table, const QString& code)
{
    return QStringLiteral("select count(*) from ") + table + QStringLiteral(" where trim(Father_Num)=") + QuotedStr(code);
}

// --- renaming ------------------------------------------------------------------------------------------

// Stores the caption and reads the row back: a class another client deleted meanwhile is no success.
bool StoreCaption(const QString& table, qint64 id, const QString& caption)
{
    // Exceptions become false, so that Update_NodeName goes on to restore the old caption and the
    // tree does not keep a name that was not stored. A failed count is also treated as a failure.
    try {
        if (!Exec_SQL(QStringLiteral("update ") + table + QStringLiteral(" set NoteName=") + QuotedStr(caption) +
                      QStringLiteral(" where id=") + SqlNumber(id)))
            return false;
        return CountRows(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where id=") + SqlNumber(id)).value_or(0) == 1;
    } catch (const std::exception&) {
        return false;
    }
}

void RestoreCaption(QTreeWidgetItem* node)
{
    // The caption role holds the last stored name, the text whatever was typed. Equal values are
    // not written again, which avoids a needless change signal.
    const QString stored = node->data(0, NodeCaptionRole).toString();
    if (node->text(0) != stored) node->setText(0, stored);
}

} // namespace

// =====================================================================================================

QString RootClassCode() { return QStringLiteral("00000001"); }

// The reverse of SetNodeData: a field added to one must be added to the other under the same role,
// or it is lost on the way. A null node gives the default values.
TTree_NodeDate NodeData(const QTreeWidgetItem* node)
{
    TTree_NodeDate data;
    if (!node) return data;
    data.Auto_ID = node->data(0, NodeIdRole).toLongLong();
    data.Num = node->data(0, NodeCodeRole).toString();
    data.Caption = node->data(0, NodeCaptionRole).toString();
    data.Folder_Type = node->data(0, NodeFolderTypeRole).toBool();
    data.File_Type = node->data(0, NodeFileTypeRole).toInt();
    data.Pass_Type = node->data(0, NodePassTypeRole).toBool();
    data.PassText = node->data(0, NodePassTextRole).toString();
    data.jf = engine::Money::fromRaw(node->data(0, NodePointsRateRole).toLongLong());
    data.splx = node->data(0, NodeClassNameRole).toString();
    data.Father_Num = node->data(0, NodeParentCodeRole).toString();
    return data;
}

void SetNodeData(QTreeWidgetItem* node, const TTree_NodeDate& data)
{
    if (!node) return;
    node->setData(0, NodeIdRole, data.Auto_ID);
    node->setData(0, NodeCodeRole, data.Num);
    node->setData(0, NodeCaptionRole, data.Caption);
    node->setData(0, NodeFolderTypeRole, data.Folder_Type);
    node->setData(0, NodeFileTypeRole, data.File_Type);
    node->setData(0, NodePassTypeRole, data.Pass_Type);
    node->setData(0, NodePassTextRole, data.PassText);
    // The rate is stored as its raw integer and rebuilt with fromRaw, so it passes through the
    // node without rounding.
    node->setData(0, NodePointsRateRole, static_cast<qlonglong>(data.jf.raw()));
    node->setData(0, NodeClassNameRole, data.splx);
    node->setData(0, NodeParentCodeRole, data.Father_Num);
}

QString NodeCode(const QTreeWidgetItem* node) { return node ? node->data(0, NodeCodeRole).toString() : QString(); }

qint64 NodeId(const QTreeWidgetItem* node) { return node ? node->data(0, NodeIdRole).toLongLong() : 0; }

// False for a null node. Renaming, deleting and the branch filter all treat the root specially
// through this test.
bool IsRootClass(const QTreeWidgetItem* node) { return node && NodeCode(node) == RootClassCode(); }

// Searches depth first and returns the first match, or null. Codes are compared through CodeKey,
// so padding and case make no difference.
QTreeWidgetItem* FindNodeByCode(const QTreeWidget* tree, const QString& code)
{
    if (!tree) return nullptr;
    std::function<QTreeWidgetItem*(QTreeWidgetItem*)> search = [&](QTreeWidgetItem* node) -> QTreeWidgetItem* {
        if (CodeKey(NodeCode(node)) == CodeKey(code)) return node;
        for (int i = 0; i < node->childCount(); ++i)
            if (QTreeWidgetItem* found = search(node->child(i))) return found;
        return nullptr;
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* found = search(tree->topLevelItem(i))) return found;
    return nullptr;
}

// --- loading -------------------------------------------------------------------------------------------

bool LoadTree_Splx(QTreeWidget* tree) { return LoadClassTable(QStringLiteral("Part_Class"), tree); }

bool LoadTree_Khlx(QTreeWidget* tree) { return LoadClassTable(QStringLiteral("Customer_Type"), tree); }

bool LoadTree_Ghslx(QTreeWidget* tree) { return LoadClassTable(QStringLiteral("Provide_Type"), tree); }

bool LoadTree_Hyjf(QTreeWidget* tree)
{
    if (!tree) return false;
    TClientDataSet rows;
    if (!Select_SQL(ClassRowsSql(QStringLiteral("Part_Class"), QStringLiteral(",jf")), rows)) return false;
    // The rate goes into column 1, so the tree needs at least two columns; a tree that has more
    // keeps them.
    if (tree->columnCount() < 2) tree->setColumnCount(2);
    Load_Tree(kTopLevelParent, nullptr, rows, tree);
    ExpandFirstNode(tree);
    return true;
}

// A null ParentNode adds the rows at the top level of Tree_Name. Existing nodes are kept, so a
// caller that wants a fresh tree clears it first.
void Fill_Tree_View(const QString& Self_ID, QTreeWidgetItem* ParentNode, TClientDataSet& T_CDS, QTreeWidget* Tree_Name)
{
    FillTree(Self_ID, ParentNode, T_CDS, Tree_Name, MakeClassNode);
}

void Load_Tree(const QString& Self_ID, QTreeWidgetItem* ParentNode, TClientDataSet& T_CDS, QTreeWidget* Tree_Name)
{
    FillTree(Self_ID, ParentNode, T_CDS, Tree_Name, MakePointsNode);
}

void CopyTreeView(const QTreeWidget* source, QTreeWidget* target)
{
    // Copying a tree onto itself would clear the source before it had been read.
    if (!source || !target || source == target) return;
    TTreeUpdate update(target);
    target->clear();
    target->setColumnCount(source->columnCount());
    for (int i = 0; i < source->topLevelItemCount(); ++i) {
        QTreeWidgetItem* copy = source->topLevelItem(i)->clone();
        target->addTopLevelItem(copy);
        CopyExpandedState(source->topLevelItem(i), copy);
    }
}

// --- filters -------------------------------------------------------------------------------------------

QString GetString(const QTreeWidgetItem* Mynode)
{
    // Lists the codes of all descendants, without the node itself, each with a comma before it. If
    // 00000002 and 00000003 are children and 00000004 lies under 00000002, the result is
    // ,'00000002','00000004','00000003'. A leaf gives an empty string.
    if (!Mynode) return QString();
    QString codes;
    for (int i = 0; i < Mynode->childCount(); ++i) {
        const QTreeWidgetItem* child = Mynode->child(i);
        codes += QLatin1Char(',') + QuotedStr(NodeCode(child)) + GetString(child);
    }
    return codes;
}

QString BranchCodeList(const QTreeWidgetItem* node)
{
    // The root and a null node give an empty list and not the list of all codes. For any other
    // node its own code is always present, so removing the first character takes off exactly the
    // leading comma: a leaf 00000005 gives '00000005'.
    if (!node || IsRootClass(node)) return QString();
    return (GetString(node) + QLatin1Char(',') + QuotedStr(NodeCode(node))).mid(1);
}

qint64 Get_Tree_MaxID(const QString& s_sql)
{
    // A failed query, an exception and an empty result all give 0; the caller cannot tell them
    // apart.
    try {
        return CountRows(s_sql).value_or(0);
    } catch (const std::exception&) {
        return 0;
    }
}

// --- editing -------------------------------------------------------------------------------------------

std::optional<TStoredClass> StoreNewClass(const QString& TableName, const QString& FatherNum, QString& message, int& result)
{
    const QString table = KnownClassTable(TableName);
    const QString fatherNum = FatherNum.trimmed();
    if (table.isEmpty() || fatherNum.isEmpty()) return std::nullopt;
    // The key no other call can hold; '~' keeps it apart from every numeric code.
    const QString key = QuotedStr(QLatin1Char('~') + QUuid::createUuid().toString(QUuid::Id128));
    if (!Exec_SQL_From(ReserveClassSql(table, key), message, result)) return std::nullopt;

    std::optional<TStoredClass> stored;
    try {
        // The reserved row is found by its parent code, because the reservation has already
        // replaced the key in Child_Num with the final code.
        const std::optional<TStoredClass> reserved = ReadStoredClass(table, QStringLiteral("Father_Num=") + key, message, result);
        if (reserved && Exec_SQL_From(PublishClassSql(table, reserved->id, key, fatherNum), message, result)) {
            // Reading back by code and not by id also checks uniqueness: if two rows held this
            // code, ReadStoredClass would return nothing and the add would fail.
            stored = ReadStoredClass(table, QStringLiteral("Child_Num=") + QuotedStr(reserved->Child_Num), message, result);
            if (!IsPublishedUnder(stored, reserved->id, fatherNum)) stored.reset();
        }
    } catch (const std::exception&) {
        stored.reset();
    }
    if (!stored) {
        // The cleanup has its own message and result, so the caller keeps those of the step that
        // failed. It deletes by the key and therefore touches only a row that is still hidden.
        QString cleanupMessage;
        int cleanupResult = 0;
        Exec_SQL_From(QStringLiteral("delete from ") + table + QStringLiteral(" where Father_Num=") + key, cleanupMessage, cleanupResult);
    }
    return stored;
}

bool Add_Tree_Child_Node(const QString& /*Conn*/, const QString& TableName, const QString& FatherNum, QTreeWidgetItem* Node,
                         QTreeWidget* TreeName, QTreeWidgetItem*& S_Node)
{
    // Cleared first, so that the caller holds no stale node after a failure.
    S_Node = nullptr;
    // Without a node or a tree the new class could not be shown, so this is refused before
    // anything is stored.
    if (!Node && !TreeName) return false;
    const std::optional<TStoredClass> stored = StoreNewClass(TableName, FatherNum, Result_Str, iRet);
    if (!stored) return false;
    TTree_NodeDate data;
    data.Auto_ID = stored->id;
    data.Num = stored->Child_Num;
    data.Caption = stored->NoteName;
    data.Father_Num = stored->Father_Num;
    data.Folder_Type = true;
    data.File_Type = 0;
    data.Pass_Type = false;
    S_Node = MakeNode(data, stored->NoteName);
    AttachNode(S_Node, Node, TreeName);
    return true;
}

bool Update_NodeName(QTreeWidgetItem* Node, QTreeWidget* /*TreeName*/, const QString& NewName, const QString& TableName)
{
    if (!Node) return false;
    const QString table = KnownClassTable(TableName);
    // The tests run from left to right: an unknown table, the root or a blank name is refused
    // before the database is touched.
    const bool stored = !table.isEmpty() && !IsRootClass(Node) && !NewName.trimmed().isEmpty() && StoreCaption(table, NodeId(Node), NewName);
    if (!stored) {
        RestoreCaption(Node);
        return false;
    }
    // The role is updated before the text, so a change signal from the text finds both equal and
    // is not taken for another rename.
    Node->setData(0, NodeCaptionRole, NewName);
    if (Node->text(0) != NewName) Node->setText(0, NewName);
    return true;
}

// Deletes the stored rows of all descendants, but neither the row of Node itself nor any tree
// item; both are left to the caller. Each child's own descendants go before the child, so stopping
// at a failure leaves no row whose parent this call has deleted. Rows deleted before the failure
// stay deleted.
bool Del_Tree_Node(const QString& Conn, const QString& TableName, QTreeWidgetItem* Node)
{
    if (!Node) return true;
    for (int i = 0; i < Node->childCount(); ++i) {
        QTreeWidgetItem* child = Node->child(i);
        if (!Del_Tree_Node(Conn, TableName, child) || !Del_Tree_Record(Conn, TableName, NodeId(child))) return false;
    }
    return true;
}

// Despite its name, ParentID is the id of the row to be deleted. The condition on the code keeps
// the root row even when its id is passed.
bool Del_Tree_Record(const QString& /*Conn*/, const QString& TableName, qint64 ParentID)
{
    const QString table = KnownClassTable(TableName);
    if (table.isEmpty()) return false;
    return Exec_SQL(QStringLiteral("Delete from ") + table + QStringLiteral(" where ID=") + SqlNumber(ParentID) +
                    QStringLiteral(" and Child_Num<>") + QuotedStr(RootClassCode()));
}

// --- the editing screens' protocol ---------------------------------------------------------------------

QString ClassTableName(TClassTreeKind kind) { return UsageOf(kind).table; }

// Without a parent object the editor belongs to the tree and is destroyed with it.
TClassTreeEditor::TClassTreeEditor(QTreeWidget* tree, TClassTreeKind kind, QObject* parent)
    : QObject(parent ? parent : tree), tree_(tree), kind_(kind)
{
    // Captions are edited only through BeginRename, which refuses the root.
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(tree_, &QTreeWidget::itemChanged, this, &TClassTreeEditor::onItemChanged);
    // Closing the cell editor ends the rename, also when it was cancelled, so later text changes
    // made by the program are not stored as renames. The delegate in place now is the one watched;
    // one set later would not be.
    connect(tree_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { editing_ = nullptr; });
}

bool TClassTreeEditor::AddChild()
{
    // The new class always goes below the selected node, so an empty tree offers no place for it.
    if (tree_->topLevelItemCount() == 0) {
        ErrorBox(QStringLiteral("请先添加根类型!"), kNoticeTitle);
        return false;
    }
    QTreeWidgetItem* parentNode = tree_->currentItem();
    if (!parentNode) {
        ErrorBox(QStringLiteral("请先选择类型!"), kNoticeTitle);
        return false;
    }
    QTreeWidgetItem* node = nullptr;
    if (!Add_Tree_Child_Node(QString(), ClassTableName(kind_), NodeCode(parentNode), parentNode, tree_, node)) {
        ErrorBox(QStringLiteral("添加类型失败!"), kNoticeTitle);
        return false;
    }
    parentNode->setExpanded(true);
    tree_->setCurrentItem(node);
    // The class is already stored under the placeholder name at this point; cancelling the edit
    // keeps it under that name.
    BeginRename(node);
    return true;
}

bool TClassTreeEditor::BeginRename(QTreeWidgetItem* node)
{
    if (!node) node = tree_->currentItem();
    if (!node || IsRootClass(node)) return false;
    // editItem opens an editor only for an editable item. The flag stays set afterwards, but with
    // the edit triggers off a double click still does not start an edit.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    tree_->scrollToItem(node);
    editing_ = node;
    tree_->editItem(node, 0);
    return true;
}

void TClassTreeEditor::onItemChanged(QTreeWidgetItem* item, int column)
{
    // The signal also comes for role data, icons and other columns; only the first column of the
    // node being renamed matters here. A text equal to the stored caption needs no update.
    if (item != editing_ || column != 0) return;
    if (item->text(0) == item->data(0, NodeCaptionRole).toString()) return;
    // Reset before finishRename, which changes the item again: otherwise those signals would enter
    // this handler for the same rename.
    editing_ = nullptr;
    finishRename(item);
}

void TClassTreeEditor::finishRename(QTreeWidgetItem* node)
{
    if (node->text(0).trimmed().isEmpty()) {
        RestoreCaption(node);
        TreeNotice(QStringLiteral("类型名称不能为空!"));
        return;
    }
    // Update_NodeName has already put the old text back when it fails, so only the message remains
    // to be shown.
    if (!Update_NodeName(node, tree_, node->text(0), ClassTableName(kind_))) ErrorBox(QStringLiteral("修改类型失败!"), kNoticeTitle);
}

// The checks that need only the tree come first, then the two queries. A query that fails counts
// as a refusal.
bool TClassTreeEditor::mayDelete(QTreeWidgetItem* node) const
{
    if (node->childCount() > 0) {
        TreeNotice(QStringLiteral("该类型下有子类型不能删除!"));
        return false;
    }
    if (IsRootClass(node)) {
        TreeNotice(QStringLiteral("该类型不能删除!"));
        return false;
    }
    const TClassUsage usage = UsageOf(kind_);
    const QString code = NodeCode(node);
    const std::optional<qint64> children = CountRows(StoredChildrenCountSql(usage.table, code));
    if (!children) return false;
    if (*children > 0) {
        TreeNotice(QStringLiteral("该类型下有子类型不能删除!"));
        return false;
    }
    const std::optional<qint64> users = CountRows(UsageCountSql(usage, code));
    if (!users) return false;
    if (*users > 0) {
        InfoBox(usage.inUseMessage);
        return false;
    }
    return true;
}

bool TClassTreeEditor::DeleteSelected()
{
    QTreeWidgetItem* node = tree_->currentItem();
    if (!node) return false;
    if (!AskYesNo(QStringLiteral("是否要删除该类型?"))) return false;
    if (!mayDelete(node)) return false;
    const QString table = ClassTableName(kind_);
    // After mayDelete the node has no children in the tree, so the first call finds nothing to
    // delete and the second removes the row. If either fails, the node stays visible.
    if (!Del_Tree_Node(QString(), table, node) || !Del_Tree_Record(QString(), table, NodeId(node))) return false;
    // The pointer must be dropped before the node is destroyed, or onItemChanged would compare
    // against a deleted item.
    if (editing_ == node) editing_ = nullptr;
    delete node;
    return true;
}
