// The rights editor's trees: a rights string loaded into a module node and read back, the module
// node's three states, and the rights table that every entry of the main window is checked against.
#include "backoffice/core/rights.h"
#include "backoffice/core/screen_entries.h"
#include "backoffice/masterdata/organisation/rights_tree.h"
#include "support/case_names.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The tree has no parent, so the caller owns it; the tests put it into a unique_ptr at once. Its
// nodes belong to the tree and die with it.
QTreeWidget* OfficeTree()
{
    auto* tree = new QTreeWidget;
    BuildRightsTree(tree, engine::rights::backOfficeModules());
    return tree;
}

// One row of the conversion table. The loaded string may be shorter or longer than the module or
// hold other characters, while savedBack has exactly one digit per position.
struct ConversionCase {
    const char* what;
    int module;             // index in the tree (0 U_Setup .. 6 U_Member)
    QString loaded;
    QString savedBack;      // at the module's full length
    Qt::CheckState shown;   // the module node
};

// GoogleTest finds this by argument lookup and prints the case's words on failure instead of the
// bytes of the struct.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.what; }

class RightsConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(RightsConversion, LoadsTheStringAndWritesItBackAtFullLength)
{
    const ConversionCase& c = GetParam();
    std::unique_ptr<QTreeWidget> tree(OfficeTree());
    QTreeWidgetItem* node = ModuleNode(tree.get(), c.module);
    // Stops the test here, as the node is used by the calls that follow.
    ASSERT_NE(node, nullptr);
    LoadModuleRights(node, c.loaded);
    EXPECT_EQ(ModuleRights(node), c.savedBack);
    EXPECT_EQ(node->checkState(0), c.shown);
}

// Positions missing from the string are denied: "11" in a module of 12 gives two ones and ten
// zeros. Extra ones are dropped, so 14 characters come back as 10. In "1x1 -11111" the x, the
// blank and the minus each take up a position and read as 0, giving 1010011111. The module node is
// checked or unchecked only when all positions agree.
INSTANTIATE_TEST_SUITE_P(
    Strings, RightsConversion,
    ::testing::Values(
        ConversionCase{"a full string", 4, "1011001110", "1011001110", Qt::PartiallyChecked},
        ConversionCase{"a short string clears the rest", 5, "11", "110000000000", Qt::PartiallyChecked},
        ConversionCase{"a long string keeps the module's positions", 4, "1111111111" "0101", "1111111111", Qt::Checked},
        ConversionCase{"every position allowed", 6, QString(12, '1'), QString(12, '1'), Qt::Checked},
        ConversionCase{"every position denied", 0, QString(22, '0'), QString(22, '0'), Qt::Unchecked},
        ConversionCase{"an empty string", 2, "", QString(34, '0'), Qt::Unchecked},
        ConversionCase{"only 1 allows", 4, "1x1 -11111", "1010011111", Qt::PartiallyChecked}), testing_support::NamedBy<&ConversionCase::what>());

TEST(RightsTree, HasOneNodePerModuleAndOnePositionPerRightWithTheTablesCaptions)
{
    std::unique_ptr<QTreeWidget> tree(OfficeTree());
    ASSERT_EQ(tree->topLevelItemCount(), 7);
    // In tree order, one length per module. The strings of the conversion cases depend on these
    // numbers, so a right added to a module changes both places.
    const int lengths[] = {22, 23, 34, 20, 10, 12, 12};
    for (int m = 0; m < 7; ++m) EXPECT_EQ(tree->topLevelItem(m)->childCount(), lengths[m]) << m;
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("一、系统设置"));
    // Children are counted from zero and captions from one, so child 7 carries number 8.
    EXPECT_EQ(tree->topLevelItem(0)->child(7)->text(0), QStringLiteral("8、客户设置"));
    EXPECT_EQ(tree->topLevelItem(2)->child(33)->text(0), QStringLiteral("34、销售查询显示成本"));
    // Positions count from zero too: 22 is the last of this module's 23, and 23 lies past the end
    // and gives an empty text. The caption's number here is 22 and not 23, so it cannot be worked
    // out from the position.
    EXPECT_EQ(RightCaption(1, 22), QStringLiteral("22、分店设置"));
    EXPECT_TRUE(RightCaption(1, 23).isEmpty());
}

TEST(RightsTree, TickingTheLastPositionTicksTheModuleAndTickingTheModuleTicksEveryPosition)
{
    auto tree = std::make_unique<QTreeWidget>();
    // A table of a single module, passed as a pointer and a count of 1, shows that the builder is
    // not tied to the main program's modules.
    BuildRightsTree(tree.get(), {&engine::rights::tillModule(), 1});
    QTreeWidgetItem* module = ModuleNode(tree.get(), 0);
    // Eight ones for nine positions: the last stays denied, so the module is only partly ticked
    // until the child at index 8 is ticked by hand.
    LoadModuleRights(module, "11111111");
    EXPECT_EQ(module->checkState(0), Qt::PartiallyChecked);
    module->child(8)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(module->checkState(0), Qt::Checked);
    // Now the other direction: a change on the module node is passed down to every position, first
    // all off, then all on.
    module->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(ModuleRights(module), QString(9, '0'));
    module->setCheckState(0, Qt::Checked);
    EXPECT_EQ(ModuleRights(module), QString(9, '1'));
}

// An entry that points outside the table has an empty caption, which is how the loop finds it.
// Entries that test no right have no position to look up and are passed over.
TEST(RightsTable, EveryEntryOfTheMainWindowTestsAPositionOfTheTable)
{
    for (const TScreenEntry& entry : ScreenEntries()) {
        if (!entry.TestsRight()) continue;
        // The enumerator's value serves directly as the module index of RightCaption, so the order
        // of the enumeration has to match the order of the modules.
        const int module = static_cast<int>(entry.right.module);
        EXPECT_FALSE(RightCaption(module, entry.right.position).isEmpty())
            << entry.caption << ": module " << module << " position " << entry.right.position;
    }
    // A few entries by their caption in the table.
    EXPECT_EQ(RightCaption(static_cast<int>(ScreenEntry(TEntryId::Customers).right.module), ScreenEntry(TEntryId::Customers).right.position),
              QStringLiteral("8、客户设置"));
    // The loop above accepts any position inside the table. Comparing the words also catches an
    // entry that is one off and would test its neighbour's right, as with captions 21 and 22 here.
    EXPECT_EQ(RightCaption(static_cast<int>(ScreenEntry(TEntryId::Branches).right.module), ScreenEntry(TEntryId::Branches).right.position),
              QStringLiteral("22、分店设置"));
    EXPECT_EQ(RightCaption(static_cast<int>(ScreenEntry(TEntryId::PaymentMethods).right.module),
                           ScreenEntry(TEntryId::PaymentMethods).right.position),
              QStringLiteral("21、付款方式设置"));
}

} // namespace
